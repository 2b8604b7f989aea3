/*
 * Tests the journal window (TDiario) by driving it as a user does. Keys go to whichever widget has
 * the focus. Entries are typed line by line into its grid, saved, closed, browsed, searched,
 * copied and deleted. Read-only and damaged companies are covered too, along with the side-panel
 * tasks run while a line is only half typed. The fixture pins the clock to 15 March 2024 and opens
 * the window in a TNewFolder that it registers as the main folder. Helpers type, press keys and
 * drain the event queue several times, so focus moves and queued slots settle before each check.
 * Stored entries come from saveSimpleEntry, direct inserts or an EntryModel. A parameterised suite
 * runs every command of the side panel against one unconfirmed line and checks where that line
 * ends up.
 */
#include "bookguard.h"
#include "core/features.h"
#include "journal/ui/copydialog.h"
#include "journal/ui/statementopener.h"
#include "journal/ui/journalfeatures.h"
#include "journal/ui/tdiario.h"
#include "journal/ui/tfichalibroiva.h"
#include "core/ui/tbtnbmp.h"
#include "journalfixture.h"

#include "core/ui/tcontrols.h"
#include "grid/tbrowseedit.h"
#include "grid/teditbrowse.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tnewfolder.h"
#include "platform/clock.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace lodrix;

namespace {

// Fixture shared by every journal test, and base of TypedRowFixture.
class TDiarioTest : public test::JournalFixture {
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Every default that uses today, such as the header's date text or an empty entry's date,
        // sees Friday 15 March 2024 at 10:00.
        setClockForTesting([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
        setMainFolder(tabs);
        tabs->resize(900, 500);
    }
    void TearDown() override
    {
        // The folder is unregistered before deletion, and deferred deletions run before the clock
        // is reset and the base fixture checks the books.
        setMainFolder(nullptr);
        delete tabs;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // An empty function restores the real clock for later tests.
        setClockForTesting({});
        JournalFixture::TearDown();
    }

    // Activating the folder's window lets the keys the tests send reach the focused widget.
    TDiario* open()
    {
        TDiario* w = DIARIO(company);
        tabs->show();
        QApplication::setActiveWindow(tabs);
        QApplication::processEvents();
        return w;
    }

    // Processes events five times, so events posted while earlier ones are handled, such as a
    // focus change that opens an editor, also run before a check.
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
    // Sends one key, with optional modifiers, to the focused widget, then settles.
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
        settle();
    }
    // Answers nullptr when the focus is not in a grid cell editor; several tests use that to prove
    // no row is being edited.
    static TBrowseEdit* focusedEditor() { return TBrowseEdit::editorOf(QApplication::focusWidget()); }

