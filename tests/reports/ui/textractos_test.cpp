/*
 * Tests the account statement window and its listing dialog against a company holding an opening
 * entry and three entries. SetUp pins the clock to 2024-12-31 10:00, installs a fresh tab folder
 * as the main folder and loads the entries. Each test opens a window through `open`, which shows
 * and activates the folder so focus and keystrokes reach the window's widgets. `key` then drives
 * the focused widget, and `settle` lets queued events run. TearDown undoes SetUp in reverse order
 * before the base fixture tears down.
 */
#include "bookguard.h"
#include "reportfixture.h"

#include "core/ui/tcontrols.h"
#include "grid/teditbrowse.h"
#include "journal/ui/statementopener.h"
#include "journal/ui/tdiario.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tnewfolder.h"
#include "platform/clock.h"
#include "reports/ui/reportfeatures.h"
#include "reports/ui/textractos.h"
#include "reports/ui/tlstextracto.h"
#include "whenmodal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace lodrix::test {
namespace {

class TExtractosTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // A fatal failure in the base SetUp leaves no company to load entries into, so the
        // remaining steps are skipped.
        if (HasFatalFailure())
            return;
        // A fixed "now" makes the default end date predictable; the first test expects it to be
        // day(12, 31).
        setClockForTesting([] { return QDateTime(QDate(2024, 12, 31), QTime(10, 0)); });
        setMainFolder(tabs);
        tabs->resize(1000, 500);
        openingAndThreeEntries();
    }
    void TearDown() override
    {
        // The main folder setting is cleared before the folder is deleted, so it never points at a
        // deleted widget.
        setMainFolder(nullptr);
        delete tabs;
        // Widgets queued for deferred deletion are destroyed here, while the clock and the base
        // fixture still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setClockForTesting({});
        ReportFixture::TearDown();
    }

    // An invalid default `from` means no start date is given. The folder is made the active window
    // so the window's initial focus takes effect before the test looks at it.
    TExtractos* open(const QString& code, const QDate& from = {})
    {
        TExtractos* w = EXTRACTOS(company, code, from);
        tabs->show();
        QApplication::setActiveWindow(tabs);
        settle();
        return w;
    }
    // Five rounds of event processing let events that post further events run to the end.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // The key goes to whatever widget has focus, so a test sets focus first when it matters.
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
        settle();
    }
    // Reads the Ctrl347 mark of the account's Diario row as text, so a test checks what was
    // written rather than what the grid shows.
    QString mark347(const char* cuenta)
    {
        return db().QueryValue(QStringLiteral("SELECT Ctrl347 FROM Diario WHERE Cuenta=?"), Value(),
                               {Value(QString::fromLatin1(cuenta))}).toText();
    }

    // A new folder is made for each test and deleted in TearDown.
    TNewFolder* tabs = new TNewFolder;
};

TEST_F(TExtractosTest, OpensOnASubaccountWithItsBalanceAndTotals)
{
    // From February 1 the earlier bank movements form the previous balance of 1.000,00. The two
    // lines then run 1.000 − 50 = 950 and 950 + 121 = 1.071, which gives debit 121, credit 50 and
    // a balance of 1.071.
    TExtractos* w = open(QStringLiteral("5720000000"), day(2, 1));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->oTitulo->text(), QStringLiteral("Banco"));
    EXPECT_EQ(w->oSaldoAnterior->text(), QStringLiteral("1.000,00"));
    ASSERT_EQ(w->oLineas->nLen(), 2);
    EXPECT_EQ(w->oLineas->cellDisplayText(1, TExtractos::colSaldo).trimmed(), QStringLiteral("950,00"));
    EXPECT_EQ(w->oLineas->cellDisplayText(2, TExtractos::colSaldo).trimmed(), QStringLiteral("1.071,00"));
    EXPECT_EQ(w->oDebe->text(), QStringLiteral("121,00"));
    EXPECT_EQ(w->oHaber->text(), QStringLiteral("50,00"));
    EXPECT_EQ(w->oSaldo->text(), QStringLiteral("1.071,00"));
    EXPECT_TRUE(w->oLineas->isGridFocused());
    EXPECT_EQ(w->oHastaFecha->GetDate(), day(12, 31));  // today, not given
}

