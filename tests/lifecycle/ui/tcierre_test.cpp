// The year-end window: its eight choices preset from the settings row, the
// run on the second page with its progress lines, and "Terminar" only at
// the end.

#include "bookguard.h"
#include "lifecycle/ui/tcierre.h"

#include "companyfixture.h"
#include "core/companyui.h"
#include "core/errorhandler.h"
#include "core/features.h"
#include "lifecycle/ui/lifecyclefeatures.h"
#include "platform/amount.h"
#include "reports/ui/texistencias.h"
#include "whenmodal.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace lodrix::test {
namespace {

// Adds result, pending, bank and sales subaccounts, names the result and pending accounts in
// Config with every closing field empty, and writes entry 000001: 121.00 debited to the bank and
// credited to sales.
class TCierreTest : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // Stops if the base fixture could not open the company.
        if (HasFatalFailure())
            return;
        db().ExecuteScript(QStringLiteral(
            "INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('1290000000','Resultado','H'),"
            "('5550000000','Pendientes','D'),('5720000000','Banco','D'),('7000000000','Ventas','H');"
            "UPDATE Config SET Perd_Gana='1290000000',PartPend='5550000000',FechaCierre=NULL,AsientoAmort='',"
            "AsientoRegul='',AsientoPYG='',AsientoCierre='',Siguiente=''"));
        line("000001", "000002", "5720000000", 12100, 0);
        line("000001", "000004", "7000000000", 0, 12100);
        // The window reads its presets from the config table, so the table is refreshed after the
        // UPDATE.
        company->configTable()->Refresh();
    }

    // Amounts are in cents (12100 is 121.00), DH is "D" whenever debe is nonzero, and every line
    // is dated 1 March 2024.
    void line(const char* asiento, const char* apunte, const char* cuenta, qint64 debe, qint64 haber)
    {
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Concepto,Debe,Haber) "
                           "VALUES(?,?,?,?,?,'Venta',?,?)"),
            {Value(QDate(2024, 3, 1)), Value(QString::fromLatin1(asiento)), Value(QString::fromLatin1(apunte)),
             Value(QString::fromLatin1(cuenta)), Value(QString::fromLatin1(debe ? "D" : "H")),
             Amount::fromCents(debe).toValue(), Amount::fromCents(haber).toValue()});
    }

    // One character per option, "1" for checked; a fresh window gives "11111111".
    static QString states(const TCierre& w)
    {
        QString s;
        for (int i = 0; i < w.oOpciones->count(); ++i)
            s += w.oOpciones->item(i)->checkState() == Qt::Checked ? u'1' : u'0';
        return s;
    }

    // Only the entries of the closed year: no stock dialog, no next company.
    static void entriesOnly(TCierre& w)
    {
        // Only indices 0, 2 and 3 are checked, so states() gives "10110000".
        for (int i = 0; i < w.oOpciones->count(); ++i)
            w.oOpciones->item(i)->setCheckState(i == 0 || i == 2 || i == 3 ? Qt::Checked : Qt::Unchecked);
    }
};

TEST_F(TCierreTest, ShowsTheEightStepsPresetFromTheSettings)
{
    TCierre window;
    ASSERT_EQ(window.oOpciones->count(), 8);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Proceso de cierre y apertura"));
    EXPECT_EQ(window.oOpciones->item(7)->text(), QStringLiteral("Traspasar facturas de \"criterio de caja\" pendientes"));
    EXPECT_EQ(states(window), QStringLiteral("11111111"));
    EXPECT_EQ(window.oPages1->currentWidget(), window.oPage1);

    // With a closing date and profit-and-loss and closing entries recorded, options 2 and 3 come
    // up unchecked: "11001111".
    db().Execute(QStringLiteral("UPDATE Config SET FechaCierre=?,AsientoPYG='000005',AsientoCierre='000006'"),
                 {Value(QDate(2024, 12, 31))});
    company->configTable()->Refresh();
    TCierre again;
    EXPECT_EQ(states(again), QStringLiteral("11001111"));
}

// Alt+A accepts and Alt+C cancels the first page, as their buttons do.
TEST_F(TCierreTest, AltAndTheInitialPressTheButtonsOfTheFirstPage)
{
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_C}) {
        SCOPED_TRACE(key == Qt::Key_A ? "Alt+A" : "Alt+C");
        TCierre window;
        window.show();
        QApplication::setActiveWindow(&window);
        entriesOnly(window);
        window.oOpciones->setFocus();
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        // The button shows itself pressed a moment before it clicks.
        for (int i = 0; i < 100 && window.oPages1->currentWidget() == window.oPage1 && window.isVisible(); ++i)
            QTest::qWait(20);
        if (key == Qt::Key_A) {
            EXPECT_EQ(window.oPages1->currentWidget(), window.oPage2);
            EXPECT_TRUE(window.oBtnTerminar->isEnabled());
        } else {
            EXPECT_FALSE(window.isVisible());
            // 2 is the result code after cancelling; finishing with Terminar also gives 2.
            EXPECT_EQ(window.result(), 2);
        }
    }
}