    // From the date field into the grid's new row.
    static void enterGrid(TDiario& w)
    {
        w.oFecha->setFocus();
        settle();
        key(Qt::Key_Tab);  // the number
        key(Qt::Key_Tab);  // past the save button or into the grid
        // The save button takes the focus only when it is shown, so one more Tab is needed only
        // then.
        if (QApplication::focusWidget() == w.oBtnSave)
            key(Qt::Key_Tab);
    }
    // Types a line: subaccount, side, concept and amount, then Tab to the row's end.
    static void typeLine(const QString& cuenta, const QString& dh, const QString& concepto, const QString& importe)
    {
        // A null cell is left as the grid proposes it, and only Tab is pressed. A given cell first
        // selects the proposed text so the typing replaces it. Each line thus takes six Tabs in
        // all.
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

    // Damage found while the second line's subaccount is being typed, its
    // notice shown through the prompter; returns what the company says.
    QString damageWhileTypingTheSecondLine(TDiario& w)
    {
        const QString why = QStringLiteral("La empresa ") + company->code()
                            + QStringLiteral(" está dañada: su contenido está dañado.\r\nSe abre solo para consulta.");
        // Routes the open notice through showOutcome, so the damage text lands in prompts.messages
        // where the tests read it.
        setOpenNoticeWindow([](const OpenNotice& notice) { showOutcome(Outcome::done(notice.text, notice.box)); });
        enterGrid(w);
        typeLine("6000000000", "D", "Compra", "100");
        type(QStringLiteral("5720000000"));
        // Writes are refused after the subaccount is typed and before its cell is left, so the
        // damage shows up mid-row.
        db().refuseWrites(why);
        return why;
    }

    TNewFolder* tabs = new TNewFolder;
};

TEST_F(TDiarioTest, AThreeLineEntryTypedByKeyboardIsBalancedByTheProposalSavedAndShownAgain)
{
    TDiario* w = open();
    ASSERT_NE(w, nullptr);
    // The header spells out the pinned date; a new entry's number shows as question marks until it
    // is saved.
    EXPECT_EQ(w->oFechaTexto->text(), "Viernes, 15 de Marzo de 2024");
    EXPECT_EQ(w->oAsiento->GetValue().toText(), "??????");
    enterGrid(*w);
    ASSERT_NE(focusedEditor(), nullptr) << "an empty entry opens a new row";

    typeLine("6000000000", "D", "Compra", "100");
    ASSERT_EQ(w->model().lineCount(), 1);
    typeLine("4720000000", "D", QString(), "21");
    ASSERT_EQ(w->model().lineCount(), 2);
    // Debits of 100 and 21 add up to 121,00, and with no credit yet the balance is the same.
    EXPECT_EQ(w->oDebe->text(), "121,00");
    EXPECT_EQ(w->oSaldo->text(), "121,00");
    // The third line takes the side, concept and amount that balance the entry.
    typeLine("4000000001", QString(), QString(), QString());
    ASSERT_EQ(w->model().lineCount(), 3);
    const JournalLine& third = w->model().lines().at(2);
    EXPECT_EQ(third.side, Side::Credit);
    EXPECT_EQ(third.Concepto, "Compra");
    // The proposal credits the missing 121,00 (12100 cents) and repeats the first line's concept.
    EXPECT_EQ(third.Haber, eur(12100));
    EXPECT_TRUE(w->model().isBalanced());
    EXPECT_TRUE(w->oBtnSave->isEnabled());

    w->oBtnSave->click();
    settle();
    EXPECT_FALSE(w->model().lModificado());
    // Saving numbers the entry 000001 and clears the modified mark.
    EXPECT_EQ(w->oAsiento->GetValue().toText(), "000001");
    EXPECT_EQ(count("Diario"), 3);

    // Reloading from the database proves the three lines were stored.
    w->Load(day(3, 15), QStringLiteral("000001"));
    ASSERT_EQ(w->oLineas->nLen(), 3);
    // Grid rows count from 1: row 1's subaccount, row 3's subaccount and row 3's credit amount in
    // column 5.
    const QStringList shown = {w->oLineas->cellDisplayText(1, 1), w->oLineas->cellDisplayText(3, 1),
                               w->oLineas->cellDisplayText(3, 5).trimmed()};
    EXPECT_EQ(shown, (QStringList{"6000000000", "4000000001", "121,00"}));
    // Stored lines are numbered in steps of two: 000002, 000004, 000006.
    EXPECT_EQ(numbers(w->model()), (QStringList{"000002", "000004", "000006"}));
    EXPECT_EQ(w->oHaber->text(), "121,00");
    EXPECT_TRUE(checkBookInvariants(db()).isEmpty());
}

}  // namespace

namespace {

TEST_F(TDiarioTest, AnUnbalancedEntryHoldsTheFocusAndRefusesToCloseAModifiedOneAsks)
{
    TDiario* w = open();
    enterGrid(*w);
    typeLine("6000000000", "D", "Compra", "100");
    ASSERT_EQ(w->model().lineCount(), 1);
    // One line of 100 debit leaves the entry unbalanced.
    key(Qt::Key_Escape);  // leaves the new row
    w->oFecha->setFocus();
    settle();
    // Moving to the date is refused while the entry is unbalanced, and so is closing, with one
    // message.
    EXPECT_TRUE(w->oLineas->isGridFocused()) << "an unbalanced entry keeps the focus in the grid";
    EXPECT_FALSE(w->Close());
    EXPECT_EQ(prompts.messages, QStringList{"El asiento está descuadrado!"});

    key(Qt::Key_Down);  // a new row
    typeLine("5720000000", QString(), QString(), QString());
    // The balancing proposal of the new row credits 5720000000, so the entry balances but is still
    // unsaved.
    ASSERT_TRUE(w->model().isBalanced());
    // Answers are indexes of the question's buttons: 0 yes, 1 no, 2 cancel.
    prompts.answers << 2;  // Cancelar
    EXPECT_FALSE(w->Close());
    EXPECT_EQ(prompts.questions.last(), "El asiento no ha sido guardado\r\n\r\n¿Desea guardarlo ahora?");
    prompts.answers << 1;  // No
    EXPECT_TRUE(w->Close());
    EXPECT_EQ(count("Diario"), 0) << "no discards the changes";
}

TEST_F(TDiarioTest, YesSavesTheEntryOnClosing)
{
    TDiario* w = open();
    enterGrid(*w);
    typeLine("6000000000", "D", "Compra", "100");
    typeLine("5720000000", QString(), QString(), QString());
    // Answers "yes" to "¿Desea guardarlo ahora?", so closing saves the two lines.
    prompts.answers << 0;
    EXPECT_TRUE(w->Close());
    EXPECT_EQ(count("Diario"), 2);
}

TEST_F(TDiarioTest, AConceptCodeIsReplacedByItsTextAndAnApostropheIsPlainText)
{
    // A concept code stored as '07'; typing 7 in the concept cell finds it.
    db().Execute(QStringLiteral("INSERT INTO Conceptos(Codigo,Descri) VALUES('07','Pago de nóminas')"));
    TDiario* w = open();
    enterGrid(*w);
    type(QStringLiteral("6000000000"));
    key(Qt::Key_Tab);
    // The second Tab passes the proposed side into the concept cell.
    key(Qt::Key_Tab);
    ASSERT_EQ(focusedEditor()->column(), TDiario::colConcepto);
    type(QStringLiteral("7"));
    key(Qt::Key_Tab);
    // The replaced text keeps the focus in the concept cell, so the user sees it before moving on.
    EXPECT_EQ(focusedEditor()->column(), TDiario::colConcepto) << "the replaced concept keeps the focus";
    EXPECT_EQ(focusedEditor()->value().toText().trimmed(), "Pago de nóminas");

    focusedEditor()->selectAll();
    // A text with an apostrophe is taken as typed: Tab reaches the debit column, and no message is
    // shown.
    type(QStringLiteral("1'"));
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedEditor()->column(), TDiario::colDebe);
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('|').toStdString();
}

TEST_F(TDiarioTest, WithSaveOnBalanceTheButtonIsHiddenAndTheBalancingLineWritesTheEntry)
{
    db().Execute(QStringLiteral("UPDATE Config SET SaveDiario='S'"));
    // The company's cached configuration is reread, so the window opened next sees SaveDiario='S'.
    company->configTable()->Refresh();
    TDiario* w = open();
    EXPECT_FALSE(w->oBtnSave->isVisible());
    enterGrid(*w);
    typeLine("6000000000", "D", "Compra", "100");
    // The unbalanced first line writes nothing.
    EXPECT_EQ(count("Diario"), 0);
    typeLine("5720000000", QString(), QString(), QString());
    // The line that balances the entry saves it at once, leaving it unmodified.
    EXPECT_EQ(count("Diario"), 2);
    EXPECT_FALSE(w->model().lModificado());
}

TEST_F(TDiarioTest, AnEntryOutsideTheFiscalYearCannotBeAppendedTo)
{
    TDiario* w = open();
    // 31 December 2023 lies outside the 2024 fiscal year the fixture uses.
    w->oFecha->SetDate(QDate(2023, 12, 31));
    w->oFecha->setFocus();
    settle();
    key(Qt::Key_Tab);
    EXPECT_EQ(w->oFechaTexto->text(), "La fecha no corresponde al ejercicio");
    key(Qt::Key_Tab);
    if (QApplication::focusWidget() == w->oBtnSave)
        key(Qt::Key_Tab);
    type(QStringLiteral("6000000000"));
    // The grid opens no editor for the date outside the year, so the typed digits add no line.
    EXPECT_EQ(focusedEditor(), nullptr);
    EXPECT_EQ(w->model().lineCount(), 0);
}

TEST_F(TDiarioTest, PageKeysInTheDateFieldWalkTheEntriesAndF5DeletesOneAfterTwoQuestions)
{
    // Three two-line entries on 1, 10 and 20 March; the window opens on today, 15 March, between
    // them.
    const QString first = saveSimpleEntry(day(3, 1), 1000);
    saveSimpleEntry(day(3, 10), 2000);
    saveSimpleEntry(day(3, 20), 3000);
    TDiario* w = open();
    w->oFecha->setFocus();
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QDate shown;
    };
    // PageUp steps back one entry and stays on the first entry at the start. Ctrl+PageDown and
    // Ctrl+PageUp jump to the last entry and the first.
    for (const Step& s : {Step{Qt::Key_PageUp, Qt::NoModifier, day(3, 10)}, Step{Qt::Key_PageUp, Qt::NoModifier, day(3, 1)},
                          Step{Qt::Key_PageUp, Qt::NoModifier, day(3, 1)}, Step{Qt::Key_PageDown, Qt::ControlModifier, day(3, 20)},
                          Step{Qt::Key_PageUp, Qt::ControlModifier, day(3, 1)}}) {
        key(s.key, s.modifiers);
        EXPECT_EQ(w->oFecha->GetDate(), s.shown);
    }
    EXPECT_EQ(w->oAsiento->GetValue().toText(), first);

    // F5 asks twice; a "no" at the second question keeps all six lines.
    prompts.answers << 0 << 1;  // yes, then no at "¿Está seguro?"
    key(Qt::Key_F5);
    EXPECT_EQ(count("Diario"), 6);
    prompts.answers << 0 << 0;
    key(Qt::Key_F5);
    // Two "yes" answers delete the 1 March entry's two lines and show the next entry, 10 March.
    EXPECT_EQ(count("Diario"), 4);
    EXPECT_EQ(w->oFecha->GetDate(), day(3, 10)) << "the next entry is shown";
}

TEST_F(TDiarioTest, ThreeInTheGridTogglesTheMarkOfTheRow)
{
    saveSimpleEntry(day(3, 1), 1000);
    TDiario* w = open();
    w->Load(day(3, 1), QStringLiteral("000001"), QStringLiteral("000004"));
    settle();
    ASSERT_TRUE(w->oLineas->hasFocus());
    key(Qt::Key_3);
    // The key 3 sets the row's 347 mark to 1; the model counts lines from 0, the grid counts rows
    // from 1.
    EXPECT_EQ(w->model().lines().at(1).Ctrl347, 1);
    EXPECT_TRUE(w->model().lModificado());
    EXPECT_EQ(w->oLineas->cellValue(2, TDiario::col347).toInt(), 1);
}

}  // namespace