// The end date starts inside the company's year: a next year's company made
// before that year starts shows its lines at once.
TEST_F(TExtractosTest, TheEndDateStartsInsideTheFiscalYear)
{
    // The cases fall before the year, inside it and after it. Only a date inside the year becomes
    // the end date itself; the other two give day(12, 31).
    const struct {
        QDate today;
        QDate hasta;
    } cases[] = {{QDate(2023, 11, 15), day(12, 31)}, {day(6, 30), day(6, 30)}, {QDate(2025, 3, 1), day(12, 31)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        // Each case replaces the clock; TearDown resets it.
        setClockForTesting([today = c.today] { return QDateTime(today, QTime(10, 0)); });
        TExtractos* w = EXTRACTOS(company);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->oHastaFecha->GetDate(), c.hasta);
        // The window is closed and its events settled so the next case builds a fresh one.
        w->Close();
        settle();
    }
}

TEST_F(TExtractosTest, TheTypedTickFilterChoosesTheLines)
{
    // Written through a fixture-rows scope, because a direct write to a book table would otherwise
    // fail the test.
    test::writeFixtureRows(
        db(), QStringLiteral("UPDATE Diario SET Punteo='B' WHERE Cuenta='5720000000' AND Asiento='000003'"));
    TExtractos* w = open(QStringLiteral("5720000000"));
    ASSERT_EQ(w->oLineas->nLen(), 3);
    // With entry 000003 ticked B among three lines: "B" keeps that one, "*-B" keeps the other two,
    // a blank keeps the two unticked lines, "*" keeps all and "A" matches none.
    const std::initializer_list<std::pair<const char*, int>> cases{{"B", 1}, {"*-B", 2}, {" ", 2}, {"*", 3}, {"A", 0}};
    for (const auto& [filter, lines] : cases) {
        w->oPunteo->setFocus();
        // The field is emptied and the cursor put at its start, so the filter is typed as a user
        // would type it.
        w->oPunteo->SetValue(Value(QString()));
        w->oPunteo->setCursorPosition(0);
        QTest::keyClicks(w->oPunteo, QString::fromLatin1(filter));
        w->Load();
        EXPECT_EQ(w->oLineas->nLen(), lines) << filter << " [" << w->oPunteo->text().toStdString() << "]";
    }
}

TEST_F(TExtractosTest, PageKeysInTheCodeFieldMoveToSubaccountsWithLines)
{
    TExtractos* w = open(QStringLiteral("5720000000"));
    w->oCuenta->setFocus();
    settle();
    // PageDown skips to the next subaccount that has lines, and Ctrl+PageUp goes to the first one.
    // Plain PageUp on the first leaves it as it is, and Ctrl+PageDown goes to the last.
    key(Qt::Key_PageDown);
    EXPECT_EQ(w->oCuenta->GetValue().toText(), QStringLiteral("6000000000"));
    EXPECT_EQ(w->oTitulo->text(), QStringLiteral("Compras"));
    key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(w->oCuenta->GetValue().toText(), QStringLiteral("4300000001"));
    key(Qt::Key_PageUp);  // nothing before the first: nothing changes
    EXPECT_EQ(w->oCuenta->GetValue().toText(), QStringLiteral("4300000001"));
    key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(w->oCuenta->GetValue().toText(), QStringLiteral("7000000000"));
    // The last account is shown on the credit side, so its 121,00 credit reads as a positive
    // balance.
    EXPECT_EQ(w->cTipo, QStringLiteral("H"));
    EXPECT_EQ(w->oLineas->cellDisplayText(1, TExtractos::colSaldo).trimmed(), QStringLiteral("121,00"));
    EXPECT_EQ(w->oSaldo->text(), QStringLiteral("121,00"));  // under the credit display
}

