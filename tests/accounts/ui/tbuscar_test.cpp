/*
 * Exercises the lookup dialog TBuscar against a company database filled with SQL. The dialog is
 * built either directly, with subaccountDialog copying a LookupDef into its fields before
 * Initialize, or through the BUSCA* entry points, with test::whenModal acting on the modal window.
 * The tests cover the thousand-row limit and the remembered show-all choice, the 500 ms typing
 * delay, sorting by header, returning the chosen row's field to the edit, keys passed between grid
 * and search text, button enabling and reporting of SQL failures. The remembered show-all flag
 * outlives each dialog, so the fixture clears it around every test.
 */
#include "accounts/ui/lookups.h"
#include "accounts/ui/tbuscar.h"
#include "companyfixture.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "grid/teditbrowse.h"
#include "platform/sqldataset.h"
#include "whenmodal.h"
#include "sqlerrorstop.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>

using namespace lodrix;

namespace {

class LookupDialogTest : public test::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // Cleared before and after each test so that a show-all choice remembered by one test
        // cannot change what the next one lists.
        setLookupShowAllRemembered(false);
    }
    void TearDown() override
    {
        setLookupShowAllRemembered(false);
        CompanyFixture::TearDown();
    }

    void addSubaccounts(int rows)
    {
        // A recursive CTE yields i from 1 to rows, and printf pads i to eight digits after "43",
        // so i=7 gives code 4300000007 with title "Cliente 7".
        db().Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<?) "
                                    "INSERT INTO Subcuentas(Codigo,Titulo) "
                                    "SELECT printf('43%08d', i), 'Cliente ' || i FROM n"),
                     {Value(rows)});
    }
    void addSome()
    {
        // Three subaccounts, two beginning with 43 and one with 572, whose titles sort in a
        // different order from their codes.
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,RazonSocial,NIF) VALUES"
                                    "('4300000001','Zapatos Peña','','B1'),('4300000002','Almacenes Ruiz','','B2'),"
                                    "('5720000001','Banco Norte','','')"));
    }

    // A dialog set up as BUSCAR sets it up for the subaccounts, not shown.
    std::unique_ptr<TBuscar> subaccountDialog(bool showAll = true)
    {
        auto dialog = std::make_unique<TBuscar>(&form);
        const LookupDef& def = subcuentasLookup();
        dialog->oEdit = &edit;
        dialog->oEmpresa = company;
        dialog->cTable = def.table;
        dialog->cField = def.keyField;
        dialog->cRetField = def.returnField;
        dialog->aColumns = def.columns;
        dialog->aHeaders = def.headers;
        dialog->cOrder = def.order;
        dialog->lShowAll = showAll;
        dialog->Initialize();
        return dialog;
    }

    // Reads the field from every loaded row in dataset order, and gives an empty list when the
    // dialog holds no dataset (rows() is null).
    static QStringList listed(const TBuscar& dialog, const QString& field = QStringLiteral("Codigo"))
    {
        QStringList values;
        if (SqliteDataset* rows = dialog.rows())
            for (int i = 0; i < rows->RecCount(); ++i)
                values << rows->rowAt(i).value(rows->FieldPos(field)).toText();
        return values;
    }

    static void key(QWidget* target, int code, const QString& text = {})
    {
        // sendEvent delivers the event synchronously, so its effect is visible on return; the
        // optional text carries the character for printable keys.
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    }

    QWidget form;
    // A text edit of width 10 with a mask for ten-digit subaccount codes; it receives the chosen
    // value.
    TEditBtn edit{&form, QStringLiteral("@K ##########"), Value::Type::Text, 10};
};

}  // namespace

TEST_F(LookupDialogTest, UpToAThousandRowsAreListedAtOnceBeyondThatTheShowAllBoxDecides)
{
    // Exactly 1000 rows is still within the limit: all are loaded, the show-all box stays hidden
    // and OK is usable.
    addSubaccounts(1000);
    test::whenModal<TBuscar>([](TBuscar& d) {
        EXPECT_EQ(d.rows()->RecCount(), 1000);
        EXPECT_TRUE(d.oBrowse->nLen() == 1000);
        EXPECT_TRUE(d.oShowAll->isHidden());
        EXPECT_TRUE(d.oOk->isEnabled());
    });
    // No row is confirmed in the dialog, so the lookup returns false.
    EXPECT_FALSE(BUSCASUBCUENTA(edit));

    // One more row, 1001 in all, passes the limit: the dialog opens with no dataset and OK
    // disabled until show all is ticked.
    db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo) VALUES('4300001001','Cliente 1001')"));
    test::whenModal<TBuscar>([](TBuscar& d) {
        EXPECT_EQ(d.rows(), nullptr);
        EXPECT_EQ(d.oBrowse->nLen(), 0);
        EXPECT_FALSE(d.oShowAll->isHidden());
        EXPECT_FALSE(d.oShowAll->isChecked());
        EXPECT_FALSE(d.oOk->isEnabled());
        d.oShowAll->click();
        ASSERT_NE(d.rows(), nullptr);
        EXPECT_EQ(d.rows()->RecCount(), 1001);
    });
    EXPECT_FALSE(BUSCASUBCUENTA(edit));
    // The ticked box is remembered after the dialog closes, and the next lookup opens already
    // ticked with every row loaded.
    EXPECT_TRUE(lookupShowAllRemembered());

    test::whenModal<TBuscar>([](TBuscar& d) {
        EXPECT_TRUE(d.oShowAll->isChecked());
        ASSERT_NE(d.rows(), nullptr);
        EXPECT_EQ(d.rows()->RecCount(), 1001);
        d.oShowAll->click();  // off again, for the next lookups too
        EXPECT_EQ(d.oBrowse->nLen(), 0);
    });
    EXPECT_FALSE(BUSCASUBCUENTA(edit));
    EXPECT_FALSE(lookupShowAllRemembered());
}