namespace {

TEST_F(TDiarioTest, TheSearchPanelFindsALineAndSiguienteGoesOn)
{
    saveSimpleEntry(day(3, 1), 1000);
    saveSimpleEntry(day(3, 10), 2000);
    TDiario* w = open();
    // Ctrl+A shows the search panel.
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(w->oBusqueda->isVisible());
    w->oDesdeCuenta->SetValue(Value("5720000000"));
    w->oHastaCuenta->SetValue(Value("5720000000"));
    w->oBtnBuscar->click();
    settle();
    EXPECT_EQ(w->oFecha->GetDate(), day(3, 1));
    // The simple entry has 5720000000 on its second line, so the search stops on row 2 of the 1
    // March entry.
    EXPECT_EQ(w->oLineas->nRow(), 2) << "on the line found";
    EXPECT_TRUE(w->oBtnSiguiente->isEnabled());
    w->oBtnSiguiente->click();
    settle();
    EXPECT_EQ(w->oFecha->GetDate(), day(3, 10));
    w->oBtnSiguiente->click();
    settle();
    // Past the last match, "Siguiente" reports no more and disables itself.
    EXPECT_FALSE(w->oBtnSiguiente->isEnabled());
    EXPECT_EQ(prompts.messages, QStringList{"No se han encontrado más registros."});
}

TEST_F(TDiarioTest, F8CopiesTheEntryToTheDateOfTheDialog)
{
    saveSimpleEntry(day(3, 1), 1000);
    TDiario* w = open();
    w->Load(day(3, 1), QStringLiteral("000001"));
    settle();
    // A zero timer fires once F8's modal dialog is spinning its own event loop, so it can fill in
    // and accept the dialog.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Copiar asiento a...");
        dialog->findChild<TDateEdit*>()->SetDate(QDate(2024, 5, 2));
        dialog->accept();
    });
    key(Qt::Key_F8);
    EXPECT_EQ(w->oFecha->GetDate(), QDate(2024, 5, 2));
    // The copy is shown on 2 May as entry 000001, and its two lines join the two of the original.
    EXPECT_EQ(w->oAsiento->GetValue().toText(), "000001");
    EXPECT_EQ(count("Diario"), 4);
}

TEST_F(TDiarioTest, ACopyIsProposedOnTodayMovedIntoTheFiscalYear)
{
    // A proposed copy date is kept within the fiscal year: a date before it becomes the first day,
    // one after it the last day, and one inside it is unchanged.
    const QDate first(2024, 1, 1), last(2024, 12, 31);
    EXPECT_EQ(copyTargetProposal(QDate(2023, 7, 1), first, last), first);
    EXPECT_EQ(copyTargetProposal(QDate(2024, 7, 1), first, last), QDate(2024, 7, 1));
    EXPECT_EQ(copyTargetProposal(QDate(2025, 2, 1), first, last), last);
}

TEST_F(TDiarioTest, AReadOnlyUserMovesAndLooksButChangesNothing)
{
    saveSimpleEntry(day(3, 1), 1000);
    company->setReadOnly(true);
    TDiario* w = open();
    w->Load(day(3, 1), QStringLiteral("000001"), QStringLiteral("000002"));
    settle();
    // None of the editing keys opens an editor, changes the entry, writes or asks anything for a
    // read-only user.
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_3, Qt::Key_Delete, Qt::Key_Insert, Qt::Key_F5, Qt::Key_F8})
        key(k);
    EXPECT_EQ(focusedEditor(), nullptr);
    EXPECT_FALSE(w->model().lModificado());
    EXPECT_EQ(count("Diario"), 2);
    EXPECT_TRUE(prompts.questions.isEmpty());
    w->oFecha->setFocus();
    key(Qt::Key_PageDown, Qt::ControlModifier);
    // Navigation still works; the only entry is also the last, so Ctrl+PageDown stays on 1 March.
    EXPECT_EQ(w->oFecha->GetDate(), day(3, 1));
}

// Keys typed into the lines say why once; every command tried says it
// again.
TEST_F(TDiarioTest, OnACompanyThatTakesNoWritesTypingSaysWhyOnceAndEachCommandEveryTime)
{
    saveSimpleEntry(day(3, 1), 1000);
    company->setReadOnly(true);
    setOpenNoticeWindow([](const OpenNotice& notice) { showOutcome(Outcome::done(notice.text, notice.box)); });
    TDiario* w = open();
    w->Load(day(3, 1), QStringLiteral("000001"), QStringLiteral("000002"));
    settle();
    // Loading the entry may leave notices of its own, so the count starts from here.
    prompts.messages.clear();
    w->oLineas->setFocus();
    settle();
    type(QStringLiteral("57"));
    type(QStringLiteral("57"));
    // Typing "57" twice gives one message, since typing says why only once.
    EXPECT_EQ(prompts.messages.size(), 1);
    // Each pass tries four commands (Insert, Delete, F5 and Nuevo), each saying why again: 2 × 4 +
    // 1 = 9 messages, all the same text.
    for (int attempt = 0; attempt < 2; ++attempt) {
        w->oLineas->setFocus();
        key(Qt::Key_Insert);
        key(Qt::Key_Delete);
        key(Qt::Key_F5);
        w->Nuevo();
        settle();
    }
    setOpenNoticeWindow({});
    ASSERT_EQ(prompts.messages.size(), 9) << prompts.messages.join(u'\n').toStdString();
    EXPECT_EQ(prompts.messages.count(prompts.messages[0]), 9);
    EXPECT_TRUE(prompts.messages[0].startsWith(QStringLiteral("La empresa ") + company->code()
                                               + QStringLiteral(" está abierta solo para consulta")))
        << prompts.messages[0].toStdString();
    EXPECT_EQ(count("Diario"), 2);
}

// Damage found while the user types an entry: what was typed stays on
// screen, the row being typed included, and saving it says why it cannot be.
TEST_F(TDiarioTest, AnEntryTypedWhenTheCompanyTurnsReadOnlyStaysOnScreenAndItsSaveSaysWhy)
{
    TDiario* w = open();
    const QString why = damageWhileTypingTheSecondLine(*w);
    // Six Tabs leave the subaccount and pass the proposed side, concept, amount, 347 and P,
    // finishing the row.
    for (int cell = 0; cell < 6; ++cell)  // past the subaccount, the proposed side, concept and amount, 347, P
        key(Qt::Key_Tab);
    EXPECT_EQ(w->model().lineCount(), 2);
    EXPECT_EQ(w->oLineas->nLen(), 2);
    EXPECT_EQ(w->oLineas->cellDisplayText(2, 1), "5720000000");
    // The proposed credit of 100,00 balances the 100 debit, although the company already refuses
    // writes.
    EXPECT_EQ(w->oHaber->text(), "100,00");
    EXPECT_TRUE(w->model().isBalanced());
    ASSERT_TRUE(w->oBtnSave->isEnabled()) << "the save is still offered, to say why it is refused";

    prompts.messages.clear();
    w->oLineas->setFocus();
    // Alt+G is the save button's shortcut.
    key(Qt::Key_G, Qt::AltModifier);
    // The button's shortcut clicks it after showing it pressed a moment.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts.messages.isEmpty(); }));
    settle();
    EXPECT_EQ(prompts.messages, QStringList{why});
    w->oBtnSave->click();
    settle();
    // A click says why again, and each refusal keeps the lines and the modified mark, with nothing
    // written.
    EXPECT_EQ(prompts.messages, (QStringList{why, why}));
    EXPECT_EQ(w->model().lineCount(), 2);
    EXPECT_EQ(w->oLineas->nLen(), 2);
    EXPECT_EQ(w->oLineas->cellDisplayText(1, 1), "6000000000");
    EXPECT_TRUE(w->model().lModificado());
    EXPECT_EQ(count("Diario"), 0);
    setOpenNoticeWindow({});
    // Writes are allowed again and the modified mark is cleared, so closing the window in TearDown
    // does not ask to save.
    db().allowWrites();
    w->model().setModificado(false);
}

