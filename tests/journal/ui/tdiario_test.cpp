#include "journal/ui/tdiario.h"
#include "journalfixture.h"

#include "core/tcontrols.h"
#include "grid/tbrowseedit.h"
#include "grid/teditbrowse.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tnewfolder.h"
#include "platform/clock.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace lodrix;

namespace {

class TDiarioTest : public test::JournalFixture {
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        if (HasFatalFailure())
            return;
        setClockForTesting([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
        setMainFolder(tabs);
        tabs->resize(900, 500);
    }
    void TearDown() override
    {
        setMainFolder(nullptr);
        delete tabs;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setClockForTesting({});
        JournalFixture::TearDown();
    }

    TDiario* open()
    {
        TDiario* w = DIARIO(company);
        tabs->show();
        QApplication::setActiveWindow(tabs);
        QApplication::processEvents();
        return w;
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // Keys go to whatever has the focus, as a user's typing does.
    static void type(const QString& text)
    {
        QTest::keyClicks(QApplication::focusWidget(), text);
        settle();
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
        settle();
    }
    static TBrowseEdit* focusedEditor() { return TBrowseEdit::editorOf(QApplication::focusWidget()); }

    // From the date field into the grid's new row.
    static void enterGrid(TDiario& w)
    {
        w.oFecha->setFocus();
        settle();
        key(Qt::Key_Tab);  // the number
        key(Qt::Key_Tab);  // past the save button or into the grid
        if (QApplication::focusWidget() == w.oBtnSave)
            key(Qt::Key_Tab);
    }
    // Types a line: subaccount, side, concept and amount, then Tab to the row's end.
    static void typeLine(const QString& cuenta, const QString& dh, const QString& concepto, const QString& importe)
    {
        for (const QString& cell : {cuenta, dh, concepto, importe}) {
            if (!cell.isNull()) {
                QLineEdit* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                if (edit)
                    edit->selectAll();
                type(cell);
            }
            key(Qt::Key_Tab);
        }
        key(Qt::Key_Tab);  // 347
        key(Qt::Key_Tab);  // P: the row is saved
    }

    TNewFolder* tabs = new TNewFolder;
};

TEST_F(TDiarioTest, AThreeLineEntryTypedByKeyboardIsBalancedByTheProposalSavedAndShownAgain)
{
    TDiario* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->oFechaTexto->text(), "Viernes, 15 de Marzo de 2024");
    EXPECT_EQ(w->oAsiento->GetValue().toText(), "??????");
    enterGrid(*w);
    ASSERT_NE(focusedEditor(), nullptr) << "an empty entry opens a new row";

    typeLine("6000000000", "D", "Compra", "100");
    ASSERT_EQ(w->model().lineCount(), 1);
    typeLine("4720000000", "D", QString(), "21");
    ASSERT_EQ(w->model().lineCount(), 2);
    EXPECT_EQ(w->oDebe->text(), "121,00");
    EXPECT_EQ(w->oSaldo->text(), "121,00");
    // The third line takes the side, concept and amount that balance the entry.
    typeLine("4000000001", QString(), QString(), QString());
    ASSERT_EQ(w->model().lineCount(), 3);
    const JournalLine& third = w->model().lines().at(2);
    EXPECT_EQ(third.DH, "H");
    EXPECT_EQ(third.Concepto, "Compra");
    EXPECT_EQ(third.Haber, eur(12100));
    EXPECT_TRUE(w->model().isBalanced());
    EXPECT_TRUE(w->oBtnSave->isEnabled());

    w->oBtnSave->click();
    settle();
    EXPECT_FALSE(w->model().lModificado());
    EXPECT_EQ(w->oAsiento->GetValue().toText(), "000001");
    EXPECT_EQ(count("Diario"), 3);

    w->Load(day(3, 15), QStringLiteral("000001"));
    ASSERT_EQ(w->oLineas->nLen(), 3);
    const QStringList shown = {w->oLineas->cellDisplayText(1, 1), w->oLineas->cellDisplayText(3, 1),
                               w->oLineas->cellDisplayText(3, 5).trimmed()};
    EXPECT_EQ(shown, (QStringList{"6000000000", "4000000001", "121,00"}));
    EXPECT_EQ(numbers(w->model()), (QStringList{"000002", "000004", "000006"}));
    EXPECT_EQ(w->oHaber->text(), "121,00");
    EXPECT_TRUE(checkBookInvariants(db()).isEmpty());
}

}  // namespace
