/*
 * Drives the asset windows through their widgets: the register TInmovilizado, the form
 * TFichaInmovilizado, the listing dialog TLstInmovilizado and openAssetForm, on the tab fixture. A
 * form that opens modally is handled by the callback given to whenModal. That callback is set
 * before the call that opens the form, such as Append or openAssetForm. Each test then reads the
 * database and the prompter's recorded messages and questions to see what was saved or refused.
 */
#include "accounts/ui/masterrecords.h"
#include "assetfixture.h"
#include "assets/assetaccounts.h"
#include "assets/ui/assetfeatures.h"
#include "assets/ui/lstinmovilizado.h"
#include "assets/ui/tfichainmovilizado.h"
#include "assets/ui/tinmovilizado.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "grid/teditbrowse.h"
#include "journal/ui/assetformopener.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tnewfolder.h"
#include "tabsfixture.h"
#include "whenmodal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace lodrix::test {
namespace {

Amount cents(qint64 value)
{
    return Amount::fromCents(value);
}

class AssetWindowsTest : public WithTabs<AssetFixture> {
protected:
    // Types a new asset under "213": 10,000.00 over 4 years from 1 July 2020.
    static void fillNewAsset(TFichaInmovilizado& form)
    {
        // Each value is followed by the handler the form runs when that field is left. That
        // handler numbers the short code, proposes the other subaccounts and titles, and
        // recomputes the schedule, as the first test checks.
        form.oCtaInmovilizado->SetValue(Value(QStringLiteral("213")));
        EXPECT_TRUE(form.CtaExit(*form.oCtaInmovilizado));
        form.oTituloInmovilizado->SetValue(Value(QStringLiteral("Torno CNC")));
        form.oTituloInmovilizado->textEdited({});
        form.TituloExit();
        form.oTituloGasto->SetValue(Value(QStringLiteral("Amortización del inmovilizado material")));
        form.oFechaAdquisicion->SetDate(QDate(2020, 7, 1));
        form.FechaAdquisicionExit();
        form.oValorAdquisicion->SetValue(Value(10000.0));
        form.ValorAdquisicionExit();
        form.oPeriodo->setValue(4);
    }
};

// After fillNewAsset, "213" has become 2130000005 and the other subaccounts are proposed.
// 10,000.00 from 1 July 2020 over 4 years gives five rows, first 1,256.83 and last 1,243.17. Their
// footer sum and Pendiente equal the value, and OK is enabled. Tab from the acquisition value
// moves to the second page, and Backtab from the initial value returns.
TEST_F(AssetWindowsTest, NewAssetIsNumberedProposedComputedAndSavedWithItsSubaccounts)
{
    TInmovilizado* window = INMOVILIZADO(company);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("Inmovilizado"));
    EXPECT_EQ(window->oLineas->nColumns(), 5);
    whenModal<TFichaInmovilizado>([](TFichaInmovilizado& form) {
        // OK starts disabled on the empty new form.
        EXPECT_FALSE(form.oOk()->isEnabled());
        fillNewAsset(form);
        EXPECT_EQ(form.oCtaInmovilizado->GetValue().toText(), QStringLiteral("2130000005"));
        EXPECT_EQ(form.oCtaAmortizacion->GetValue().toText(), QStringLiteral("2813000005"));
        EXPECT_EQ(form.oCtaGasto->GetValue().toText(), QStringLiteral("6810000000"));
        EXPECT_EQ(form.oTituloAmortizacion->GetValue().toText(), QStringLiteral("Amort. acum. Torno CNC"));
        EXPECT_EQ(form.oDescripcion->GetValue().toText(), QStringLiteral("Torno CNC"));
        EXPECT_EQ(form.oFechaInicio->GetDate(), QDate(2020, 7, 1));
        ASSERT_EQ(form.schedule().size(), 5);
        EXPECT_EQ(form.schedule()[0].cuota, cents(125683));
        EXPECT_EQ(form.schedule()[4].cuota, cents(124317));
        EXPECT_EQ(form.oTabla->column(2)->cFooter.toNumber(), 10000.0);
        EXPECT_EQ(form.oPendiente->GetValue().toNumber(), 10000.0);
        EXPECT_TRUE(form.oOk()->isEnabled());
        // A depreciation subaccount of the user's choice stays at "Aceptar".
        form.oCtaAmortizacion->SetValue(Value(QStringLiteral("2819000005")));
        EXPECT_TRUE(form.CtaExit(*form.oCtaAmortizacion));
        form.oTituloAmortizacion->SetValue(Value(QStringLiteral("Amort. acum. Torno CNC")));
        form.oFolder->setCurrentIndex(0);
        QTest::keyClick(form.oValorAdquisicion, Qt::Key_Tab);
        EXPECT_EQ(form.oFolder->currentIndex(), 1);
        QTest::keyClick(form.oValorInicial, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(form.oFolder->currentIndex(), 0);
        form.oOk()->click();
    });
    // Append opens the new-asset form, which the callback above fills and accepts.
    window->oLineas->Append();
    // The three subaccounts are created as D, H, D, using the typed 2819000005 instead of the
    // proposed 2813000005.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Codigo||Tipo,' ') FROM (SELECT * FROM Subcuentas WHERE "
                                     "Codigo IN ('2130000005','2819000005','6810000000') ORDER BY Codigo)")),
              QStringLiteral("2130000005D 2819000005H 6810000000D"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT CtaAmortizacion FROM Inmovilizado")), QStringLiteral("2819000005"));
    EXPECT_EQ(count(QStringLiteral("Amortizaciones"), QStringLiteral("CtaInmovilizado='2130000005'")), 5);
    EXPECT_EQ(window->oTable->RecCount(), 1);

    // A second asset on the same subaccount is refused in the field.
    whenModal<TFichaInmovilizado>([](TFichaInmovilizado& form) {
        form.oCtaInmovilizado->SetValue(Value(QStringLiteral("2130000005")));
        EXPECT_FALSE(form.CtaExit(*form.oCtaInmovilizado));
    });
    // The form closes without OK, so the first prompter message is the duplicate warning and the
    // count stays at one.
    window->oLineas->Append();
    EXPECT_EQ(prompts.messages.value(0), kAssetAlreadyExists);
    EXPECT_EQ(count(QStringLiteral("Inmovilizado")), 1);
}