TEST_F(TExtractosTest, ATypedCodeIsExpandedAndOneWithoutSubaccountKeepsTheFocus)
{
    TExtractos* w = open(QStringLiteral("5720000000"));
    w->oCuenta->setFocus();
    w->oCuenta->selectAll();
    // "43.1" expands to 4300000001, an existing subaccount: its title shows and the Tab moves
    // focus on.
    QTest::keyClicks(w->oCuenta, QStringLiteral("43.1"));
    key(Qt::Key_Tab);
    EXPECT_EQ(w->oCuenta->GetValue().toText(), QStringLiteral("4300000001"));
    EXPECT_EQ(w->oTitulo->text(), QStringLiteral("Cliente Peña"));
    EXPECT_NE(QApplication::focusWidget(), w->oCuenta);

    w->oCuenta->setFocus();
    w->oCuenta->selectAll();
    // "44.9" expands to 4400000009, which has no title, and focus stays in the code field.
    QTest::keyClicks(w->oCuenta, QStringLiteral("44.9"));
    key(Qt::Key_Tab);
    EXPECT_EQ(w->oCuenta->GetValue().toText(), QStringLiteral("4400000009"));
    EXPECT_TRUE(w->oTitulo->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w->oCuenta);
}

TEST_F(TExtractosTest, EditingALineWritesItsTickAndRefusesAnUnknown347Mark)
{
    TExtractos* w = open(QStringLiteral("6000000000"));
    ASSERT_TRUE(w->oLineas->isGridFocused());
    w->oLineas->setEditValue(TExtractos::colPunteo, Value(QStringLiteral("B")));
    w->oLineas->setEditValue(TExtractos::col347, Value(QStringLiteral("X")));
    // An unknown 347 mark fails the whole save (result 0): not even the valid tick reaches Diario.
    EXPECT_EQ(w->oLineas->OnSave(*w->oLineas, 0).toInt(), 0);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Punteo FROM Diario WHERE Cuenta='6000000000'")), QStringLiteral(" "));
    w->oLineas->setEditValue(TExtractos::col347, Value(QStringLiteral("5")));
    // Once the mark is "5", the save writes the tick B, and the account's Ctrl347 reads "S".
    EXPECT_EQ(w->oLineas->OnSave(*w->oLineas, 0).toInt(), 1);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Punteo FROM Diario WHERE Cuenta='6000000000'")), QStringLiteral("B"));
    EXPECT_EQ(mark347("6000000000"), QStringLiteral("S"));
    EXPECT_EQ(w->oLineas->cellValue(1, TExtractos::colPunteo).toText(), QStringLiteral("B"));
}

TEST_F(TExtractosTest, KeysThreeAndFiveFlipTheMarkOnlyWithWriteAccess)
{
    TExtractos* w = open(QStringLiteral("6000000000"));
    ASSERT_TRUE(w->oLineas->isGridFocused());
    // With the grid focused, key 3 sets Ctrl347 to "S" and the cell to 1; key 5 clears the mark
    // again.
    key(Qt::Key_3);
    EXPECT_EQ(mark347("6000000000"), QStringLiteral("S"));
    EXPECT_EQ(w->oLineas->cellValue(1, TExtractos::col347).toInt(), 1);
    key(Qt::Key_5);
    EXPECT_EQ(mark347("6000000000"), QStringLiteral(" "));
    w->Close();
    settle();

    // On a read-only company the grid cannot edit, and key 3 leaves the mark blank. Write access
    // is restored before the check.
    company->setReadOnly(true);
    TExtractos* readOnly = open(QStringLiteral("6000000000"));
    EXPECT_FALSE(readOnly->oLineas->lCanEdit);
    key(Qt::Key_3);
    company->setReadOnly(false);
    EXPECT_EQ(mark347("6000000000"), QStringLiteral(" "));
}