// The row being typed when the company turns read-only is finished with
// Enter as with Tab, and going through the header that still names the
// entry keeps what was typed; the first command tried says why.
TEST_F(TDiarioTest, ARowFinishedWithEnterAfterTheCompanyTurnsReadOnlyStaysAndTheHeaderKeepsIt)
{
    // The notice route is reset even if an assertion stops the test early.
    const auto noNotice = qScopeGuard([] { setOpenNoticeWindow({}); });
    TDiario* w = open();
    const QString why = damageWhileTypingTheSecondLine(*w);
    // Return finishes each cell as Tab does.
    for (int cell = 0; cell < 6; ++cell)  // past the subaccount, the proposed side, concept and amount, 347, P
        key(Qt::Key_Return);
    ASSERT_EQ(w->model().lineCount(), 2);
    EXPECT_EQ(w->oLineas->cellDisplayText(2, 1), "5720000000");
    EXPECT_TRUE(w->model().isBalanced());
    EXPECT_TRUE(prompts.messages.contains(why)) << "the next row is refused and says why";

    w->oFecha->setFocus();
    settle();
    // Tab from the date to the number, then on; with the number still naming the typed entry, its
    // lines are not reloaded from the database.
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    EXPECT_EQ(w->model().lineCount(), 2) << "the number field still names the entry typed";
    EXPECT_EQ(w->oLineas->nLen(), 2);
    EXPECT_TRUE(w->model().lModificado());
    EXPECT_EQ(count("Diario"), 0);
    db().allowWrites();
    w->model().setModificado(false);
}

TEST_F(TDiarioTest, EscOnABalancedEntrySavesItAndGoesToTheDateEscThereCloses)
{
    TDiario* w = open();
    enterGrid(*w);
    typeLine("6000000000", "D", "Compra", "100");
    typeLine("5720000000", QString(), QString(), QString());
    // The first Esc leaves the proposed new row; the second, on a balanced entry, saves it and
    // goes to the date.
    key(Qt::Key_Escape);  // leaves the new row
    key(Qt::Key_Escape);
    EXPECT_EQ(count("Diario"), 2);
    EXPECT_EQ(QApplication::focusWidget(), w->oFecha);
    // Esc in the date closes the window, and its tab leaves the folder.
    key(Qt::Key_Escape);
    EXPECT_EQ(tabs->count(), 0);
}

}  // namespace

namespace {

TEST_F(TDiarioTest, InsertedAndDeletedRowsByKeyboard)
{
    saveSimpleEntry(day(3, 1), 1000);
    // DIARIO can open on a stored entry and line; 000004 is the second line, row 2.
    TDiario* w = DIARIO(company, day(3, 1), QStringLiteral("000001"), QStringLiteral("000004"));
    ASSERT_NE(w, nullptr);
    tabs->show();
    QApplication::setActiveWindow(tabs);
    settle();
    ASSERT_EQ(w->oLineas->nRow(), 2) << "opened on the line asked for";
    ASSERT_TRUE(w->oLineas->isGridFocused());

    // Insert opens a new row at the current position.
    key(Qt::Key_Insert);
    ASSERT_NE(focusedEditor(), nullptr);
    typeLine("4720000000", "D", "Insertada", "5");
    // The inserted line takes 000004 and pushes the old 000004 to 000005; its 5,00 debit leaves
    // the entry out of balance by that much.
    EXPECT_EQ(numbers(w->model()), (QStringList{"000002", "000004", "000005"}));
    EXPECT_EQ(w->oSaldo->text(), "5,00");

    key(Qt::Key_Escape);
    w->oLineas->GoTo(2);
    prompts.answers << 0;
    // With a "yes" queued, Delete removes row 2, the inserted line, and the entry balances again.
    key(Qt::Key_Delete);
    EXPECT_EQ(prompts.questions.last(), "¿ Desea eliminar este apunte ?");
    EXPECT_EQ(numbers(w->model()), (QStringList{"000002", "000005"}));
    EXPECT_TRUE(w->model().isBalanced());
    EXPECT_TRUE(w->oBtnSave->isEnabled());
}

// Insert opens a blank line at the row's position (not a copy of the row):
// it takes the number of the line it displaces, and the run of consecutive
// numbers after it moves on by one.
TEST_F(TDiarioTest, InsertOpensABlankLineThatTakesTheNumberOfTheRowItDisplaces)
{
    const struct {
        const char* apunte;
        const char* cuenta;
        const char* dh;
        int cents;
    } stored[] = {{"000002", "6000000000", "D", 10000},
                  {"000004", "4720000000", "D", 2100},
                  {"000005", "5720000000", "H", 10000},
                  {"000008", "5720000000", "H", 2100}};
    // Each line's amount goes into Debe or Haber by its side, in euros: 10000 cents is 100.0.
    for (const auto& l : stored)
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Concepto,Debe,Haber) "
                           "VALUES(?,'000001',?,?,?,'Compra',?,?)"),
            {Value(day(3, 1)), Value(QString::fromLatin1(l.apunte)), Value(QString::fromLatin1(l.cuenta)),
             Value(QString::fromLatin1(l.dh)), Value(*l.dh == 'D' ? l.cents / 100.0 : 0.0),
             Value(*l.dh == 'H' ? l.cents / 100.0 : 0.0)});
    TDiario* w = DIARIO(company, day(3, 1), QStringLiteral("000001"), QStringLiteral("000004"));
    ASSERT_NE(w, nullptr);
    tabs->show();
    QApplication::setActiveWindow(tabs);
    settle();
    ASSERT_TRUE(w->oLineas->isGridFocused());

    key(Qt::Key_Insert);
    ASSERT_NE(focusedEditor(), nullptr);
    // The new row is the second record and sits at grid row 2.
    EXPECT_EQ(w->oLineas->nNewRecord(), 2);
    EXPECT_EQ(w->oLineas->newRowAt(), 2);
    EXPECT_EQ(w->oLineas->editValue(1).toText().trimmed(), "") << "the subaccount is not the current line's";
    EXPECT_EQ(w->oLineas->editValue(3).toText().trimmed(), "") << "a balanced entry proposes no concept";
    EXPECT_TRUE(Amount::fromValue(w->oLineas->editValue(4)).isZero());
    EXPECT_TRUE(Amount::fromValue(w->oLineas->editValue(5)).isZero());

    // The new line takes 000004; the consecutive run 000004 and 000005 moves on to 000005 and
    // 000006, while 000008 after the gap keeps its number.
    typeLine("6000000000", "D", "Portes", "5");
    EXPECT_EQ(numbers(w->model()), (QStringList{"000002", "000004", "000005", "000006", "000008"}));
    EXPECT_EQ(w->model().lines().at(1).Concepto, "Portes");
    // The displaced line, the former 000004, is now the third line.
    EXPECT_EQ(w->model().lines().at(2).Cuenta, "4720000000");
}

