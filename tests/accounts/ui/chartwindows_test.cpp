/*
 * Tests the chart-of-accounts and subaccounts list windows against a company seeded with four
 * accounts and three subaccounts. It covers title search with "next", header-click ordering with
 * typed-character jumps, refusal to delete a subaccount that has journal lines, expansion of short
 * codes such as "430.2", and the transfer dialog's check of its target. The fixture installs a tab
 * folder as the main folder so the windows open in it. It deletes the folder and runs deferred
 * deletes before the company is torn down.
 */
#include "bookguard.h"
#include "accounts/ui/cuentas.h"
#include "accounts/ui/subcuentas.h"
#include "companyfixture.h"
#include "core/ui/tcontrols.h"
#include "grid/teditbrowse.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tnewfolder.h"
#include "platform/sqldataset.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace lodrix;

namespace {

class ChartWindowsTest : public test::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        setMainFolder(tabs);
        // Diario is emptied so that only journal rows a test writes count as movements.
        test::writeFixtureRows(db(), QStringLiteral("DELETE FROM Diario"));
        db().Execute(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES('430','Clientes','D'),"
                                    "('4300','Clientes euros','D'),('572','Bancos','D'),('700','Ventas','H')"));
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('4300000001','Cliente uno','D'),"
                                    "('4300000002','Cliente dos','D'),('5720000001','Banco','D')"));
    }
    void TearDown() override
    {
        setMainFolder(nullptr);
        // Deleting the folder takes its windows with it, and flushing DeferredDelete runs any
        // pending deleteLater before the database goes away.
        delete tabs;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CompanyFixture::TearDown();
    }
    // Code of the record the window's table is currently on.
    static QString current(const TChartList& w) { return w.oTable->FieldGet("Codigo").toText(); }

    TNewFolder* tabs = new TNewFolder;
};

}  // namespace

TEST_F(ChartWindowsTest, TheAccountsListSearchesInItsOrder)
{
    TCuentas* w = CUENTAS();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->oLineas->nColumns(), 3);
    EXPECT_EQ(w->oLineas->column(1)->cPicture, "@K 999999");
    EXPECT_FALSE(w->oBtnSiguiente->isEnabled());

    // A search for "clientes" matches "Clientes" (430) and then "Clientes euros" (4300) in code
    // order.
    w->oTituloBegin->SetValue(Value("clientes"));
    w->BtnBuscarClick();
    EXPECT_EQ(current(*w), "430");
    EXPECT_TRUE(w->oBtnSiguiente->isEnabled());
    w->BtnSiguienteClick();
    EXPECT_EQ(current(*w), "4300");
    // A third Siguiente finds nothing more: it stays on 4300, disables the button and shows one
    // message.
    w->BtnSiguienteClick();
    EXPECT_EQ(current(*w), "4300");
    EXPECT_FALSE(w->oBtnSiguiente->isEnabled());
    EXPECT_EQ(prompts.messages, QStringList{"No se han encontrado más registros."});

    // A search with no match leaves the table on the record it was on.
    w->oTituloBegin->SetValue(Value("Nada"));
    w->BtnBuscarClick();
    EXPECT_EQ(current(*w), "4300");
    EXPECT_EQ(prompts.messages.last(), "No se ha encontrado ningún registro.");
}

TEST_F(ChartWindowsTest, HeaderClicksOrderByTitleKeepingTheRowAndCharactersPosition)
{
    TCuentas* w = CUENTAS();
    w->oTable->GoTo(4);  // 700 Ventas
    // Clicking the title column sorts by it ascending, clears the code column's sort and keeps the
    // current record, 700.
    w->BrowseClick(2);
    EXPECT_EQ(w->sortColumn(), 2);
    EXPECT_EQ(w->oLineas->column(2)->nSort, bsASCENDING);
    EXPECT_EQ(w->oLineas->column(1)->nSort, bsNONE);
    EXPECT_EQ(current(*w), "700");
    // 'c' jumps to the first title at or after it, "Clientes", which is 430.
    EXPECT_TRUE(w->BrowseChar(u'c'));
    EXPECT_EQ(current(*w), "430");
    w->BrowseClick(3);  // the nature column does not sort
    EXPECT_EQ(w->sortColumn(), 2);
    EXPECT_FALSE(w->BrowseChar(QChar(u'~')));
}

TEST_F(ChartWindowsTest, TheSubaccountsWindowRefusesToDeleteAUsedSubaccount)
{
    TSubcuentas* w = SUBCUENTAS(company);
    ASSERT_NE(w, nullptr);
    // A journal line on 4300000001 makes that subaccount used.
    test::writeFixtureRows(
        db(), QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta) VALUES(45352,'000001','000002',"
                             "'4300000001')"));
    w->oLineas->GoTop();
    // Borrar answers nil on refusal. The next row, 4300000002, has no movements and is deleted,
    // which leaves two subaccounts.
    EXPECT_TRUE(w->Borrar(w->oLineas).isNil());
    EXPECT_EQ(prompts.messages, QStringList{"¡No se puede eliminar esta subcuenta porque tiene movimientos!"});
    w->oLineas->GoDown();
    EXPECT_TRUE(w->Borrar(w->oLineas).toBool());
    EXPECT_EQ(count("Subcuentas"), 2);
}

TEST_F(ChartWindowsTest, TheSearchCodesOfSubaccountsAreExpanded)
{
    TSubcuentas* w = SUBCUENTAS(company);
    // An empty code is accepted as it is.
    w->oDeCodigo->SetValue(Value(""));
    EXPECT_TRUE(w->DeCodigoExit(*w->oDeCodigo));
    // "430.2" is padded with zeros between the prefix and the suffix to ten digits: 4300000002.
    w->oDeCodigo->SetValue(Value("430.2"));
    EXPECT_TRUE(w->DeCodigoExit(*w->oDeCodigo));
    EXPECT_EQ(w->oDeCodigo->GetValue().toText(), "4300000002");
}

TEST_F(ChartWindowsTest, TheTransferTargetMustBeInTheList)
{
    TSubcuentas* w = SUBCUENTAS(company);
    TTraspaso dialog(*w);
    // OK stays disabled until the code names a subaccount in the list, and 4300000009 does not.
    EXPECT_FALSE(dialog.oOk->isEnabled());
    dialog.oCodigo->SetValue(Value("4300000009"));
    dialog.ValidTraspasar();
    EXPECT_FALSE(dialog.oOk->isEnabled());
    // "572.1" expands to 5720000001, which the title "Banco" confirms.
    dialog.oCodigo->SetValue(Value("572.1"));
    EXPECT_TRUE(dialog.ValidTraspasar());  // expanded, and the focus goes on
    EXPECT_EQ(dialog.target(), "5720000001");
    EXPECT_EQ(dialog.oTitulo->text(), "Banco");
    EXPECT_TRUE(dialog.oOk->isEnabled());
}
