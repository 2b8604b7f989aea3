/*
 * Exercises the form chooser, the save-as dialog and the simple list view on forms of family "X".
 * ChooserTest installs the designer hooks and routes every modal dialog through the answer
 * callback, where no answer means rejected. It also seeds the working folder with X_0001.qvfto.
 * The RecordingPrompter logs each question and replies from its queue of answers. TearDown clears
 * the static selector, designer and save-as hooks so that no test leaks them into the next.
 */
#include "printforms/ui/formchooser.h"
#include "printforms/ui/formdesigner.h"
#include "printforms/ui/formdialogs.h"
#include "printforms/ui/formsaveas.h"
#include "printforms/ui/listviewsimple.h"

#include "recordingprompter.h"
#include "testfolder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

// Minimal form file text: a description and an empty page, which is enough for the chooser to list
// and load it.
QByteArray formText(const char* descripcion)
{
    return QByteArray("<Formato><Descripcion>") + descripcion + "</Descripcion></Formato><Pagina/>";
}

struct ChooserTest : ::testing::Test {
    test::WorkingFolder work;
    test::RecordingPrompter prompter;
    QVImpreso form;
    std::function<bool(QDialog&)> answer;

    void SetUp() override
    {
        installFormDesigner();
        // Dialogs never run modally here. The answer lambda drives the dialog and returns whether
        // it was accepted, and when no answer is set the result is false, which acts as cancel.
        formDialogs().run = [this](QDialog& d) { return answer ? answer(d) : false; };
        form.New(QStringLiteral("X"));
        ASSERT_TRUE(test::writeBytes(work.file(QStringLiteral("X_0001.qvfto")), formText("Primero")));
    }
    void TearDown() override
    {
        resetFormDialogs();
        QVImpreso::selector() = nullptr;
        QVImpreso::designer() = nullptr;
        QVImpreso::saveAsChooser() = nullptr;
    }

