/*
 * Drives the TEditor window through its public widgets, actions and slots. It checks menu and
 * toolbar contents, which commands are enabled as text, selection and clipboard change, the
 * numbering and format controls, opening and saving files, the close prompt, the EDITOR function,
 * the feature registry, the find, replace and date dialogs, and print preview. answerFile replaces
 * the editor's file dialog through editor.chooseFile, and a RecordingPrompter records questions
 * and answers them from a queue, so no test waits for a user. Checks that need focus or a visible
 * window are guarded for runs where the window is never shown or active.
 */
#include "editor/ui/teditor.h"

#include "editor/ui/editorfeatures.h"
#include "platform/rtfreader.h"
#include "recordingprompter.h"
#include "testfolder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

using test::RecordingPrompter;
using test::TestFolder;

// Every item of a menu as "caption|status", separators as "-".
QStringList menuItems(const TEditor& editor, int menu)
{
    // Reads the menu at that index in the menu bar. Pairing caption and status tip lets one list
    // check both the accelerator and the status text.
    QStringList items;
    for (QAction* action : editor.menuBar()->actions().at(menu)->menu()->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text() + u'|' + action->statusTip());
    return items;
}

QStringList toolTips(const QToolBar* bar)
{
    QStringList tips;
    for (QAction* action : bar->actions())
        tips << (action->isSeparator() ? QStringLiteral("-") : action->toolTip());
    return tips;
}

void selectAll(TEditor& editor)
{
    // The cursor is selected on a copy and set back, because setTextCursor is what makes the text
    // edit signal a selection change; the enabling checks depend on that signal.
    QTextCursor cursor = editor.oRTF->textCursor();
    cursor.select(QTextCursor::Document);
    editor.oRTF->setTextCursor(cursor);
}