// Every amount the journal's picture holds shows whole in its column, and
// the footer's totals stand whole under "Debe" and "Haber"; a 10-digit
// subaccount being typed shows its first digit beside the lookup button.
TEST_F(TDiarioTest, TheLargestAmountsShowWholeInTheirColumnsAndInTheFooter)
{
    const struct {
        qint64 cents;
        const char* shown;
    } cases[] = {{123456789, "1.234.567,89"}, {9999999999, "99.999.999,99"}};
    int month = 2;
    TDiario* w = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // Each case gets its own entry, on 1 March and then 1 April, so the second window shows
        // only the larger amount.
        const QDate date = day(++month, 1);
        EntryModel m(*company);
        m.Load(date, QStringLiteral("??????"));
        addLine(m, "6000000000", "D", c.cents);
        addLine(m, "5720000000", "H", c.cents);
        // Saves the two lines through the model, without the window.
        ASSERT_TRUE(showOutcome(m.BtnSaveClick()));
        w = DIARIO(company, date, m.state().asiento, QStringLiteral("000002"));
        ASSERT_NE(w, nullptr);
        tabs->show();
        QApplication::setActiveWindow(tabs);
        settle();
        TEditBrowse& grid = *w->oLineas;
        const QFontMetrics cells(grid.font());
        // Maps a column's grid span into window coordinates so it can be compared with the footer
        // labels.
        const auto spanOn = [&](int column) {
            const auto [x, width] = grid.columnSpan(column);
            const int left = grid.viewport()->mapTo(w, QPoint(x, 0)).x();
            return std::pair{left, left + width};
        };
        for (const auto& [column, label] : {std::pair{int(TDiario::colDebe), w->oDebe},
                                            std::pair{int(TDiario::colHaber), w->oHaber}}) {
            // The debit line was added first, so the debit amount is on row 1 and the credit on
            // row 2.
            const int row = column == TDiario::colDebe ? 1 : 2;
            EXPECT_EQ(grid.cellDisplayText(row, column).trimmed(), c.shown);
            // Six pixels of the column's width are left aside; the text must fit in the rest.
            EXPECT_GE(grid.column(column)->nWidth - 6, cells.horizontalAdvance(QString::fromLatin1(c.shown)));
            EXPECT_EQ(label->text(), c.shown);
            EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()));
            const auto [left, right] = spanOn(column);
            const int labelLeft = label->mapTo(w, QPoint(0, 0)).x();
            // Each footer total must lie within the span of its own column.
            EXPECT_GE(labelLeft, left) << "the total starts left of its column";
            EXPECT_LE(labelLeft + label->width(), right) << "the total reaches past its column";
        }
    }
    // The subaccount of a row being edited.
    w->oLineas->setFocus();
    settle();
    // Return starts editing the current row at its subaccount cell.
    key(Qt::Key_Return);
    TBrowseEdit* editor = focusedEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->column(), int(TDiario::colCuenta));
    editor->selectAll();
    type(QStringLiteral("4720000001"));
    editor->setCursorPosition(int(editor->text().size()));
    // grab() paints the editor before each cursor query, so the rectangle reported matches the
    // cursor just set.
    editor->grab();
    const int end = editor->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    editor->setCursorPosition(0);
    editor->grab();
    const int start = editor->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    EXPECT_GE(start, 0);
    // Cursor positions at the end and at the start must be at least the whole text apart, within
    // one pixel, so no digit is scrolled out of view.
    EXPECT_GE(end - start, QFontMetrics(editor->font()).horizontalAdvance(editor->text()) - 1)
        << "the editor scrolls " << editor->text().toStdString() << " under its button";
    // The last digit ends before the lookup button.
    EXPECT_LE(end, editor->width() - editor->buttonWidth());
}

// Enter moves on from the header's fields as Tab does; an entry loaded by
// its number shows the title of its current line, not the last entry's.
TEST_F(TDiarioTest, EnterLeavesTheHeaderFieldsAndAnEntryLoadedByNumberShowsItsOwnTitle)
{
    saveSimpleEntry(day(3, 1), 1000);
    EntryModel m(*company);
    m.Load(day(3, 1), QStringLiteral("??????"));
    addLine(m, "5720000000", "D", 500);
    // A second entry on the same date, whose first line has another subaccount and so another
    // title.
    addLine(m, "4000000001", "H", 500);
    ASSERT_TRUE(showOutcome(m.BtnSaveClick()));
    const QString second = m.state().asiento;
    TDiario* w = open();
    w->Load(day(3, 1), QStringLiteral("000001"));
    const QString firstTitle = w->oTitulo->text();
    ASSERT_FALSE(firstTitle.isEmpty());

    w->oFecha->setFocus();
    settle();
    key(Qt::Key_Return);
    // Enter in the date moves the focus to the number field.
    EXPECT_EQ(QApplication::focusWidget(), w->oAsiento) << "Enter stays in the date";
    // Typing the second entry's number and leaving it with keypad Enter loads that entry and goes
    // into the grid.
    w->oAsiento->SetValue(Value(second));
    key(Qt::Key_Enter, Qt::KeypadModifier);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == w->oLineas || w->oLineas->isAncestorOf(focus)) << "Enter stays in the number";
    ASSERT_EQ(w->model().lineCount(), 2);
    EXPECT_EQ(w->model().lines().at(0).Cuenta, QStringLiteral("5720000000"));
    // The title shown is the one of the loaded entry's first line, not the one left over from the
    // first entry.
    EXPECT_EQ(w->oTitulo->text(), w->model().lines().at(0).Titulo);
    EXPECT_NE(w->oTitulo->text(), firstTitle);
}

// A date typed into the header is the entry's date for every task that
// reads the header, whether it was left by Return, by Tab or by a click on
// the number field, and whether the task is clicked or pressed at once.
TEST_F(TDiarioTest, EveryTaskThatReadsTheHeaderTakesTheDateTypedThereHoweverItWasLeft)
{
    saveSimpleEntry(day(3, 1), 1000);
    saveSimpleEntry(day(3, 10), 2000);
    QDate statementFrom;
    // Records the date the statement would be opened from, instead of opening it.
    setStatementOpener([&](TEMPRESA&, const QString&, const QDate& from) { statementFrom = from; });
    const auto noOpener = qScopeGuard([] { setStatementOpener({}); });
    test::ScriptedForms forms;
    TDiario* w = open();
    // ScriptedForms records the invoice and bill requests in place of opening their forms.
    w->setForms(&forms);
    // Each task answers the date of the entry it worked on.
    const std::pair<const char*, std::function<QDate()>> tasks[] = {
        {"Asiento de IVA",
         [&] {
             w->Iva();
             const books::Invoice& shown = forms.invoiceRequests.value(0).record;
             // An invoice request counts only when its invoice date equals its entry date;
             // otherwise the check gets an invalid date.
             return shown.fecha == shown.fAsiento ? shown.fAsiento : QDate();
         }},
        {"Apunte en cartera",
         [&] {
             w->Cartera();
             return forms.billRequests.value(0).record.fAsiento;
         }},
        {"Extracto",
         [&] {
             w->Extracto();
             return statementFrom;
         }},
        {"Copiar asiento",
         [&] {
             QTimer::singleShot(0, [] {
                 if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                     dialog->findChild<TDateEdit*>()->SetDate(QDate(2024, 5, 2));
                     dialog->accept();
                 }
             });
             w->Copiar();
             // The copy shown is of the entry whose amounts it carries.
             return w->model().nDebe() == eur(2000) ? day(3, 10) : w->model().nDebe() == eur(1000) ? day(3, 1) : QDate();
         }},
    };
    const std::pair<const char*, std::function<void()>> leaves[] = {
        {"Return", [] { key(Qt::Key_Return); }},
        {"Tab", [] { key(Qt::Key_Tab); }},
        {"a click", [&] { QTest::mouseClick(w->oAsiento, Qt::LeftButton); settle(); }},
    };
    // Four tasks by three ways of leaving the date gives twelve runs. Each starts from the 1 March
    // entry, fresh scripted forms and no statement date.
    for (const auto& [task, run] : tasks)
        for (const auto& [leave, how] : leaves) {
            SCOPED_TRACE(std::string(task) + ", the date left by " + leave);
            QApplication::setActiveWindow(tabs);  // the copy's dialog took it
            w->Load(day(3, 1), QStringLiteral("000001"));
            settle();
            forms = test::ScriptedForms();
            statementFrom = {};
            w->oFecha->selectAll();
            // Typed as ddmmyyyy: 10 March 2024, a Sunday.
            type(QStringLiteral("10032024"));
            how();
            // Whichever key or click was used, the focus must end in the number field before the
            // task runs.
            ASSERT_EQ(QApplication::focusWidget(), w->oAsiento);
            EXPECT_EQ(w->oFechaTexto->text(), "Domingo, 10 de Marzo de 2024");
            EXPECT_EQ(run(), day(3, 10));
        }
}