    // Finds a context-menu action by its caption, or returns null, so tests can check whether it
    // is enabled.
    QAction* menuEntry(QMenu& menu, const QString& text)
    {
        for (QAction* a : menu.actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
};

TEST_F(ChooserTest, TheSaveAsDialogProposesTheNextNumberAndRefusesTakenOnes)
{
    ASSERT_TRUE(test::writeBytes(work.file(QStringLiteral("X_0007.qvfto")), formText("Séptimo")));
    QVImpresoSaveAs dialog(form);
    // The family prefix and the number are shown apart. With X_0001 and X_0007 present, the
    // proposal is 0008, one past the highest.
    EXPECT_EQ(dialog.oBasename->text(), QStringLiteral("X_"));
    EXPECT_EQ(dialog.oArchivo->text(), QStringLiteral("0008"));
    EXPECT_TRUE(dialog.oBtnOk->isEnabled());
    // An empty entry, zero, a non-digit and a taken number all disable OK; a free gap such as 0002
    // is accepted.
    for (const char* refused : {"", "0000", "12a", "0007"}) {
        dialog.oArchivo->setText(QString::fromLatin1(refused));
        EXPECT_FALSE(dialog.oBtnOk->isEnabled()) << refused;
    }
    dialog.oArchivo->setText(QStringLiteral("0002"));
    EXPECT_TRUE(dialog.oBtnOk->isEnabled());
}

TEST_F(ChooserTest, SaveAsWritesTheFamilysFileUnderTheNumberTyped)
{
    answer = [](QDialog& d) {
        auto& dialog = dynamic_cast<QVImpresoSaveAs&>(d);
        // Typed as 3, the number is padded to four digits on saving, which gives X_0003.qvfto.
        dialog.oArchivo->setText(QStringLiteral("3"));
        dialog.oBtnOk->click();
        return d.result() == QDialog::Accepted;
    };
    form.AddPagina();
    ASSERT_TRUE(form.SaveAs());
    EXPECT_EQ(form.cFile, QStringLiteral("X_0003.qvfto"));
    EXPECT_TRUE(QFileInfo::exists(work.file(QStringLiteral("X_0003.qvfto"))));
}

TEST_F(ChooserTest, AFormWithoutFamilyIsOfferedTheNameItsCallerGave)
{
    QVImpreso bare;
    bare.Load(QStringLiteral("MODELO303"));
    QVImpresoSaveAs plain(bare);
    // A form loaded by a plain name has no family, so the whole file name with its .qvfto
    // extension is proposed.
    EXPECT_EQ(plain.oArchivo->text(), QStringLiteral("MODELO303.qvfto"));
    // A name supplied by the caller is proposed as is, and the family prefix field is hidden.
    bare.cSaveAsName = QStringLiteral("Modelo303.qvfto");
    QVImpresoSaveAs named(bare);
    EXPECT_FALSE(named.oBasename->isVisibleTo(&named));
    EXPECT_EQ(named.oArchivo->text(), QStringLiteral("Modelo303.qvfto"));
    EXPECT_TRUE(named.oBtnOk->isEnabled());
    // Names that climb out of the folder or into a subfolder are refused, as is an empty name.
    for (const char* refused : {"", "../fuera.qvfto", "a/b.qvfto"}) {
        named.oArchivo->setText(QString::fromLatin1(refused));
        EXPECT_FALSE(named.oBtnOk->isEnabled()) << refused;
    }
}

TEST_F(ChooserTest, AnEmptyFamilyCannotBeChosen)
{
    answer = [](QDialog& d) {
        auto& chooser = dynamic_cast<QVImpresoSelect&>(d);
        EXPECT_EQ(chooser.oImpresos->topLevelItemCount(), 0);
        EXPECT_FALSE(chooser.oBtnOk->isEnabled());
        EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Elija un formato de impresión"));
        chooser.oBtnCancel->click();
        return d.result() == QDialog::Accepted;
    };
    // No Vacia files exist, so the list is empty, OK stays disabled, and Select reports false
    // after the cancel.
    EXPECT_FALSE(form.Select(QStringLiteral("Vacia")));
}

TEST_F(ChooserTest, ABuiltInRowLoadsFromTheResourcesAndCannotBeDeleted)
{
    // Copia starts unticked but editable, and Original starts ticked and locked; the chooser shows
    // them as two checkboxes.
    form.aOpciones = {{QStringLiteral("Copia"), false, true}, {QStringLiteral("Original"), true, false}};
    QVImpresoSelect chooser(form);
    chooser.Load();
    // Row 0 is X_0001 from the folder. Row 1 is X_0002, which no test writes to disk, so it must
    // come from the resources.
    ASSERT_EQ(chooser.oImpresos->topLevelItemCount(), 2);
    EXPECT_EQ(chooser.oImpresos->selectedRow(), 0);
    EXPECT_TRUE(chooser.oBtnOk->isEnabled());
    std::unique_ptr<QMenu> fileMenu = chooser.contextMenu();
    EXPECT_TRUE(menuEntry(*fileMenu, QStringLiteral("Eliminar el formato"))->isEnabled());

    chooser.oImpresos->selectRow(1);
    EXPECT_EQ(chooser.oImpresos->currentItem()->text(0), QStringLiteral("X_0002"));
    std::unique_ptr<QMenu> builtInMenu = chooser.contextMenu();
    EXPECT_FALSE(menuEntry(*builtInMenu, QStringLiteral("Eliminar el formato"))->isEnabled());
    EXPECT_TRUE(menuEntry(*builtInMenu, QStringLiteral("Crear un nuevo formato"))->isEnabled());
    // Delete on a built-in row returns without asking anything.
    chooser.Delete();
    EXPECT_TRUE(prompter.questions.isEmpty());

    ASSERT_EQ(chooser.aOpciones.size(), 2);
    EXPECT_FALSE(chooser.aOpciones[1]->isEnabled());
    chooser.aOpciones[0]->setChecked(true);
    // Accepting loads the selected built-in form, whose description is Segundo formato, and copies
    // the checkbox states back into the form's options.
    chooser.BtnOkClick();
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(form.Descripcion, QStringLiteral("Segundo formato"));
    EXPECT_TRUE(form.aOpciones[0].ticked);
    EXPECT_TRUE(form.aOpciones[1].ticked);

    // With the context menu switched off, contextMenu returns null rather than an empty menu.
    chooser.lContextMenu = false;
    EXPECT_EQ(chooser.contextMenu(), nullptr);
}

TEST_F(ChooserTest, DeletingAsksTwiceAndNoToEitherKeepsTheFile)
{
    const QString file = work.file(QStringLiteral("X_0001.qvfto"));
    QVImpresoSelect chooser(form);
    chooser.Load();
    // An answer of 0 lets the next question come and 1 stops the delete. The rounds ask one
    // question and then two, and the file survives both.
    for (const QList<int>& answers : {QList<int>{1}, QList<int>{0, 1}}) {
        prompter.questions.clear();
        prompter.answers = QQueue<int>();
        for (int a : answers)
            prompter.answers.enqueue(a);
        // Ctrl+Delete in the list reaches the same confirmation path as Delete().
        QTest::keyClick(chooser.oImpresos, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(prompter.questions.size(), answers.size());
        EXPECT_TRUE(QFileInfo::exists(file));
    }
    prompter.questions.clear();
    // With the answer queue now empty, both questions are asked and the file is removed, so the
    // prompter's default reply confirms.
    chooser.Delete();
    EXPECT_EQ(prompter.questions,
              (QStringList{"¿ Desea eliminar este formato de impresión ?", "¿ Está completamente seguro ?"}));
    EXPECT_FALSE(QFileInfo::exists(file));
    // The deleted file's row leaves the list, and one row remains.
    EXPECT_EQ(chooser.oImpresos->topLevelItemCount(), 1);
}

TEST_F(ChooserTest, CtrlInsOpensTheDesignerOnANewFormWithOneDefaultPage)
{
    size_t pages = 0, bands = 0;
    QString caption;
    answer = [&](QDialog& d) {
        auto& designer = dynamic_cast<QVImpresoEdit&>(d);
        caption = designer.windowTitle();
        pages = designer.oImpreso.Paginas().size();
        bands = pages ? designer.oImpreso.Paginas()[0]->Items().size() : 0;
        // Returning false cancels the designer, so nothing is saved and no row ends up selected.
        return false;
    };
    QVImpresoSelect chooser(form);
    chooser.Load();
    QTest::keyClick(chooser.oImpresos, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(caption, QStringLiteral("Diseñador de documentos"));
    EXPECT_EQ(pages, 1u);
    // A new form gets one page carrying five default bands.
    EXPECT_EQ(bands, 5u);
    EXPECT_EQ(chooser.oImpresos->selectedRow(), -1);
}

TEST(ListViewSimpleTest, AClickOutsideEveryRowKeepsTheSelection)
{
    XListViewSimple list;
    list.resize(300, 200);
    list.AddItem({QStringLiteral("uno"), QStringLiteral("a"), QStringLiteral("b")});
    list.AddItem({QStringLiteral("dos")});
    // The column count follows the widest row added, three here.
    EXPECT_EQ(list.columnCount(), 3);
    list.selectRow(1);
    // y = 180 lies below both rows in the 200-pixel-high view, so neither click changes the
    // selection.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(20, 180));
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, QPoint(20, 180));
    EXPECT_EQ(list.selectedRow(), 1);
}

}  // namespace
}  // namespace lodrix