TEST_F(LookupDialogTest, ListsWhatBeginsWithTheTextHalfASecondAfterTheLastKey)
{
    addSome();
    auto dialog = subaccountDialog(false);
    // Each change restarts the single-shot timer, so only the last text is searched once typing
    // stops.
    dialog->oTexto->setText(QStringLiteral("4"));
    dialog->oTexto->setText(QStringLiteral("43"));
    EXPECT_TRUE(dialog->oTimer1->isActive());
    EXPECT_EQ(dialog->oTimer1->interval(), 500);
    EXPECT_TRUE(dialog->oTimer1->isSingleShot());
    EXPECT_EQ(dialog->rows(), nullptr);  // nothing before the tick

    QSignalSpy tick(dialog->oTimer1, &QTimer::timeout);
    ASSERT_TRUE(tick.wait(5000));
    // Codes are matched by prefix, so 5720000001 is left out.
    EXPECT_EQ(listed(*dialog), (QStringList{"4300000001", "4300000002"}));
    EXPECT_TRUE(dialog->oOk->isEnabled());

    dialog->oTexto->setText(QStringLiteral("6"));
    // Buscar is called directly to search without waiting for the timer.
    dialog->Buscar();
    EXPECT_TRUE(listed(*dialog).isEmpty());
    // With no matching row there is nothing to return, so OK is disabled.
    EXPECT_FALSE(dialog->oOk->isEnabled());

    dialog->oTexto->clear();
    dialog->Buscar();
    EXPECT_EQ(dialog->rows(), nullptr);  // an empty text lists nothing unless all are shown
}

TEST_F(LookupDialogTest, AHeaderClickOrdersAndSearchesByThatColumn)
{
    addSome();
    auto dialog = subaccountDialog();
    // At the start the code column carries the ascending sort mark.
    EXPECT_EQ(dialog->oBrowse->column(1)->nSort, bsASCENDING);
    EXPECT_EQ(listed(*dialog), (QStringList{"4300000001", "4300000002", "5720000001"}));

    dialog->oTexto->setText(QStringLiteral("43"));
    // Changing column clears the search text and sorts by title: Almacenes Ruiz, Banco Norte,
    // Zapatos Peña give codes 4300000002, 5720000001, 4300000001.
    dialog->BrowseHeaderClick(2);  // "Título"
    EXPECT_EQ(dialog->cOrder, QStringLiteral("Titulo"));
    EXPECT_EQ(dialog->oBrowse->column(1)->nSort, bsNONE);
    EXPECT_EQ(dialog->oBrowse->column(2)->nSort, bsASCENDING);
    EXPECT_TRUE(dialog->oTexto->text().isEmpty());
    EXPECT_EQ(listed(*dialog), (QStringList{"4300000002", "5720000001", "4300000001"}));

    dialog->oTexto->setText(QStringLiteral("ban"));
    // The search now applies to the title column, and lower-case "ban" finds Banco Norte.
    dialog->Buscar();
    EXPECT_EQ(listed(*dialog), QStringList{"5720000001"});

    dialog->oBrowse->OnClick(*dialog->oBrowse, 0, 0, 2);  // the sort column again: nothing changes
    EXPECT_EQ(dialog->oTexto->text(), QStringLiteral("ban"));
}