TEST(TEditorWindow, CaptionMenusAndStatusTexts)
{
    TEditor editor;
    // A new editor opens maximized without a minimize button and with a 12-point default font. Its
    // save format is plain text until a file sets another.
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Editor de textos"));
    EXPECT_TRUE(editor.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(editor.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(editor.oRTF->document()->defaultFont().family(), QStringLiteral("Arial"));
    EXPECT_EQ(editor.oRTF->document()->defaultFont().pointSize(), 12);
    EXPECT_EQ(editor.nSaveFormat(), SaveFormat::PlainText);

    QStringList titles;
    for (QAction* menu : editor.menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles.join('|'), QStringLiteral("&Archivo|&Edición|&Insertar|F&ormato"));
    EXPECT_EQ(menuItems(editor, 0), QStringList({
        QStringLiteral("&Abrir archivo|Abre un documento desde disco"),
        QStringLiteral("Guardar &como...|Guarda el documento en un fichero externo"), QStringLiteral("-"),
        QStringLiteral("&Imprimir...|Imprime el documento activo"),
        QStringLiteral("&Vista preliminar...|Muestra la apariencia del documento cuando lo imprima"),
        QStringLiteral("-"),
        QStringLiteral("&Especificar impresora...|Cambia la impresora y las opciones de impresión"),
        QStringLiteral("Configu&rar página...|Cambia la configuración del formato de página"), QStringLiteral("-"),
        QStringLiteral("Guardar y &salir|Guarda el documento y sale del editor de textos")}));
    EXPECT_EQ(menuItems(editor, 1), QStringList({
        QStringLiteral("&Deshacer|Invierte la última acción"),
        QStringLiteral("&Rehacer|Invierte la última acción deshecha"), QStringLiteral("-"),
        QStringLiteral("Cor&tar|Corta la selección y la pone en el Portapapeles"),
        QStringLiteral("&Copiar|Copia la selección en el Portapapeles"),
        QStringLiteral("&Pegar|Inserta el contenido del Portapapeles"),
        QStringLiteral("Pegado &especial...|Inserta el contenido del Portapapeles con opciones"),
        QStringLiteral("-"), QStringLiteral("&Buscar...|Busca el texto especificado"),
        QStringLiteral("Ree&mplazar...|Reemplaza el texto especificado por otro texto")}));
    EXPECT_EQ(menuItems(editor, 2), QStringList({
        QStringLiteral("&Archivo...|Inserta un archivo"), QStringLiteral("-"),
        QStringLiteral("&Imagen...|Inserta una imagen desde un archivo"), QStringLiteral("-"),
        QStringLiteral("&Objeto...|Inserta un nuevo objeto incrustado"), QStringLiteral("-"),
        QStringLiteral("&Fecha y hora...|Inserta la fecha y la hora actual")}));
    // The Format menu has 14 entries. Only the entries read below have fixed captions; the rest
    // are only counted.
    const QStringList formato = menuItems(editor, 3);
    ASSERT_EQ(formato.size(), 14);
    EXPECT_EQ(formato[0], QStringLiteral("F&uente...|Cambia la fuente de la selección"));
    EXPECT_EQ(formato[1], QStringLiteral("Color de &Fuente...|Cambia el color de la selección"));
    EXPECT_EQ(formato[3], QStringLiteral("&Negrita|Aplica formato de negrita a la selección (activar/desactivar)"));
    EXPECT_EQ(formato[5],
              QStringLiteral("&Subrayado|Aplica formato de subrayado a la selección (activar/desactivar)"));
    EXPECT_EQ(formato[7],
              QStringLiteral("Superíndice|Aplica formato de superíndice a la selección (activar/desactivar)"));
    EXPECT_EQ(formato[8],
              QStringLiteral("Subíndice|Aplica formato de subíndice a la selección (activar/desactivar)"));
    EXPECT_EQ(formato.mid(9).join('/'),
              QStringLiteral("-/&Izquierda|Alinea el párrafo a la izquierda/&Centrar|Centra el párrafo/"
                             "&Derecha|Alinea el párrafo a la derecha/&Justificar|Justifica el párrafo"));
    EXPECT_FALSE(editor.mObject->isEnabled());  // no embedded objects here

    // Hovering an item shows its text in the status bar.
    editor.mFind->showStatusText(editor.menuBar());  // as the open menu does
    EXPECT_EQ(editor.oStatusBar1->currentMessage(), QStringLiteral("Busca el texto especificado"));
}

TEST(TEditorWindow, ToolbarsBoxesAndPopUpMenus)
{
    TEditor editor;
    // mid(1) skips the second toolbar's first item, so only the buttons after it are compared.
    EXPECT_EQ(toolTips(editor.oTB1).join('|'),
              QStringLiteral("Imprimir|Impresión preliminar|-|Insertar imagen|-|Cortar|Copiar|Pegar|-|Deshacer|Rehacer"));
    EXPECT_EQ(toolTips(editor.oTB2).mid(1).join('|'),
              QStringLiteral("-|Negrita|Cursiva|Subrayado|-|Superíndice|Subíndice"));
    EXPECT_EQ(toolTips(editor.oTB3).join('|'),
              QStringLiteral("Alineación izquierda|Alineación centrada|Alineación derecha|Alineación justificada|-|"
                             "Interlineado|-|Viñetas|Lista numerada"));
    QStringList sizes;
    for (int i = 0; i < editor.oTamano->count(); ++i)
        sizes << editor.oTamano->itemText(i);
    // The size box lists sixteen point sizes in rising order.
    EXPECT_EQ(sizes.join(' '), QStringLiteral("8 9 10 11 12 14 16 18 20 22 24 26 28 36 48 72"));
    // The colour box holds 16 entries, each with its QColor in the item data. Indexes 1, 8 and 15
    // spot-check the order.
    ASSERT_EQ(editor.oColor->count(), 16);
    EXPECT_EQ(editor.oColor->itemData(1).value<QColor>(), QColor(128, 0, 0));
    EXPECT_EQ(editor.oColor->itemData(8).value<QColor>(), QColor(192, 192, 192));
    EXPECT_EQ(editor.oColor->itemData(15).value<QColor>(), QColor(255, 255, 255));
    QStringList spacing, numbering;
    for (QAction* a : editor.oSpacing->menu()->actions())
        spacing << a->text();
    for (QAction* a : editor.oNumber->menu()->actions())
        numbering << a->text();
    EXPECT_EQ(spacing.join('|'), QStringLiteral("Sencillo|1½  líneas|Doble"));
    // Each numbering item shows its name and, after a tab, a sample of the first label.
    EXPECT_EQ(numbering.first(), QStringLiteral("Números arábicos\t1)"));
    EXPECT_EQ(numbering.last(), QStringLiteral("Números romanos mayúsculas\tI)"));
    // A child widget is never visible while its window is hidden, so this check only applies when
    // the editor is shown.
    EXPECT_TRUE(editor.oNumber->isVisible() || !editor.isVisible());
}

TEST(TEditorEnabling, EditingCommandsFollowTheirAvailability)
{
    TEditor editor;
    // Clearing the clipboard first makes both paste commands start disabled, whatever earlier
    // tests copied.
    QApplication::clipboard()->clear();
    for (QAction* a : {editor.mUndo, editor.mRedo, editor.mCut, editor.mCopy, editor.mPaste, editor.mPasteSpecial,
                       editor.mFind, editor.mReplace, editor.oUndo, editor.oCut, editor.oPaste})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();

    // Typing gives an undo step and text to search, but no selection, so copy stays off.
    QTest::keyClicks(editor.oRTF, QStringLiteral("Saldo"));
    EXPECT_TRUE(editor.mUndo->isEnabled());
    EXPECT_TRUE(editor.oUndo->isEnabled());
    EXPECT_TRUE(editor.mFind->isEnabled());
    EXPECT_TRUE(editor.mReplace->isEnabled());
    EXPECT_FALSE(editor.mCopy->isEnabled());

    selectAll(editor);
    EXPECT_TRUE(editor.mCut->isEnabled());
    EXPECT_TRUE(editor.oCopy->isEnabled());
    // Copy fills the clipboard, which enables both paste commands.
    editor.Copy();
    EXPECT_TRUE(editor.mPaste->isEnabled());
    EXPECT_TRUE(editor.mPasteSpecial->isEnabled());
    // Undoing the typing empties the text, so redo becomes available and find goes off again.
    editor.Undo();
    EXPECT_TRUE(editor.mRedo->isEnabled());
    EXPECT_FALSE(editor.mFind->isEnabled());
    // Focus is expected back in the text after the commands. The check is waived when the window
    // is not active.
    EXPECT_TRUE(editor.oRTF->hasFocus() || !editor.isActiveWindow());
}

TEST(TEditorEnabling, BulletsAndNumberingExcludeEachOtherAsDoSuperscriptAndSubscript)
{
    TEditor editor;
    editor.oRTF->setPlainText(QStringLiteral("uno"));
    // While bullets are on, the numbering button is disabled, and the reverse holds too. Numbering
    // with no style chosen yet picks Arabic.
    editor.Bullet();
    EXPECT_TRUE(editor.oBullet->isChecked());
    EXPECT_FALSE(editor.oNumber->isEnabled());
    editor.Bullet();
    EXPECT_TRUE(editor.oNumber->isEnabled());
    editor.Numbering();
    EXPECT_TRUE(editor.oNumber->isChecked());
    EXPECT_TRUE(editor.oMenuArabic->isChecked());
    EXPECT_FALSE(editor.oBullet->isEnabled());

    selectAll(editor);
    // Superscript and subscript exclude each other in the same way on the selected text.
    editor.SupScript();
    EXPECT_TRUE(editor.oSupScript->isChecked());
    EXPECT_FALSE(editor.oSubScript->isEnabled());
    editor.SupScript();
    EXPECT_TRUE(editor.oSubScript->isEnabled());
    editor.SubScript();
    EXPECT_FALSE(editor.oSupScript->isEnabled());
}

TEST(TEditorCommands, NumberingItemsSwitchStylesAndTheCurrentOneToggles)
{
    TEditor editor;
    editor.oRTF->setPlainText(QStringLiteral("uno"));
    // Triggering an item switches the style and moves the check mark. Triggering the checked item
    // again turns numbering off and clears both marks. The spacing items keep one check at a time.
    editor.oMenuLcRoman->trigger();
    EXPECT_TRUE(editor.oMenuLcRoman->isChecked());
    editor.oMenuUcLetter->trigger();
    EXPECT_TRUE(editor.oMenuUcLetter->isChecked());
    EXPECT_FALSE(editor.oMenuLcRoman->isChecked());
    editor.oMenuUcLetter->trigger();
    EXPECT_FALSE(editor.oNumber->isChecked());
    EXPECT_FALSE(editor.oMenuUcLetter->isChecked());
    editor.oMenuDouble->trigger();
    EXPECT_TRUE(editor.oMenuDouble->isChecked());
    EXPECT_FALSE(editor.oMenuSingle->isChecked());
}

TEST(TEditorCommands, FormatBoxesFollowTheSelectionAndApplyToIt)
{
    TEditor editor;
    // The first word has its own family, size, colour and weight. Putting the cursor at 2, inside
    // it, and then at 8, inside the plain word, checks that the boxes follow the character format
    // at the cursor.
    editor.oRTF->setHtml(QStringLiteral("<p><span style=\"font-family:'DejaVu Serif'; font-size:20pt; "
                                        "color:#008000; font-weight:700\">verde</span> negro</p>"));
    QTextCursor cursor = editor.oRTF->textCursor();
    cursor.setPosition(2);
    editor.oRTF->setTextCursor(cursor);
    EXPECT_EQ(editor.oTamano->currentText(), QStringLiteral("20"));
    EXPECT_EQ(editor.oColor->currentIndex(), 2);
    EXPECT_EQ(editor.oFuente->currentFont().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(editor.oBold->isChecked());
    cursor.setPosition(8);
    editor.oRTF->setTextCursor(cursor);
    EXPECT_EQ(editor.oColor->currentIndex(), 0);
    EXPECT_FALSE(editor.oBold->isChecked());

    selectAll(editor);
    // Emitting the boxes' signals directly applies size 36 and colour index 12 to the whole
    // selection; the check reads that colour back as pure blue. The cursor is then collapsed to
    // read the format back.
    editor.oTamano->textActivated(QStringLiteral("36"));
    editor.oColor->activated(12);
    cursor.setPosition(8);
    editor.oRTF->setTextCursor(cursor);
    EXPECT_EQ(editor.oTamano->currentText(), QStringLiteral("36"));
    EXPECT_EQ(editor.oRTF->currentCharFormat().foreground().color(), QColor(0, 0, 255));
    editor.Center();
    EXPECT_TRUE(editor.oCenter->isChecked());
    EXPECT_FALSE(editor.oLeft->isChecked());
}

// A file dialog that answers one choice.
void answerFile(TEditor& editor, const QString& path, int filter, QStringList* titles = nullptr)
{
    // Returns the given path and filter index every time, and records each dialog title asked for.
    // titles is captured by pointer, so the list must outlive any call the editor makes.
    editor.chooseFile = [=](const QString& title, const QString&, bool) {
        if (titles)
            titles->append(title);
        return std::optional<TEditor::FileChoice>(TEditor::FileChoice{path, filter});
    };
}

TEST(TEditorFiles, SaveAsAddsTheFilterExtensionAndWritesItsFormat)
{
    TestFolder folder;
    // A folder named a.b checks that a dot in a folder name does not stop the extension being
    // added.
    QDir(folder.path()).mkdir(QStringLiteral("a.b"));
    struct Case {
        const char* typed;
        int filter;
        const char* written;
        bool rtf;
    } cases[] = {{"carta", 0, "carta.rtf", true}, {"carta", 1, "carta.txt", false},
                 {"a.b/carta", 0, "a.b/carta.rtf", true}};
    // A fresh editor for each row keeps one row's file name and save format out of the next.
    for (const Case& c : cases) {
        TEditor editor;
        editor.oRTF->setPlainText(QStringLiteral("Estimado cliente"));
        QStringList titles;
        answerFile(editor, folder.file(QString::fromUtf8(c.typed)), c.filter, &titles);
        ASSERT_TRUE(editor.SaveAs());
        EXPECT_EQ(titles, QStringList{QStringLiteral("Guardar archivo")});
        const QString written = folder.file(QString::fromUtf8(c.written));
        EXPECT_EQ(editor.cFileName(), written);
        const QByteArray bytes = test::readBytes(written);
        // Filter 0 must write RTF and filter 1 plain text. After saving, the document is no longer
        // marked modified.
        EXPECT_EQ(RtfReader::isRtf(bytes), c.rtf) << c.written;
        EXPECT_TRUE(bytes.contains("Estimado cliente"));
        EXPECT_FALSE(editor.oRTF->document()->isModified());
    }
}

TEST(TEditorFiles, OpeningWithAllFilesShowsAnRtfFilesSource)
{
    TestFolder folder;
    const QString path = folder.file(QStringLiteral("carta.rtf"));
    ASSERT_TRUE(test::writeBytes(path, "{\\rtf1\\ansi {\\b Hola}}"));
    TEditor editor;
    answerFile(editor, path, 0);
    // Opening with filter 0 parses the RTF and sets the save format to RTF. Opening the same file
    // with filter 2 loads its bytes as text and switches back to plain text.
    editor.Open();
    EXPECT_EQ(editor.oRTF->toPlainText(), QStringLiteral("Hola"));
    EXPECT_EQ(editor.nSaveFormat(), SaveFormat::Rtf);
    answerFile(editor, path, 2);
    editor.Open();
    EXPECT_EQ(editor.oRTF->toPlainText(), QStringLiteral("{\\rtf1\\ansi {\\b Hola}}"));
    EXPECT_EQ(editor.nSaveFormat(), SaveFormat::PlainText);
}

TEST(TEditorFiles, ClosingAModifiedDocumentAsks)
{
    RecordingPrompter prompter;
    TEditor editor;
    // The editor is shown so that close() can visibly keep or hide it. Typing marks the document
    // modified, so closing asks first.
    editor.show();
    QTest::keyClicks(editor.oRTF, QStringLiteral("borrador"));
    prompter.answers.enqueue(2);  // cancel
    // Cancel keeps the window open, and the question is recorded once.
    editor.close();
    EXPECT_TRUE(editor.isVisible());
    ASSERT_EQ(prompter.questions.size(), 1);
    EXPECT_EQ(prompter.questions[0],
              QStringLiteral("El documento ha sido modificado. ¿Desea guardar los cambios?"));
    prompter.answers.enqueue(1);  // no: discarded
    editor.close();
    EXPECT_FALSE(editor.isVisible());

    // An unmodified editor closes without asking, so the count stays at the two questions from the
    // first editor.
    TEditor unchanged;
    unchanged.show();
    unchanged.close();
    EXPECT_FALSE(unchanged.isVisible());
    EXPECT_EQ(prompter.questions.size(), 2);
}

TEST(TEditorFiles, SaveAndExitOnANeverSavedDocumentAsksForANameAndWritesIt)
{
    TestFolder folder;
    RecordingPrompter prompter;
    TEditor editor;
    editor.show();
    QTest::keyClicks(editor.oRTF, QStringLiteral("Acta"));
    QStringList titles;
    // A never-saved document asks for a name under the save title. Filter 0 with a name that has
    // no dot writes acta.rtf, and the window then closes without a question.
    answerFile(editor, folder.file(QStringLiteral("acta")), 0, &titles);
    editor.SaveAndExit();
    EXPECT_EQ(titles, QStringList{QStringLiteral("Guardar archivo")});
    EXPECT_TRUE(test::readBytes(folder.file(QStringLiteral("acta.rtf"))).contains("Acta"));
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(prompter.questions.isEmpty());

    // A cancelled name keeps the window and the text.
    TEditor other;
    other.show();
    QTest::keyClicks(other.oRTF, QStringLiteral("Nota"));
    // An empty optional is what a cancelled dialog returns. SaveAndExit then stops, and the window
    // stays open with its text.
    other.chooseFile = [](const QString&, const QString&, bool) { return std::optional<TEditor::FileChoice>(); };
    other.SaveAndExit();
    EXPECT_TRUE(other.isVisible());
    EXPECT_EQ(other.oRTF->toPlainText(), QStringLiteral("Nota"));
}

TEST(EditorFunction, ReturnsTheTextAsRtfThatReadsBack)
{
    // EDITOR only returns after its window closes, so the edit and close are queued on a zero-time
    // timer that fires while it waits. The timer finds that window among the visible top-level
    // widgets.
    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* editor = dynamic_cast<TEditor*>(widget); editor && editor->isVisible()) {
                editor->oRTF->moveCursor(QTextCursor::End);
                editor->oRTF->insertPlainText(QStringLiteral(" y añadido"));
                editor->close();  // the caller takes the text: nothing is asked
            }
    });
    RecordingPrompter prompter;
    const QString rtf = EDITOR(nullptr, QStringLiteral("{\\rtf1\\ansi Texto {\\i previo}}"));
    QTextDocument back;
    // The returned RTF is converted with toLatin1 and parsed back, to check that both the old and
    // the appended text survived.
    ASSERT_TRUE(RtfReader::read(rtf.toLatin1(), &back));
    EXPECT_EQ(back.toPlainText(), QStringLiteral("Texto previo y añadido"));
    EXPECT_TRUE(prompter.questions.isEmpty());
}

}  // namespace
}  // namespace lodrix

