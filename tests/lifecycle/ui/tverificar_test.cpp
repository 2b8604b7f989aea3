// The verification window: its three pages and their captions, the right
// that enables the corrections, the main window kept disabled while the
// non-modal window runs, the cancel, and each finding's record opened by
// its reference's letter (test doubles in place of the forms).

#include "bookguard.h"
#include "askingopener.h"
#include "lifecycle/ui/tverificar.h"

#include "core/tsqlitedatasource.h"
#include "core/ui/programwindows.h"
#include "verifyfixture.h"
#include "whenmodal.h"

#include "accounts/charts/pgc2008.h"
#include "core/empresas.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include <sqlite3.h>

namespace lodrix::test {
namespace {

// Runs each verification window against the fixture's company, with a plain widget standing in as
// the main window and the record-opening forms swapped for test doubles per test.
class TVerificarTest : public VerifyFixture {
protected:
    void SetUp() override
    {
        VerifyFixture::SetUp();
        main.setGeometry(100, 100, 900, 700);
        // Windows that need the main window, whether to parent to it or to disable it, find this
        // widget.
        OPRINCIPAL() = &main;
        // The forms table is global, so saving it here and restoring it in TearDown keeps one
        // test's doubles from reaching the next.
        saved = verifyRecordForms();
    }
    void TearDown() override
    {
        verifyRecordForms() = saved;
        // This is cleared before the fixture tears down, since main is destroyed along with this
        // object.
        OPRINCIPAL() = nullptr;
        VerifyFixture::TearDown();
    }

    // An anomaly of every reference letter, each reported when corrected.
    void anomaliesOfEveryKind()
    {
        // Removing account 430 gives the first finding, and with corrections on, the account is
        // created again.
        db().Execute(QStringLiteral("DELETE FROM Cuentas WHERE Codigo='430'"));
        // The first line posts to subaccount 5720000009, which is absent from the chart, and that
        // gives the subaccount finding.
        line(day(4, 2), "000004", "000002", "5720000009", 5000, 0);
        line(day(4, 2), "000004", "000004", "5720000000", 0, 5000);
        test::writeFixtureRows(db(),
                               QStringLiteral("UPDATE Diario SET Haber=90 WHERE Asiento='000002' AND Apunte='000004'"));
        test::writeFixtureRows(db(), QStringLiteral("UPDATE LibroIva SET Iva1=200"));
    }

    // The second page's label holds the running log of the checks followed by the final verdict.
    static QString shown(const TVerificar& w) { return w.oLabel2->text(); }

    // Its geometry, set in SetUp, is what a window is moved against when it moves aside.
    QWidget main;
    VerifyRecordForms saved;
    test::AskingOpener opener;
};

TEST_F(TVerificarTest, ACleanCompanyEndsWithCerrar)
{
    // With a null parent the window stands alone, and the caption checks run before it is shown.
    TVerificar w(nullptr, company);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Verificar"));
    EXPECT_EQ(w.oPages1->currentWidget(), w.oPage1);
    EXPECT_TRUE(w.oLabel1->text().startsWith(QStringLiteral("Este proceso comprueba el estado del Plan Contable")));
    EXPECT_EQ(w.oCorregir->text(), QStringLiteral("Corregir errores automáticamente"));
    EXPECT_FALSE(w.oCorregir->isChecked());
    EXPECT_TRUE(w.oCorregir->isEnabled());
    EXPECT_EQ(w.oBtnContinuar->text(), QStringLiteral("Continuar"));
    EXPECT_EQ(w.oBtnCancel1->text(), QStringLiteral("Cancelar"));

    w.show();
    w.oBtnContinuar->click();
    EXPECT_EQ(w.oPages1->currentWidget(), w.oPage2);
    // Each check adds its line as it starts, and a blank line then separates the verdict.
    EXPECT_EQ(shown(w), QStringLiteral("Comprobando la base de datos...\nComprobando Plan Contable...\n"
                                       "Comprobando Subcuentas...\nComprobando Diario...\n"
                                       "Comprobando Libro de IVA...\n\nTodo es correcto."));
    EXPECT_EQ(w.oBtnCancel2->text(), QStringLiteral("Cerrar"));
    EXPECT_FALSE(w.lSeguir);
    w.oBtnCancel2->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), 2);
}