// A click on another row checks the row being typed as leaving it by a key
// does: the next row the grid proposes, with no subaccount yet, is not kept
// as a line, and the entry is not saved with a line without subaccount.
TEST_F(TDiarioTest, AClickOnAnotherRowKeepsNoLineWithoutSubaccount)
{
    TDiario* w = open();
    enterGrid(*w);
    typeLine("4300000001", "D", "Venta", "121");
    ASSERT_EQ(w->model().lineCount(), 1);
    ASSERT_NE(focusedEditor(), nullptr) << "the next row is open";
    // Row 1's position in the viewport: (1 − first visible row) × row height, plus 5 pixels to
    // land inside the row.
    const QPoint firstRow(400, (1 - w->oLineas->nFirstRow()) * w->oLineas->nRowHeight + 5);
    QTest::mouseClick(w->oLineas->viewport(), Qt::LeftButton, {}, firstRow);
    settle();
    // Every line kept has a subaccount, so the proposed empty row was dropped rather than kept.
    for (const JournalLine& line : w->model().lines())
        EXPECT_FALSE(line.Cuenta.trimmed().isEmpty()) << line.Concepto.toStdString();
    EXPECT_EQ(count("Diario"), 0);
    // Cleared so the unsaved entry does not make the teardown's close ask.
    w->model().setModificado(false);
}

// The main window's side panel as the journal fills it: a task runs by its
// caption, as a click on it does (the panel takes no focus).
struct SidePanel : TaskPanel {
    // Registers itself as the task panel for its lifetime and unregisters on destruction, so no
    // later test calls into a freed panel.
    SidePanel() { setTaskPanel(this); }
    ~SidePanel() override { setTaskPanel(nullptr); }
    // Keeps each captioned item's action, keyed by caption; items without a caption are skipped,
    // and a later group with the same caption replaces the action.
    void setGroup(int, const QString&, const QList<TaskItem>& items) override
    {
        for (const TaskItem& item : items)
            if (!item.caption.isEmpty())
                tasks.insert(item.caption, item.action);
    }
    void setGroupVisible(int, bool) override {}
    void setGroupExpanded(int, bool) override {}
    void setTaskEnabled(int, const QString&, bool) override {}
    void click(const QString& caption)
    {
        // Fails the test if the journal never offered the task.
        ASSERT_TRUE(tasks.contains(caption)) << caption.toStdString();
        tasks.value(caption)();
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    QHash<QString, std::function<void()>> tasks;
};

// Accepts the copy dialog on 2 May once it shows.
void acceptCopyOnTheSecondOfMay()
{
    // Unlike the F8 test's timer, this one does nothing when no modal dialog is open.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->findChild<TDateEdit*>()->SetDate(QDate(2024, 5, 2));
            dialog->accept();
        }
    });
}

// Where the line typed and not confirmed is found after the command.
enum class Kept { OnScreen, StillTyped, Saved, SavedAndCopied };

// What a command of the table reaches.
struct CommandRun {
    TDiario& w;
    SidePanel& panel;
    test::ScriptedForms& forms;
    test::RecordingPrompter& prompts;
    const QString& statement;  // the subaccount the statement was opened on
};

// One command run against a line typed but not confirmed.
struct TypedRowCase {
    const char* name;
    // Runs the command; answers what it worked on, where that shows.
    std::function<QString(CommandRun&)> run;
    // What run must answer for the case to pass.
    const char* workedOn;
    // Where the typed line must be found afterwards.
    Kept kept;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const TypedRowCase& c, std::ostream* os)
{
    *os << c.name;
}

// A new entry whose first line is typed, the grid on the row it proposes
// next, and the journal's tasks in the side panel.
class TypedRowFixture : public TDiarioTest {
protected:
    TDiario* openOnTheSecondRow()
    {
        registerJournalFeatures();
        TDiario* w = open();
        w->setForms(&forms);
        enterGrid(*w);
        typeLine("6000000000", "D", "Compra", "100");
        // UpdateTasks fills the side panel, so its tasks can be clicked by caption.
        w->UpdateTasks();
        return w;
    }
    // Declared before panel and so destroyed after it.
    test::ScriptedForms forms;
    SidePanel panel;
};

class TypedRowTest : public TypedRowFixture, public ::testing::WithParamInterface<TypedRowCase> {};

// A line typed up to its concept, not confirmed, when a command that reads
// or replaces the lines starts: the line is taken as if its cells had been
// left by key, and the command works with it; or, where the command drops
// the entry only after the user says yes, the line is still being typed.
TEST_P(TypedRowTest, ALineBeingTypedIsKeptByEveryCommandThatReadsTheLines)
{
    QString statement;
    setStatementOpener([&](TEMPRESA&, const QString& cuenta, const QDate&) { statement = cuenta; });
    const auto noOpener = qScopeGuard([] { setStatementOpener({}); });
    TDiario* w = openOnTheSecondRow();
    // The second line's subaccount; the first line debits 100.
    type(QStringLiteral("5720000000"));
    key(Qt::Key_Tab);  // the side proposed
    key(Qt::Key_Tab);
    ASSERT_EQ(focusedEditor()->column(), TDiario::colConcepto);
    focusedEditor()->selectAll();
    // The concept is typed but its cell not left, so the model still has one line.
    type(QStringLiteral("Pago"));
    ASSERT_EQ(w->model().lineCount(), 1);

    CommandRun command{*w, panel, forms, prompts, statement};
    EXPECT_EQ(GetParam().run(command), QString::fromUtf8(GetParam().workedOn));
    // The typed line would be stored as a credit of 100, the amount proposed to balance the first
    // line.
    const qint64 stored = count("Diario", "Cuenta='5720000000' AND Concepto='Pago' AND Haber=100");
    const auto onScreen = [&] {
        for (const JournalLine& l : w->model().lines())
            if (l.Cuenta == "5720000000" && l.Concepto == "Pago" && l.Haber == eur(10000))
                return true;
        return false;
    };
    // Saved cases find the two lines stored, or four with the copy. On-screen cases keep the line
    // unsaved in the model. The still-typed case finds the editor still open on the concept with
    // "Pago".
    switch (GetParam().kept) {
    case Kept::OnScreen:
        EXPECT_TRUE(onScreen());
        EXPECT_TRUE(w->model().lModificado());
        EXPECT_EQ(count("Diario"), 0);
        // The modified mark is cleared so the teardown's close does not ask.
        w->model().setModificado(false);
        break;
    case Kept::StillTyped:
        ASSERT_NE(focusedEditor(), nullptr);
        EXPECT_EQ(focusedEditor()->column(), TDiario::colConcepto);
        EXPECT_EQ(w->oLineas->editValue(TDiario::colConcepto).toText().trimmed(), "Pago");
        EXPECT_EQ(count("Diario"), 0);
        break;
    case Kept::Saved:
        EXPECT_EQ(stored, 1);
        EXPECT_EQ(count("Diario"), 2);
        break;
    case Kept::SavedAndCopied:
        EXPECT_EQ(stored, 2);
        EXPECT_EQ(count("Diario"), 4);
        EXPECT_TRUE(onScreen()) << "the copy is shown";
        break;
    }
    expectSoundBooks();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, TypedRowTest,
    ::testing::Values(
        TypedRowCase{"NuevoAsiento",
                     [](CommandRun& c) {
                         c.panel.click(QStringLiteral("Nuevo asiento"));
                         // A new entry starts empty, so it answers "0" after saving the typed one.
                         return QString::number(c.w.model().lineCount());
                     },
                     "0", Kept::Saved},
        TypedRowCase{"Cerrar",
                     [](CommandRun& c) {
                         // Answers "yes" to saving the entry on closing.
                         c.prompts.answers << 0;  // Sí
                         c.panel.click(QStringLiteral("Cerrar"));
                         // The journal's tab closed, so the folder is empty.
                         return QString::number(mainFolder()->count());
                     },
                     "0", Kept::Saved},
        TypedRowCase{"CopiarAsiento",
                     [](CommandRun& c) {
                         acceptCopyOnTheSecondOfMay();
                         c.panel.click(QStringLiteral("Copiar asiento"));
                         // The copy is shown on the dialog's date.
                         return c.w.oFecha->GetDate().toString(Qt::ISODate);
                     },
                     "2024-05-02", Kept::SavedAndCopied},
        TypedRowCase{"F8",
                     [](CommandRun& c) {
                         acceptCopyOnTheSecondOfMay();
                         // F8 reaches the editor with the focus, as a user's key does.
                         QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
                         c.panel.settle();
                         return c.w.oFecha->GetDate().toString(Qt::ISODate);
                     },
                     "2024-05-02", Kept::SavedAndCopied},
        TypedRowCase{"AsientoDeIva",
                     [](CommandRun& c) {
                         c.panel.click(QStringLiteral("Asiento de IVA"));
                         // The typed line is the entry's second, numbered 000004, and the invoice
                         // request names it.
                         return c.forms.invoiceRequests.value(0).record.apunte;
                     },
                     "000004", Kept::OnScreen},
        TypedRowCase{"ApunteEnCartera",
                     [](CommandRun& c) {
                         c.panel.click(QStringLiteral("Apunte en cartera"));
                         // The bill request takes the typed line's subaccount as its subject.
                         return c.forms.billRequests.value(0).record.sujeto;
                     },
                     "5720000000", Kept::OnScreen},
        TypedRowCase{"Extracto",
                     [](CommandRun& c) {
                         c.panel.click(QStringLiteral("Extracto"));
                         return c.statement;
                     },
                     "5720000000", Kept::OnScreen},
        TypedRowCase{"LibroDeIva",
                     [](CommandRun& c) {
                         c.panel.click(QStringLiteral("Libro de IVA"));
                         // The journal's tab again, as the user comes back.
                         mainFolder()->setCurrentWidget(&c.w);
                         c.panel.settle();
                         // Libro de IVA opens in a second tab, the one at index 1.
                         return mainFolder()->tabText(1);
                     },
                     "Libro de IVA", Kept::OnScreen},
        TypedRowCase{"EliminarElAsientoNo",
                     [](CommandRun& c) {
                         // Answers "no", so the entry is not deleted and the editor stays open.
                         c.prompts.answers << 1;  // No
                         c.panel.click(QStringLiteral("Eliminar el asiento"));
                         return c.prompts.questions.value(0);
                     },
                     "¿Desea eliminar completamente este asiento?", Kept::StillTyped}),
    [](const ::testing::TestParamInfo<TypedRowCase>& param) { return std::string(param.param.name); });