namespace lodrix {
namespace {

// Not a check: with LODRIX_SCREENSHOT set (run under a virtual display), the
// editor with a formatted letter is written to that PNG file for the README.
TEST(TEditorScreenshot, Screenshot)
{
    const QString target = qEnvironmentVariable("LODRIX_SCREENSHOT");
    if (target.isEmpty())
        GTEST_SKIP();
    TEditor editor;
    // Leaving the maximized state lets the fixed 1000×520 size take effect.
    editor.setWindowState(Qt::WindowNoState);
    editor.resize(1000, 520);
    editor.show();
    editor.oRTF->setHtml(QStringLiteral(
        "<p align=\"right\">Valencia, 14 de diciembre de 2026</p>"
        "<p><b>Distribuciones L'Olivar, S.L.</b><br>Avda. del Puerto, 118</p>"
        "<p>Muy señores nuestros:</p>"
        "<p align=\"justify\">Les remitimos el extracto de su cuenta <i>4300000012</i> al cierre del trimestre, "
        "con un saldo a su favor de <span style=\"color:#800000\"><b>1.250,00 €</b></span>.</p>"
        "<ol style=\"list-style-type: decimal\"><li>Facturas pendientes de cobro</li>"
        "<li>Efectos en cartera</li></ol>"
        "<p>Atentamente,</p>"));
    QTextCursor cursor = editor.oRTF->textCursor();
    // The cursor is moved into the body before the grab, so the format controls reflect text
    // there. The 200 ms wait lets the window paint.
    cursor.setPosition(150);
    editor.oRTF->setTextCursor(cursor);
    QTest::qWait(200);
    EXPECT_TRUE(editor.grab().save(target));
}

}  // namespace
}  // namespace lodrix