TEST_F(LookupDialogTest, TheChosenRowGivesItsReturnedFieldToTheEdit)
{
    addSome();
    test::whenModal<TBuscar>([](TBuscar& d) {
        // One step down from the first row lands on 4300000002.
        d.oBrowse->GoDown();
        d.oOk->click();
    });
    int changes = 0;
    int checks = 0;
    // The first callback counts changes to the edit; the second counts checks and always answers
    // true.
    const LookupEvents events{[&] { ++changes; }, [&] { return ++checks > 0; }};
    EXPECT_TRUE(BUSCASUBCUENTA(edit, nullptr, events));
    EXPECT_EQ(edit.GetValue().toText(), QStringLiteral("4300000002"));
    EXPECT_EQ(changes, 1);
    // Choosing one row ran each callback exactly once.
    EXPECT_EQ(checks, 1);

    db().Execute(QStringLiteral("INSERT INTO Conceptos(Codigo,Descri) VALUES('01','Cobro'),('02','Pago')"));
    TEditBtn conceptEdit(&form, QStringLiteral("@K"), Value::Type::Text, 50);
    test::whenModal<TBuscar>([](TBuscar& d) {
        // The concept lookup is ordered by Descri, and a double click on its last row confirms
        // that row as OK would.
        EXPECT_EQ(d.cOrder, QStringLiteral("Descri"));
        EXPECT_EQ(listed(d, "Descri"), (QStringList{"Cobro", "Pago"}));
        d.oBrowse->GoBottom();
        d.oBrowse->OnDblClick(*d.oBrowse, 0, 2, 1);
    });
    EXPECT_TRUE(BUSCACONCEPTO(conceptEdit));
    EXPECT_EQ(conceptEdit.GetValue().toText(), QStringLiteral("Pago"));  // the text, not the code
}

TEST_F(LookupDialogTest, KeysInTheGridGoBackToTheSearchText)
{
    addSome();
    auto dialog = subaccountDialog();
    dialog->oTexto->setText(QStringLiteral("4"));
    // A printable key pressed in the grid is appended to the search text and restarts the delay
    // timer.
    key(dialog->oBrowse, Qt::Key_3, QStringLiteral("3"));
    EXPECT_EQ(dialog->oTexto->text(), QStringLiteral("43"));
    EXPECT_TRUE(dialog->oTimer1->isActive());

    // Delete empties the text and stops any pending search; with show all on, every row is listed
    // again at once.
    key(dialog->oBrowse, Qt::Key_Delete);
    EXPECT_TRUE(dialog->oTexto->text().isEmpty());
    EXPECT_FALSE(dialog->oTimer1->isActive());
    EXPECT_EQ(listed(*dialog).size(), 3);  // filled again at once

    // Starting from the first row, Down typed in the text field moves the grid to row 2.
    key(dialog->oTexto, Qt::Key_Down);
    EXPECT_EQ(dialog->oBrowse->nRow(), 2);  // the key went on to the grid
}

TEST_F(LookupDialogTest, NewAndEditNeedARecordForm)
{
    test::whenModal<TBuscar>([](TBuscar& d) {
        // Without a record form both buttons are disabled, and the New button never takes focus.
        EXPECT_FALSE(d.oBtnNew->isEnabled());
        EXPECT_FALSE(d.oBtnEdit->isEnabled());
        EXPECT_EQ(d.oBtnNew->focusPolicy(), Qt::NoFocus);
    });
    // Only the button states matter here, so the lookup's result is not checked.
    BUSCAINMUEBLE(edit);  // premises have no record form yet

    test::whenModal<TBuscar>([](TBuscar& d) {
        EXPECT_TRUE(d.oBtnNew->isEnabled());
        EXPECT_TRUE(d.oBtnEdit->isEnabled());
    });
    // The status lookup has a record form, so both buttons are enabled.
    BUSCAESTADO(edit);
}

TEST_F(LookupDialogTest, AReadOnlyFieldOpensNoLookup)
{
    edit.setReadOnly(true);
    EXPECT_FALSE(BUSCASUBCUENTA(edit));  // no modal window: the test would hang otherwise
}

TEST_F(LookupDialogTest, AFailingSearchIsReportedAndLeavesTheListEmpty)
{
    // Routes SQL errors to stop messages that are recorded in prompts, which the test reads
    // afterwards.
    test::SqlErrorAsStopMessage sqlErrors;
    addSome();
    TBuscar broken(&form);
    broken.oEmpresa = company;
    broken.cTable = QStringLiteral("Subcuentas");
    broken.cField = broken.cRetField = QStringLiteral("Codigo");
    broken.aColumns = QStringList{"Codigo", "Titulo"};
    // An unknown column in the filter makes the query fail during Initialize.
    broken.cWhere = QStringLiteral("NoSuchColumn=1");
    broken.cOrder = QStringLiteral("Codigo");
    broken.lShowAll = true;
    broken.Initialize();
    EXPECT_EQ(broken.rows(), nullptr);
    EXPECT_FALSE(broken.oOk->isEnabled());
    // Exactly one message is recorded, and it names the column that made the query fail.
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].contains(QStringLiteral("NoSuchColumn"))) << prompts.messages[0].toStdString();
}