TEST_F(TVerificarTest, FindingsAreShownOnThethirdPageWithTheirReferences)
{
    anomaliesOfEveryKind();
    TVerificar w(nullptr, company);
    // With corrections on, each finding is reported as corrected, for example the account as "no
    // existía y ha sido creada".
    w.oCorregir->setChecked(true);
    w.show();
    w.oBtnContinuar->click();
    EXPECT_TRUE(shown(w).endsWith(QStringLiteral("\n\nSe han detectado errores.")));
    EXPECT_EQ(w.oBtnCancel2->text(), QStringLiteral("Ver errores"));
    w.oBtnCancel2->click();
    ASSERT_EQ(w.oPages1->currentWidget(), w.oPage3);
    EXPECT_FALSE(w.oErrores->rootIsDecorated());
    EXPECT_EQ(w.oErrores->selectionBehavior(), QAbstractItemView::SelectRows);
    // There is one finding per anomaly from anomaliesOfEveryKind, in the order the checks run:
    // chart, subaccounts, journal, VAT book.
    ASSERT_EQ(w.oErrores->topLevelItemCount(), 4);
    EXPECT_EQ(w.oErrores->topLevelItem(0)->text(0), QStringLiteral("La cuenta 430 no existía y ha sido creada"));
    EXPECT_EQ(w.oBtnClose->text(), QStringLiteral("Cerrar"));
    EXPECT_EQ(w.oBtnPrint->text(), QStringLiteral("&Imprimir"));
    EXPECT_EQ(w.oBtnVer->text(), QStringLiteral("Ver &registro"));
    // The first finding carries a reference, so the record button is enabled for it.
    EXPECT_TRUE(w.oBtnVer->isEnabled());
}

TEST_F(TVerificarTest, WithoutTheRightTheBoxIsDisabled)
{
    company->setReadOnly(true);
    TVerificar w(nullptr, company);
    EXPECT_FALSE(w.oCorregir->isEnabled());
    EXPECT_FALSE(w.oCorregir->isChecked());
}

TEST_F(TVerificarTest, FindingsWithoutReferenceDoNotOpen)
{
    // Without corrections the missing account is only reported, and that finding carries no record
    // to open.
    db().Execute(QStringLiteral("DELETE FROM Cuentas WHERE Codigo='430'"));
    int opened = 0;
    // Counts every call of the account-form double, which must stay at zero.
    verifyRecordForms().account = [&](QWidget*, TEMPRESA&, const QString&) { ++opened; };
    TVerificar w(nullptr, company);
    w.show();
    w.oBtnContinuar->click();
    w.oBtnCancel2->click();
    ASSERT_EQ(w.oErrores->topLevelItemCount(), 1);
    w.oErrores->setCurrentItem(w.oErrores->topLevelItem(0));
    EXPECT_FALSE(w.oBtnVer->isEnabled());
    // A double click on a finding without a reference is ignored: no form opens, and lMove keeps
    // its true value, so the window is not moved aside.
    w.ErroresDblClick(w.oErrores->topLevelItem(0));
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(w.lMove);
}

TEST_F(TVerificarTest, EachReferenceOpensItsRecordAndTheFirstMovesTheWindowAside)
{
    anomaliesOfEveryKind();
    QStringList opened;
    // Each double logs the form and key it was asked to open, so the list below checks both at
    // once.
    verifyRecordForms().account = [&](QWidget* parent, TEMPRESA& c, const QString& code) {
        opened << QStringLiteral("cuenta ") + code;
        EXPECT_EQ(&c, company);
        EXPECT_NE(parent, nullptr);
    };
    verifyRecordForms().subaccount = [&](QWidget*, TEMPRESA&, const QString& code) { opened << QStringLiteral("subcuenta ") + code; };
    verifyRecordForms().entry = [&](TEMPRESA&, const QDate& fecha, const QString& asiento) {
        opened << QStringLiteral("asiento ") + fecha.toString(QStringLiteral("dd/MM/yyyy")) + u' ' + asiento;
    };
    verifyRecordForms().invoice = [&](QWidget*, TEMPRESA&, const QString& tipo, const QDate& fecha, const QString& numDoc) {
        opened << QStringLiteral("factura ") + tipo + u' ' + fecha.toString(QStringLiteral("dd/MM/yyyy")) + u' ' + numDoc;
    };
    // The window is parented to main so that the first opening can move it relative to main.
    TVerificar w(&main, company);
    w.oCorregir->setChecked(true);
    w.show();
    w.oBtnContinuar->click();
    w.oBtnCancel2->click();
    ASSERT_EQ(w.oErrores->topLevelItemCount(), 4);
    w.oErrores->setCurrentItem(w.oErrores->topLevelItem(0));
    // The first record opened, here through the button, clears lMove and moves the window aside.
    w.oBtnVer->click();
    EXPECT_FALSE(w.lMove);
    // Moved aside means the window's bottom-right frame corner sits 8 pixels in from main's
    // bottom-right corner in each direction.
    EXPECT_EQ(w.frameGeometry().bottomRight(), main.frameGeometry().bottomRight() - QPoint(8, 8));
    // The remaining three findings are opened by double click, and only the first opening moved
    // the window.
    for (int i = 1; i < 4; ++i)
        w.ErroresDblClick(w.oErrores->topLevelItem(i));
    // Each finding opens the form of its kind with its key: the account code, the subaccount code,
    // the entry's date and number, or the invoice's type, date and document.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("cuenta 430"), QStringLiteral("subcuenta 5720000009"),
                                   QStringLiteral("asiento 05/03/2024 000002"), QStringLiteral("factura R 28/02/2024 F-12")}));
}