// GoTo(2) selects the second row, index 1 in aData. A quota of 2,400.00 there makes the sum
// 9,900.00 and disables OK; 2,500.00 restores 10,000.00 and enables it. processEvents lets the
// updates queued by OnSaved run before each check. With an empty code openAssetForm opens a new
// form, and it returns false since the form closes without OK.
TEST_F(AssetWindowsTest, AQuotaChangedByHandDisablesAceptarUntilTheSumBalances)
{
    whenModal<TFichaInmovilizado>([](TFichaInmovilizado& form) {
        fillNewAsset(form);
        ASSERT_TRUE(form.oOk()->isEnabled());
        form.oTabla->GoTo(2);
        form.oTabla->aData()[1].cells()[1] = Value(2400.0);
        form.oTabla->OnSaved(*form.oTabla, 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(form.schedule()[1].cuota, cents(240000));
        EXPECT_FALSE(form.oOk()->isEnabled());
        form.oTabla->aData()[1].cells()[1] = Value(2500.0);
        form.oTabla->OnSaved(*form.oTabla, 0);
        QCoreApplication::processEvents();
        EXPECT_TRUE(form.oOk()->isEnabled());
    });
    EXPECT_FALSE(openAssetForm(*company, QString(), nullptr));
}

// A subaccount with no asset opens a new record on it. The depreciation subaccount 2816000001 is
// proposed from group 216. openAssetForm returns false, since nothing is accepted.
TEST_F(AssetWindowsTest, TheInvoiceFormOpensANewAssetOnItsSubaccount)
{
    whenModal<TFichaInmovilizado>([](TFichaInmovilizado& form) {
        EXPECT_TRUE(form.lNewRecord());
        EXPECT_EQ(form.oCtaInmovilizado->GetValue().toText(), QStringLiteral("2160000001"));
        EXPECT_EQ(form.oDescripcion->GetValue().toText(), QStringLiteral("Subcuenta 2160000001"));
        EXPECT_EQ(form.oCtaAmortizacion->GetValue().toText(), QStringLiteral("2816000001"));
        EXPECT_EQ(form.oCtaGasto->GetValue().toText(), QStringLiteral("6810000000"));
    });
    EXPECT_FALSE(openAssetForm(*company, QStringLiteral("2160000001"), nullptr));
}

// The stored asset has two posted rows, 5,500.00 in all, and two open rows of 2,250.00. The form
// locks the asset code and shows that sum as Acumulado. One period is bounced back to 4, since a
// single row cannot hold both posted rows. 14,000.00 leaves 8,500.00, or 4,250.00 each for rows 3
// and 4. After OK, kPostedRowsKept is shown and Pendiente is 8,500.00.
TEST_F(AssetWindowsTest, PostedRowsStayWhenTheInitialValueChangesAndCannotBeDropped)
{
    Schedule schedule = *CalcularTabla({cents(1000000), {}, 4, QDate(2021, 1, 1)});
    schedule[0] = {QDate(2021, 12, 31), cents(300000), cents(300000), QStringLiteral("000012"), QStringLiteral("000004")};
    schedule[1] = {QDate(2022, 12, 31), cents(250000), cents(250000), QStringLiteral("000015"), QStringLiteral("000006")};
    schedule[2].cuota = schedule[3].cuota = cents(225000);
    addAsset(QStringLiteral("2130000001"), QStringLiteral("Nave"), QDate(2021, 1, 1), schedule);
    addSubaccount(QStringLiteral("2813000001"), QStringLiteral("Amort. acum. Nave"), QStringLiteral("H"));
    addSubaccount(QStringLiteral("6810000000"), QStringLiteral("Amortización"));
    // Brings the asset row in line with the schedule: both subaccounts, four periods from
    // acquisition, and 10,000.00 in both values.
    db().Execute(QStringLiteral("UPDATE Inmovilizado SET CtaAmortizacion='2813000001',CtaGasto='6810000000',"
                                "Periodo=4,FechaInicio=FechaAdquisicion,ValorInicial=10000,ValorAdquisicion=10000"));
    whenModal<TFichaInmovilizado>([&](TFichaInmovilizado& form) {
        EXPECT_FALSE(form.oCtaInmovilizado->isEnabled());
        EXPECT_EQ(form.oAcumulado->GetValue().toNumber(), 5500.0);
        form.oPeriodo->setValue(1);
        EXPECT_EQ(form.oPeriodo->value(), 4);
        form.oValorInicial->SetValue(Value(14000.0));
        form.EditExit();
        ASSERT_EQ(form.schedule().size(), 4);
        EXPECT_EQ(form.schedule()[0], schedule[0]);
        EXPECT_EQ(form.schedule()[1], schedule[1]);
        EXPECT_EQ(form.schedule()[2].cuota, cents(425000));
        EXPECT_EQ(form.schedule()[3].cuota, cents(425000));
        EXPECT_EQ(form.oTituloGasto->GetValue().toText(), QStringLiteral("Amortización"));
        EXPECT_TRUE(form.oOk()->isEnabled());
        form.oOk()->click();
    });
    EXPECT_TRUE(openAssetForm(*company, QStringLiteral("2130000001"), nullptr));
    EXPECT_EQ(prompts.messages.value(0), kPostedRowsKept);
    const Schedule stored = loadSchedule(db(), QStringLiteral("2130000001"));
    EXPECT_EQ(stored[0], schedule[0]);
    EXPECT_EQ(stored[3].cuota, cents(425000));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Acumulado||' '||Pendiente FROM Inmovilizado")), QStringLiteral("5500 8500"));
}

// Searching from 2130000002 lands on 2130000004, and the filter "ARIO" matches Armario, so case is
// ignored. Clicking column 3 sorts it ascending and clears column 1's sort. After a click on
// column 2, typing "p" jumps to Prensa. Deleting asks for confirmation, then removes Prensa and
// its three schedule rows but keeps its subaccount.
TEST_F(AssetWindowsTest, RegisterSearchesSortsAndDeletesWithTheSchedule)
{
    addAsset(QStringLiteral("2130000001"), QStringLiteral("Prensa"), QDate(2021, 2, 1),
             *CalcularTabla({cents(90000), {}, 3, QDate(2021, 1, 1)}));
    addAsset(QStringLiteral("2160000001"), QStringLiteral("Armario"), QDate(2020, 5, 1));
    addAsset(QStringLiteral("2130000004"), QStringLiteral("Banco de trabajo"), QDate(2019, 9, 1));
    TInmovilizado* window = INMOVILIZADO(company);
    ASSERT_NE(window, nullptr);
    window->oDeCodigo->SetValue(Value(QStringLiteral("2130000002")));
    window->BtnBuscarClick();
    EXPECT_EQ(window->oTable->FieldGet(QStringLiteral("CtaInmovilizado")).toText(), QStringLiteral("2130000004"));
    window->oDeCodigo->SetValue(Value(QString()));
    window->oTituloInclude->SetValue(Value(QStringLiteral("ARIO")));
    window->BtnBuscarClick();
    EXPECT_EQ(window->oTable->FieldGet(QStringLiteral("Descripcion")).toText(), QStringLiteral("Armario"));

    window->BrowseClick(3);
    EXPECT_EQ(window->oTable->FieldGet(QStringLiteral("Descripcion")).toText(), QStringLiteral("Armario"));
    EXPECT_EQ(window->oLineas->column(3)->nSort, bsASCENDING);
    EXPECT_EQ(window->oLineas->column(1)->nSort, bsNONE);
    window->BrowseClick(2);
    window->BrowseChar(u'p');
    EXPECT_EQ(window->oTable->FieldGet(QStringLiteral("Descripcion")).toText(), QStringLiteral("Prensa"));

    window->oLineas->Delete();
    EXPECT_EQ(prompts.questions.value(0), QStringLiteral("¿Desea eliminar este registro?"));
    EXPECT_EQ(count(QStringLiteral("Inmovilizado")), 2);
    EXPECT_EQ(count(QStringLiteral("Amortizaciones")), 0);
    EXPECT_EQ(count(QStringLiteral("Subcuentas"), QStringLiteral("Codigo='2130000001'")), 1);
}

// For a read-only company the register cannot delete, so Borrar asks nothing and removes nothing.
// The form opens read-only with OK disabled, so openAssetForm returns false.
TEST_F(AssetWindowsTest, AReadOnlyUserDeletesNothingAndOnlyLooksAtTheForm)
{
    addAsset(QStringLiteral("2130000001"), QStringLiteral("Prensa"), QDate(2021, 2, 1),
             *CalcularTabla({cents(90000), {}, 3, QDate(2021, 1, 1)}));
    company->setReadOnly(true);
    TInmovilizado* window = INMOVILIZADO(company);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->oLineas->lCanDelete);
    window->Borrar();  // the task pane's "Eliminar el registro"
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_EQ(count(QStringLiteral("Inmovilizado")), 1);
    EXPECT_EQ(count(QStringLiteral("Amortizaciones")), 3);
    whenModal<TFichaInmovilizado>([](TFichaInmovilizado& form) {
        EXPECT_TRUE(form.lReadonly());
        EXPECT_FALSE(form.oOk()->isEnabled());
    });
    EXPECT_FALSE(openAssetForm(*company, QStringLiteral("2130000001"), nullptr));
}