// A click on "Guardar asiento" leaves the focus in the row being typed, and
// the save takes the row first: a changed concept is saved; a new row that
// unbalances the entry stays as a line and the save says why it refuses.
TEST_F(TDiarioTest, GuardarAsientoTakesTheRowBeingTypedFirst)
{
    TDiario* w = open();
    enterGrid(*w);
    typeLine("6000000000", "D", "Compra", "100");
    // Two lines balance: a debit of 100 and a proposed credit of 100.
    typeLine("5720000000", QString(), QString(), QString());
    ASSERT_TRUE(w->oBtnSave->isEnabled());
    // A third row, a debit of 5,00, is typed into the next proposed row and left unconfirmed.
    type(QStringLiteral("4720000000"));  // into the row proposed next
    key(Qt::Key_Tab);  // the side
    key(Qt::Key_Tab);
    type(QStringLiteral("IVA"));
    key(Qt::Key_Tab);
    type(QStringLiteral("5"));
    QTest::mouseClick(w->oBtnSave, Qt::LeftButton);
    settle();
    // The click first takes the row as a line, which unbalances the entry by 5,00, so the save
    // refuses with the message.
    EXPECT_EQ(prompts.messages, QStringList{"El asiento está descuadrado!"});
    ASSERT_EQ(w->model().lineCount(), 3);
    EXPECT_EQ(w->model().lines().at(2).Debe, eur(500));
    EXPECT_EQ(count("Diario"), 0);

    prompts.answers << 0;
    // With a "yes" queued, Delete removes the third line; Return then edits the second.
    key(Qt::Key_Delete);  // the third line goes
    key(Qt::Key_Return);  // the second line, edited
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(focusedEditor()->column(), TDiario::colConcepto);
    focusedEditor()->selectAll();
    type(QStringLiteral("Pago"));
    ASSERT_TRUE(w->oBtnSave->isEnabled());
    QTest::mouseClick(w->oBtnSave, Qt::LeftButton);
    settle();
    // The concept typed and left unconfirmed is saved with its line.
    EXPECT_EQ(count("Diario", "Cuenta='5720000000' AND Concepto='Pago' AND Haber=100"), 1);
    EXPECT_EQ(count("Diario"), 2);
    EXPECT_EQ(w->oAsiento->GetValue().toText(), "000001");
}

// The subaccount's nature gives the side only to a line without amounts: a
// credit line on a debit subaccount keeps its side when its subaccount is
// left again.
TEST_F(TDiarioTest, LeavingTheSubaccountOfALineWithAnAmountKeepsItsSide)
{
    saveSimpleEntry(day(3, 1), 1000);
    // Opens on 000004, the credit line of the simple entry.
    TDiario* w = DIARIO(company, day(3, 1), QStringLiteral("000001"), QStringLiteral("000004"));
    tabs->show();
    QApplication::setActiveWindow(tabs);
    settle();
    key(Qt::Key_Return);
    ASSERT_EQ(focusedEditor()->column(), TDiario::colCuenta);
    key(Qt::Key_Tab);
    // Leaving the subaccount keeps the credit side, since the line already has an amount.
    EXPECT_EQ(w->oLineas->editValue(TDiario::colDH).toText().trimmed(), "H");
    for (int cell = 0; cell < 5; ++cell)  // the side, the concept, the credit, 347, P
        key(Qt::Key_Tab);
    // After the remaining five cells the line is still a credit, and the entry still balances.
    EXPECT_EQ(w->model().lines().at(1).side, Side::Credit);
    EXPECT_TRUE(w->model().isBalanced());
    w->model().setModificado(false);
}

// A line that cannot be taken as typed stays as typed: the command is
// refused, says which cell to look at, and the focus goes back there.
TEST_F(TypedRowFixture, ALineThatCannotBeTakenAsTypedRefusesTheCommandAndKeepsTheFocusInItsCell)
{
    TDiario* w = openOnTheSecondRow();
    const struct {
        const char* cuenta;
        const char* dh;  // none: left as proposed, in the subaccount
        int column;
        const char* title;
    } rows[] = {{"5729999999", nullptr, TDiario::colCuenta, "Subcuenta"}, {"5720000000", "X", TDiario::colDH, "D/H"}};
    for (const auto& row : rows)
        for (const char* task : {"Nuevo asiento", "Asiento de IVA", "Libro de IVA", "Cerrar"}) {
            SCOPED_TRACE(std::string(row.cuenta) + ", " + task);
            // Esc drops the row left from the previous pass, then Down opens a fresh one.
            if (focusedEditor())
                key(Qt::Key_Escape);
            key(Qt::Key_Down);  // a new row
            ASSERT_NE(focusedEditor(), nullptr);
            type(QString::fromLatin1(row.cuenta));
            if (row.dh) {
                key(Qt::Key_Tab);
                focusedEditor()->selectAll();
                type(QString::fromLatin1(row.dh));
            }
            prompts.messages.clear();
            panel.click(QString::fromUtf8(task));
            // Each task is refused with the same message naming the cell to check.
            EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("Antes de continuar, termine la línea que está escribiendo "
                                                                   "(revise «%1») o pulse Esc para descartarla.")
                                                        .arg(QString::fromUtf8(row.title))});
            ASSERT_NE(focusedEditor(), nullptr);
            EXPECT_EQ(focusedEditor()->column(), row.column);
            EXPECT_EQ(w->oLineas->editValue(TDiario::colCuenta).toText().trimmed(), row.cuenta);
            EXPECT_EQ(w->model().lineCount(), 1);
            // The entry keeps its single line, and no task opened another tab.
            EXPECT_EQ(tabs->count(), 1);
        }
    EXPECT_TRUE(forms.invoiceRequests.isEmpty());
    EXPECT_EQ(count("Diario"), 0);
    w->model().setModificado(false);
}