TEST_F(TCierreTest, AcceptingRunsTheCheckedStepsWithTheirProgressAndThenOffersTerminar)
{
    TCierre window;
    window.show();
    entriesOnly(window);
    QTest::mouseClick(window.oBtnOk, Qt::LeftButton);
    EXPECT_EQ(window.oPages1->currentWidget(), window.oPage2);
    EXPECT_EQ(window.oTexto->text(), QStringLiteral("Asiento de amortizaciones...\nAsiento de pérdidas y ganancias...\n"
                                                    "Asiento de cierre...\n"));
    EXPECT_TRUE(window.oBtnTerminar->isEnabled());
    // The closing entry's number is saved in Config.
    EXPECT_FALSE(valueOf(QStringLiteral("SELECT AsientoCierre FROM Config")).trimmed().isEmpty());
    EXPECT_EQ(count(QStringLiteral("Diario"), QStringLiteral("Fecha=45657")), 4);  // 31/12/2024: profit and loss, closing
    QTest::mouseClick(window.oBtnTerminar, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), 2);
}

TEST_F(TCierreTest, TheStockStepAsksForTheClosingStockOverTheWindow)
{
    TCierre window;
    window.show();
    // Only option 1, the stock step, is checked.
    for (int i = 0; i < window.oOpciones->count(); ++i)
        window.oOpciones->item(i)->setCheckState(i == 1 ? Qt::Checked : Qt::Unchecked);
    QWidget* parent = nullptr;
    // Rejecting the stock dialog leaves AsientoRegul empty, although the step's progress line is
    // still written.
    whenModal<TExistencias>([&](TExistencias& dialog) {
        parent = dialog.parentWidget();
        dialog.reject();
    });
    // Called directly; the test needs no click.
    window.BtnSeguir1Click();
    EXPECT_EQ(parent, &window);
    EXPECT_EQ(window.oTexto->text(), QStringLiteral("Asiento de regularización de existencias...\n"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT AsientoRegul FROM Config")).trimmed(), QString());
}

TEST_F(TCierreTest, AFailedRemovalStopsTheRun)
{
    {
        // The first run, in its own scope, creates the entries that the second run will have to
        // remove.
        TCierre first;
        entriesOnly(first);
        first.BtnSeguir1Click();
    }
    const QString pyg = valueOf(QStringLiteral("SELECT AsientoPYG FROM Config"));
    const qint64 lines = count(QStringLiteral("Diario"));
    // A TEMP trigger exists only on this connection and aborts every delete on Diario, so redoing
    // the profit-and-loss entry fails at its removal.
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER failing BEFORE DELETE ON Diario BEGIN SELECT RAISE(ABORT,'bloqueado'); END"));
    int errors = 0;
    // Counts the errors and answers Salir; the previous handler is put back right after the run.
    const ErrorHandler previous = setErrorHandler([&](const Error&, bool) {
        ++errors;
        return ErrorChoice::Salir;
    });
    TCierre window;
    window.oOpciones->item(2)->setCheckState(Qt::Checked);
    window.BtnSeguir1Click();
    setErrorHandler(previous);
    EXPECT_EQ(errors, 1);
    // Nothing is deleted or written, the recorded entry number stays, Terminar is still offered
    // and the step prints no line.
    EXPECT_EQ(count(QStringLiteral("Diario")), lines);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT AsientoPYG FROM Config")), pyg);
    EXPECT_TRUE(window.oBtnTerminar->isEnabled());
    EXPECT_FALSE(window.oTexto->text().contains(QStringLiteral("Asiento de pérdidas y ganancias...")));
}

TEST_F(TCierreTest, IsTheMenusFeature)
{
    registerLifecycleFeatures();
    // The wizard hook is cleared again after registering, as the wizard test does too.
    setCreateCompanyWizard({});
    EXPECT_TRUE(hasFeature(QStringLiteral("TCierre")));
}

// Not a check: with LODRIX_SCREENSHOT naming a PNG file (run under a virtual
// display), the window after a run is written there.
TEST_F(TCierreTest, Screenshot)
{
    // The test is skipped unless the variable names a target.
    const QString target = qEnvironmentVariable("LODRIX_SCREENSHOT");
    if (target.isEmpty())
        GTEST_SKIP();
    TCierre window;
    window.show();
    // The short waits let the window paint before each grab; the two files get suffixes -1.png and
    // -2.png.
    QTest::qWait(100);
    window.grab().save(target + QStringLiteral("-1.png"));
    entriesOnly(window);
    window.BtnSeguir1Click();
    QTest::qWait(100);
    window.grab().save(target + QStringLiteral("-2.png"));
}

}  // namespace
}  // namespace lodrix::test