TEST_F(TExtractosTest, EscapeGoesToTheCodeThenClosesAndF4OpensTheEntry)
{
    TExtractos* w = open(QStringLiteral("6000000000"));
    // F4 opens the journal as the last tab, on entry 000002 of the current line.
    key(Qt::Key_F4);
    auto* journal = dynamic_cast<TDiario*>(tabs->pages().last());
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->oAsiento->GetValue().toText(), QStringLiteral("000002"));
    journal->Close();
    settle();

    w->oLineas->setFocus();
    settle();
    // The first Escape moves focus from the grid to the code field. The second closes the window,
    // which leaves no tabs because the journal was already closed.
    key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), w->oCuenta);
    key(Qt::Key_Escape);
    EXPECT_EQ(tabs->count(), 0);
}

TEST_F(TExtractosTest, TheListingOfAnEmptyStatementOpensTheStatementsDialog)
{
    TExtractos* w = open(QStringLiteral("6210000000"));
    EXPECT_EQ(w->oLineas->nLen(), 0);
    bool shown = false;
    // The handler is registered before `Listado` runs the dialog; it checks the title and rejects
    // the dialog so the test does not wait on it.
    whenModal<TLstExtracto>([&](TLstExtracto& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Listado de extractos"));
        dialog.reject();
    });
    w->Listado();
    EXPECT_TRUE(shown);
}

TEST_F(TExtractosTest, TheJournalAndTheSubaccountListOpenTheStatementOnTheirRow)
{
    // Registers the openers that the journal and the subaccount list use; `openStatement` then
    // adds a statement tab.
    registerReportFeatures();
    openStatement(*company, QStringLiteral("5720000000"), day(3, 1));
    settle();
    auto* w = dynamic_cast<TExtractos*>(tabs->pages().last());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->oCuenta->GetValue().toText(), QStringLiteral("5720000000"));
    EXPECT_EQ(w->oDesdeFecha->GetDate(), day(3, 1));
    // 100000 cents is the 1.000,00 held before March 1.
    EXPECT_EQ(w->statement().saldoAnterior(), cents(100000));
}

TEST_F(TExtractosTest, TheDialogOffersTheSecondCompanyOnlyWithTwoCompanies)
{
    {
        // The third argument gives the ledger form: its own title, a start at the company's first
        // day, and no second company to offer.
        TLstExtracto alone(nullptr, company, true);
        EXPECT_EQ(alone.windowTitle(), QStringLiteral("Libro de mayor"));
        EXPECT_FALSE(alone.oDosEmpresas->isEnabled());
        EXPECT_EQ(alone.options().second, nullptr);
        EXPECT_EQ(alone.options().from, company->firstDay());
        EXPECT_TRUE(alone.options().ledger);
    }
    ASSERT_NE(openSecondCompany(QStringLiteral("ABC")), nullptr);
    TLstExtracto dialog(nullptr, company);
    EXPECT_TRUE(dialog.oDosEmpresas->isEnabled());
    EXPECT_FALSE(dialog.oEmpresa2->isEnabled());
    // The second-company field is enabled only once the box is checked.
    dialog.oDosEmpresas->setChecked(true);
    EXPECT_TRUE(dialog.oEmpresa2->isEnabled());
    ASSERT_NE(dialog.options().second, nullptr);
    EXPECT_EQ(dialog.options().second->code(), QStringLiteral("ABC"));
    dialog.oDesdeCuenta->SetValue(Value(QStringLiteral("43.1")));
    // Leaving the from-account field expands "43.1" to 4300000001.
    dialog.DeCuentaExit(*dialog.oDesdeCuenta);
    EXPECT_EQ(dialog.options().fromAccount, QStringLiteral("4300000001"));
}

}  // namespace
}  // namespace lodrix::test