// With only the row the grid proposes open, "Asiento de IVA" starts a new
// invoice there, as "I" typed into its subaccount does.
TEST_F(TDiarioTest, AsientoDeIvaOnTheRowTheGridProposesStartsAnInvoiceThere)
{
    test::ScriptedForms forms;
    // One scripted invoice answers the invoice form the task would open.
    forms.invoices.enqueue(invoice("S", "A-5", 10000, 2100, 12100));
    SidePanel panel;
    TDiario* w = open();
    w->setForms(&forms);
    enterGrid(*w);
    typeLine("5720000000", "D", "Caja", "121");
    ASSERT_NE(focusedEditor(), nullptr) << "the next row is proposed";
    w->UpdateTasks();
    panel.click(QStringLiteral("Asiento de IVA"));
    ASSERT_EQ(forms.invoiceRequests.size(), 1);
    EXPECT_TRUE(forms.invoiceRequests[0].isNew);
    QStringList cuentas;
    for (const JournalLine& l : w->model().lines())
        cuentas << l.Cuenta;
    // The invoice's three lines follow the typed cash line, in the order the invoice gives them.
    EXPECT_EQ(cuentas, (QStringList{"5720000000", "6000000000", "4720000000", "4000000001"}));
    w->model().setModificado(false);
}

TEST_F(TDiarioTest, TheNumberFieldTakesOpeningEntryOnlyOnTheFirstDay)
{
    TDiario* w = open();
    struct Case {
        QDate fecha;
        const char* typed;
        bool accepted;
        const char* shown;
    };
    // "000000" is accepted only on 1 January. An empty field and "7" are taken and show question
    // marks, as a new entry does. "abc" is refused, keeping the focus and the text.
    for (const Case& c : {Case{day(3, 15), "000000", false, "000000"}, Case{day(1, 1), "000000", true, "000000"},
                          Case{day(3, 15), "", true, "??????"}, Case{day(3, 15), "abc", false, "abc"},
                          Case{day(3, 15), "7", true, "??????"}}) {
        w->oLineas->CancelEdit();  // the empty entry's new row, entered by the last Tab
        w->oFecha->SetDate(c.fecha);
        w->oAsiento->setFocus();
        w->oAsiento->SetValue(Value(QString::fromLatin1(c.typed)));
        settle();
        key(Qt::Key_Tab);
        // The number was accepted when Tab moved the focus out of it.
        EXPECT_EQ(QApplication::focusWidget() != w->oAsiento, c.accepted) << c.typed;
        EXPECT_EQ(w->oAsiento->GetValue().toText().trimmed(), c.shown) << c.typed;
    }
}

TEST_F(TDiarioTest, AFailedSaveSaysSoAndKeepsEveryChange)
{
    // A temporary trigger aborts every insert into Diario, so the save fails inside the database.
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER injected BEFORE INSERT ON Diario BEGIN "
                                "SELECT RAISE(ABORT,'fallo inyectado'); END"));
    TDiario* w = open();
    enterGrid(*w);
    typeLine("6000000000", "D", "Compra", "100");
    typeLine("5720000000", QString(), QString(), QString());
    w->oBtnSave->click();
    settle();
    EXPECT_TRUE(prompts.messages.contains("El asiento no ha sido guardado."));
    EXPECT_EQ(w->model().lineCount(), 2);
    EXPECT_EQ(w->oLineas->nLen(), 2);
    EXPECT_TRUE(w->model().lModificado());
    // The failed save keeps both lines and the modified mark, and writes nothing.
    EXPECT_EQ(count("Diario"), 0);

    // With the trigger dropped, the same save succeeds.
    db().Execute(QStringLiteral("DROP TRIGGER temp.injected"));
    w->oBtnSave->click();
    settle();
    EXPECT_EQ(count("Diario"), 2);
}

TEST_F(TDiarioTest, TheMenuOpensTheWindowThroughTheFeatureMap)
{
    registerJournalFeatures();
    // Runs the journal's feature by its key, as the menu does; the window opens in a tab titled
    // "Diario".
    runFeature(QStringLiteral("DIARIO"), company);
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "Diario");
}

// Not a check: with LODRIX_SCREENSHOT set (run under a virtual display), the
// window with a real entry is written to that PNG file for the README.
TEST_F(TDiarioTest, AnInvoiceStartedWithIInTheGridIsTypedInTheInvoiceFormAndPostsItsLines)
{
    TDiario* w = open();
    enterGrid(*w);
    bool shown = false;
    // The zero timer runs once the invoice form opened by "I" is modal. ASSERT_NE leaves only the
    // lambda, so the shown flag tells the test whether the form appeared at all.
    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<TFichaLibroIva*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        shown = true;
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Libro de IVA soportado"));
        // Ctrl+A selects the field's text so the typed value replaces it; Tab then leaves the
        // field as a user does.
        const auto fill = [](QWidget* field, const QString& text) {
            field->setFocus();
            settle();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, text);
            QTest::keyClick(field, Qt::Key_Tab);
            settle();
        };
        fill(form->oNumDoc, QStringLiteral("A-77"));
        fill(form->oCliProv, QStringLiteral("4000000001"));
        fill(form->oVentComp, QStringLiteral("6000000000"));
        // A base of 200 at 21% adds 42 of tax, giving the 242 credited to the supplier.
        fill(form->oLines[0].base, QStringLiteral("200"));
        fill(form->oLines[0].tipoIva, QStringLiteral("21"));
        QTest::mouseClick(form->oOk(), Qt::LeftButton);
    });
    type(QStringLiteral("I"));
    settle();
    EXPECT_TRUE(shown);
    ASSERT_EQ(w->model().lineCount(), 3);
    EXPECT_EQ(w->model().lines().at(2).Cuenta, QStringLiteral("4000000001"));
    // 242 is 24200 cents.
    EXPECT_EQ(w->model().lines().at(2).Haber, eur(24200));
    w->oBtnSave->click();
    settle();
    // Saving writes the invoice with its document, register number 000001 and total 242.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT NumDoc||'/'||Registro||'/'||TotalFact FROM LibroIva")),
              QStringLiteral("A-77/000001/242"));
    expectSoundBooks();
}

TEST_F(TDiarioTest, Screenshot)
{
    // Skipped unless LODRIX_SCREENSHOT names the PNG file to write.
    const QString target = qEnvironmentVariable("LODRIX_SCREENSHOT");
    if (target.isEmpty())
        GTEST_SKIP();
    TDiario* w = open();
    tabs->resize(1000, 420);
    enterGrid(*w);
    typeLine("6000000000", "D", QStringLiteral("Fra. 24-118 Proveedor L'Olivar"), "1250");
    typeLine("4720000000", "D", QString(), "262.5");
    // A base of 1250 and tax of 262.5, balanced by the proposed credit to the supplier.
    typeLine("4000000001", QString(), QString(), QString());
    w->oBtnSave->click();
    settle();
    // Reopened on its second line so the picture shows a stored entry with a row selected.
    w->Load(day(3, 15), QStringLiteral("000001"), QStringLiteral("000004"));
    settle();
    EXPECT_TRUE(tabs->grab().save(target));
}

}  // namespace