// The defaults cover 2000000000 to 2299999999, in code order, without the schedule. On accept,
// "213.1" has its dot filled with zeros to ten digits, giving 2130000001. The box turns
// withSchedule on, and order index 2 is AcquisitionDate.
TEST_F(AssetWindowsTest, ListingDialogCoversGroups20To22AndGathersTheOptions)
{
    TLstInmovilizado dialog(nullptr, company);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Listado de inmovilizado"));
    AssetListingOptions chosen = dialog.options();
    EXPECT_EQ(chosen.from, QStringLiteral("2000000000"));
    EXPECT_EQ(chosen.to, QStringLiteral("2299999999"));
    EXPECT_FALSE(chosen.withSchedule);
    EXPECT_EQ(chosen.order, AssetOrder::Code);
    dialog.oCuadro->setChecked(true);
    dialog.oOrden->setCurrentIndex(2);
    dialog.oHasta->SetValue(Value(QStringLiteral("213.1")));
    dialog.accept();
    EXPECT_EQ(dialog.oHasta->GetValue().toText(), QStringLiteral("2130000001"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    chosen = dialog.options();
    EXPECT_EQ(chosen.to, QStringLiteral("2130000001"));
    EXPECT_TRUE(chosen.withSchedule);
    EXPECT_EQ(chosen.order, AssetOrder::AcquisitionDate);
}

}  // namespace
}  // namespace lodrix::test