#include "core/features.h"
#include "editor/ui/searchdialogs.h"
#include "editor/ui/tfechahora.h"
#include "fakeprinterbackend.h"
#include "printing/previewwindow.h"
#include "printing/tpreviewcontrol.h"
#include "printing/tprinter.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QListWidget>

namespace lodrix {
namespace {

TEST(TEditorFeature, TheToolbarsFeatureOpensAnEditorThatIsNotModal)
{
    // Registering adds the TEditor feature. Running it twice opens two separate editors, found
    // among the visible top-level widgets.
    registerEditorFeatures();
    ASSERT_TRUE(hasFeature(QStringLiteral("TEditor")));
    runFeature(QStringLiteral("TEditor"));
    runFeature(QStringLiteral("TEditor"));
    QList<TEditor*> open;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* editor = dynamic_cast<TEditor*>(widget); editor && editor->isVisible())
            open << editor;
    ASSERT_EQ(open.size(), 2);  // several at once
    EXPECT_FALSE(open[0]->isModal());
    // A QPointer becomes null once its object is deleted. Here that shows the editor deletes
    // itself after closing.
    QPointer<TEditor> closed = open[0];
    closed->SaveAndExit();  // nothing to save: closes, and goes
    open[1]->close();
    // Deferred deletions only run from the event loop, so they are flushed here before the check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
}

TEST(TEditorFiles, OpeningOverUnsavedChangesAsksFirst)
{
    TestFolder folder;
    RecordingPrompter prompter;
    const QString path = folder.file(QStringLiteral("otro.txt"));
    ASSERT_TRUE(test::writeBytes(path, "otro"));
    TEditor editor;
    // Typing marks the document modified, so Open asks first. Cancel leaves the typed text, and
    // "no" discards it and loads the file.
    QTest::keyClicks(editor.oRTF, QStringLiteral("suyo"));
    answerFile(editor, path, 1);
    prompter.answers.enqueue(2);  // cancel: nothing opened
    editor.Open();
    EXPECT_EQ(editor.oRTF->toPlainText(), QStringLiteral("suyo"));
    prompter.answers.enqueue(1);  // no
    editor.Open();
    EXPECT_EQ(editor.oRTF->toPlainText(), QStringLiteral("otro"));
    EXPECT_EQ(prompter.questions.size(), 2);
}

TEST(TEditorDialogs, FindSelectsTheNextMatchAndReplaceAllCounts)
{
    RecordingPrompter prompter;
    TEditor editor;
    editor.oRTF->setPlainText(QStringLiteral("IVA soportado, IVA repercutido"));
    // The lowercase "iva" matches both capitalized words while case is ignored, first at 0 and
    // then at 15. With match case on there is no match, and the not-found message is recorded by
    // the prompter.
    TBuscarTexto find(&editor, editor.oRTF);
    find.oTexto->setText(QStringLiteral("iva"));
    ASSERT_TRUE(find.FindNext());
    EXPECT_EQ(editor.oRTF->textCursor().selectionStart(), 0);
    ASSERT_TRUE(find.FindNext());
    EXPECT_EQ(editor.oRTF->textCursor().selectionStart(), 15);
    find.oMayusculas->setChecked(true);
    EXPECT_FALSE(find.FindNext());
    EXPECT_EQ(prompter.messages.value(0), QStringLiteral("No se encuentra \"iva\"."));

    TReemplazarTexto replace(&editor, editor.oRTF);
    replace.oTexto->setText(QStringLiteral("IVA"));
    replace.oNuevo->setText(QStringLiteral("impuesto"));
    // ReplaceAll returns how many matches it replaced.
    EXPECT_EQ(replace.ReplaceAll(), 2);
    EXPECT_EQ(editor.oRTF->toPlainText(), QStringLiteral("impuesto soportado, impuesto repercutido"));
}

TEST(TEditorDialogs, DateAndTimeListsDatesThenTimes)
{
    // A fixed date and time make the list predictable. The first line is selected by default, and
    // the last line is a time containing the hour 17.
    TFechaHora dialog(nullptr, QDateTime(QDate(2026, 12, 14), QTime(17, 5)));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Fecha y hora"));
    ASSERT_GT(dialog.oLista->count(), 4);
    EXPECT_EQ(dialog.selectedLine(), dialog.oLista->item(0)->text());
    EXPECT_TRUE(dialog.oLista->item(dialog.oLista->count() - 1)->text().contains(QStringLiteral("17")));
}

TEST(TEditorPrinting, PreviewShowsTheDocumentsPagesInTheProgramsPreview)
{
    TestFolder folder;
    // A TPrinter with a FakePrinterBackend offering one printer that writes into the folder. It is
    // installed as the program's printer so that Preview uses it. Because it lives on this test's
    // stack, it is uninstalled at the end.
    TPrinter printer(std::make_unique<test::FakePrinterBackend>(QStringList{QStringLiteral("Oficina")}, folder.path()));
    installPrinter(&printer);
    TEditor editor;
    QString text;
    // 150 short lines fill more than one page, so the preview must show at least two.
    for (int i = 0; i < 150; ++i)
        text += QStringLiteral("Línea %1 de la carta\n").arg(i);
    editor.oRTF->setPlainText(text);
    editor.Preview();
    PreviewWindow* preview = nullptr;
    // Preview opens its own top-level window, which is found among the visible top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<PreviewWindow*>(widget); window && window->isVisible())
            preview = window;
    ASSERT_NE(preview, nullptr);
    EXPECT_GE(preview->control()->pageCount(), 2);
    preview->close();
    installPrinter(nullptr);
}

}  // namespace
}  // namespace lodrix