TEST_F(TVerificarTest, AClosedCompanysRecordsNoLongerOpen)
{
    anomaliesOfEveryKind();
    int opened = 0;
    verifyRecordForms().subaccount = [&](QWidget*, TEMPRESA&, const QString&) { ++opened; };
    TVerificar w(nullptr, company);
    w.oCorregir->setChecked(true);
    w.show();
    w.oBtnContinuar->click();
    w.oBtnCancel2->click();
    // With no company open, a double click on the subaccount finding must not reach the form, even
    // though the window still lists the finding.
    closeAllCompanies();
    w.ErroresDblClick(w.oErrores->topLevelItem(1));
    EXPECT_EQ(opened, 0);
}

TEST_F(TVerificarTest, TheMainWindowStaysDisabledUntilTheFindingsAreShown)
{
    anomaliesOfEveryKind();
    main.show();
    // showVerification parents the window to main, which is why findChild can find it.
    showVerification(company);
    auto* w = main.findChild<TVerificar*>();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isModal());
    // The run has not started yet, but main is already disabled while the options page shows.
    EXPECT_FALSE(main.isEnabled());
    EXPECT_TRUE(w->isEnabled());
    w->oBtnContinuar->click();
    EXPECT_FALSE(main.isEnabled());
    w->oBtnCancel2->click();
    // Showing the findings gives main back, even though the window stays open.
    EXPECT_TRUE(main.isEnabled());
    QPointer<TVerificar> first = w;
    // Closing deletes the window later, and flushing the deferred deletes below turns the QPointer
    // null now.
    w->oBtnClose->click();
    EXPECT_TRUE(main.isEnabled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    // Closed from the options page, the main window comes back too.
    showVerification(company);
    QPointer<TVerificar> again = main.findChild<TVerificar*>();
    ASSERT_FALSE(again.isNull());
    EXPECT_FALSE(main.isEnabled());
    again->oBtnCancel1->click();
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(TVerificarTest, CancellingMidRunShowsTheFindingsSoFar)
{
    db().Execute(QStringLiteral("DELETE FROM Cuentas WHERE Codigo='430'"));
    // Adds 198 subaccounts, 4300000002 to 4300000199, so the subaccount check runs long enough to
    // turn the event loop mid-run.
    for (int i = 2; i < 200; ++i)
        subaccount(QStringLiteral("43000%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("D"));
    TVerificar w(nullptr, company);
    w.show();
    // The first turn of the event loop inside the run presses "Cancelar".
    QTimer::singleShot(0, &w, [&] {
        EXPECT_TRUE(w.running());
        w.oBtnCancel2->click();
    });
    // The click returns only when the run ends, and by then the timer has cancelled it.
    w.oBtnContinuar->click();
    EXPECT_FALSE(w.running());
    EXPECT_TRUE(shown(w).contains(QStringLiteral("\n\nEl proceso ha sido interrumpido.\n")));
    EXPECT_TRUE(shown(w).endsWith(QStringLiteral("Se han detectado errores.")));
    // The run was cancelled during the subaccounts, so the journal check never started.
    EXPECT_FALSE(shown(w).contains(QStringLiteral("Comprobando Diario")));
    w.oBtnCancel2->click();
    ASSERT_EQ(w.oErrores->topLevelItemCount(), 1);
    // Only the finding made before the cancel is kept.
    EXPECT_EQ(w.oErrores->topLevelItem(0)->text(0), QStringLiteral("No existe la cuenta 430"));
}

TEST_F(TVerificarTest, ARunThatFailsHalfWayListsWhatItFoundAndWroteAndNamesTheError)
{
    anomaliesOfEveryKind();
    // The journal's check of its invoices fails on the missing table, after
    // the chart's and the journal's corrections have been written.
    test::writeFixtureRows(db(), QStringLiteral("DROP TABLE LibroIva"));
    TVerificar w(nullptr, company);
    w.oCorregir->setChecked(true);
    w.show();
    w.oBtnContinuar->click();
    EXPECT_TRUE(shown(w).contains(QStringLiteral("\n\nEl proceso ha sido interrumpido.\n")));
    EXPECT_TRUE(shown(w).contains(QStringLiteral("\nError: no such table: LibroIva\n"))) << shown(w).toStdString();
    EXPECT_FALSE(shown(w).contains(QStringLiteral("Todo es correcto.")));
    EXPECT_TRUE(shown(w).endsWith(QStringLiteral("Se han detectado errores.")));
    EXPECT_EQ(w.oBtnCancel2->text(), QStringLiteral("Ver errores"));
    w.oBtnCancel2->click();
    QStringList items;
    for (int i = 0; i < w.oErrores->topLevelItemCount(); ++i)
        items << w.oErrores->topLevelItem(i)->text(0);
    // The failure itself becomes the last finding, after the three corrections already made.
    EXPECT_EQ(items, (QStringList{QStringLiteral("La cuenta 430 no existía y ha sido creada"),
                                  QStringLiteral("La subcuenta 5720000009 no existía y ha sido creada"),
                                  QStringLiteral("El asiento 05/03/2024 000002 estaba descuadrado y ha sido corregido "
                                                 "con un apunte provisional a la subcuenta 5550000000"),
                                  QStringLiteral("La verificación no ha podido terminar: no such table: LibroIva")}));
    EXPECT_EQ(db().QueryValue(QStringLiteral("SELECT count(*) FROM Cuentas WHERE Codigo='430'")).toInt(), 1)
        << "what was written stays written";
}

TEST_F(TVerificarTest, DamageStopsTheRunNamedAndTheAcceptedRecoveryRebuildsTheCompany)
{
    const QString code = QStringLiteral("V01");  // plain, so that one page can be damaged by hand
    ASSERT_TRUE(createTestCompany(code, QStringLiteral("Dañada"), 2024, QStringLiteral("S")));
    qint64 root = 0;
    qint64 pageSize = 0;
    {
        TSQLITEDATASOURCE raw;
        ASSERT_TRUE(raw.CONNECT(companyFile(code)));
        // SQLite numbers pages from 1, so the table's root page starts at (root-1)*pageSize bytes;
        // for example, root 3 with 4096-byte pages starts at byte 8192.
        root = raw.QueryValue(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='Conceptos'")).toInt();
        pageSize = raw.QueryValue(QStringLiteral("PRAGMA page_size")).toInt();
    }
    QByteArray bytes = readBytes(companyFile(code));
    // Overwriting the first 8 bytes of that page, where its header begins, makes reads of
    // Conceptos fail as corrupt.
    bytes.replace((root - 1) * pageSize, 8, QByteArray(8, '\xA5'));
    ASSERT_TRUE(writeBytes(companyFile(code), bytes));

    // Opening the damaged file still succeeds, but only read-only.
    EMPABRIR(code);
    ASSERT_NE(OEMPRE(), nullptr);
    ASSERT_EQ(OEMPRE()->code(), code);
    EXPECT_TRUE(OEMPRE()->readOnly());
    // Questions from the opening are dropped so that only the one raised by the run is checked.
    prompts.questions.clear();
    auto* w = new TVerificar(&main, OEMPRE());
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TVerificar> window(w);
    w->show();
    w->oBtnContinuar->click();  // the recovery accepted
    const QString reason = damageReason(SQLITE_CORRUPT) + QStringLiteral(" (la tabla Conceptos)");
    // The question names the damage and the table where it was found.
    EXPECT_EQ(prompts.questions, QStringList{companyDamagedText(code, reason)});
    // Two turns of the event loop let the work queued by the accepted recovery run before the
    // checks.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    ASSERT_NE(OEMPRE(), nullptr);
    EXPECT_EQ(OEMPRE()->code(), code);
    EXPECT_TRUE(OEMPRE()->opened());
    EXPECT_FALSE(OEMPRE()->readOnly()) << "the rebuilt file is sound";
    // The damaged file is kept aside under a name containing -dañada-, matching
    // ContaV01-dañada-*.db exactly once.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("Conta") + code + QStringLiteral("-dañada-*.db")}, QDir::Files).size(), 1);
}

// A recovery loses the settings row, or the page of the chart: the rebuilt
// company is verified at once, with corrections, its name asked first when
// it has none.
TEST_F(TVerificarTest, AfterARecoveryTheRebuiltCompanyIsVerifiedAtOnceAndWhatItLostIsRestored)
{
    // Each case damages one table's root page: with Config the settings row and its name are lost,
    // and with Cuentas the chart is lost.
    const struct {
        const char* code;
        const char* damaged;
        const char* finding;
    } cases[] = {
        {"V02", "Config", "La configuración de la empresa no tenía nombre y se le ha dado el nombre Recuperada"},
        {"V03", "Cuentas", "La cuenta 100 no existía y ha sido creada"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damaged);
        const QString code = QString::fromLatin1(c.code);
        ASSERT_TRUE(createTestCompany(code, QStringLiteral("Perdida"), 2024, QStringLiteral("S")));
        qint64 pageSize = 0;
        qint64 root = 0;
        {
            TSQLITEDATASOURCE raw;
            ASSERT_TRUE(raw.CONNECT(companyFile(code)));
            // The 2008 plan flag is set before the damage, and the restored chart is checked at
            // the end against every row of PGC2008(true).
            raw.Execute(QStringLiteral("UPDATE Config SET PGC2008='S'"));
            root = raw.QueryValue(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name=?"), {},
                                  {Value(QString::fromLatin1(c.damaged))})
                       .toInt();
            pageSize = raw.QueryValue(QStringLiteral("PRAGMA page_size")).toInt();
        }
        QByteArray bytes = readBytes(companyFile(code));
        bytes.replace((root - 1) * pageSize, 8, QByteArray(8, '\xA5'));
        ASSERT_TRUE(writeBytes(companyFile(code), bytes));

        // With this hook set, the rebuilt company goes straight into a verification with
        // corrections on, as checked below.
        setAfterRecovery(verifyAfterRecovery);
        EMPABRIR(code);  // the recovery accepted, at the opening or from "Verificar"
        // If the opening did not recover this company, a Verificar run raises the recovery
        // instead; either way, one verification of the rebuilt company should follow.
        if (OEMPRE() && OEMPRE()->code() == code && !OEMPRE()->recovered()) {
            auto* first = new TVerificar(&main, OEMPRE());
            first->setAttribute(Qt::WA_DeleteOnClose);
            first->show();
            first->oBtnContinuar->click();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
        // The hook is cleared so that it does not fire for later openings.
        setAfterRecovery({});
        ASSERT_NE(OEMPRE(), nullptr);
        ASSERT_EQ(OEMPRE()->code(), code);
        QList<TVerificar*> windows;
        // Only a visible window for the current company counts, not the first window that the run
        // may have left behind.
        for (TVerificar* w : main.findChildren<TVerificar*>())
            if (w->isVisible() && w->oEmpresa == OEMPRE())
                windows << w;
        ASSERT_EQ(windows.size(), 1);
        QPointer<TVerificar> window(windows[0]);
        EXPECT_TRUE(window->oCorregir->isChecked());
        // Answers the name question that comes up when the rebuilt settings have no name.
        whenModal<QInputDialog>([](QInputDialog& ask) {
            ask.setTextValue(QStringLiteral("Recuperada"));
            ask.accept();
        });
        // Allows up to ten turns for the verification to produce its findings, and stops early if
        // the window goes away.
        for (int i = 0; i < 10 && window && window->aError.isEmpty(); ++i)
            QCoreApplication::processEvents();
        ASSERT_FALSE(window.isNull());
        QStringList found;
        for (const VerifyFinding& f : window->aError)
            found << f.text;
        EXPECT_TRUE(found.contains(QString::fromUtf8(c.finding))) << found.join(u'\n').toStdString();
        window->close();
        // The company is closed so that the next case and the checks below open the files afresh.
        ASSERT_TRUE(EMPCERRAR());
    }
    TEMPRESA renamed;
    ASSERT_TRUE(openCompany(renamed, QStringLiteral("V02")));
    EXPECT_EQ(renamed.name(), QStringLiteral("Recuperada"));
    TEMPRESA restored;
    ASSERT_TRUE(openCompany(restored, QStringLiteral("V03")));
    // Every code of the 2008 chart is present exactly once in the restored company.
    for (const ChartRow& row : PGC2008(true))
        EXPECT_EQ(restored.database()
                      ->QueryValue(QStringLiteral("SELECT count(*) FROM Cuentas WHERE Codigo=?"), {}, {Value(row.code)})
                      .toInt(),
                  1)
            << row.code.toStdString();
}

}  // namespace
}  // namespace lodrix::test
