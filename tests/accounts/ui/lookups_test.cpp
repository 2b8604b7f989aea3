/*
 * Tests the F3 lookups for accounts, subaccounts, concepts, states and unbuilt forms on one
 * edit-with-button field. pressF3 sets the typed text, makes the lookup the field's button action
 * and presses it, so the lookup runs the way the field would run it. answerForm registers a modal
 * handler that sets the text of whichever record form opens and then accepts or rejects it. The
 * checks cover which tables get audit rows, short-code expansion, new records on missing codes,
 * numbered concepts, read-only mode, and the New and Edit buttons of the TBuscar dialog.
 */
#include "accounts/ui/accountforms.h"
#include "accounts/ui/cuentas.h"
#include "accounts/ui/fichasubcuentas.h"
#include "accounts/ui/lookups.h"
#include "accounts/ui/tbuscar.h"
#include "accounts/ui/tfichacodigo.h"
#include "companyfixture.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "core/ui/tstdform.h"
#include "grid/teditbrowse.h"
#include "platform/sqldataset.h"
#include "whenmodal.h"

using namespace lodrix;

namespace {

using Lookup = bool (*)(TMaskEdit&, TEMPRESA*, const LookupEvents&);

// Answers a record form with a new text: a code table's description, or an
// account's or subaccount's title.
void answerForm(const QString& text, bool ok = true)
{
    // The form's type picks the field: code tables take the description, accounts and subaccounts
    // the title. Any other form is closed unchanged.
    test::whenModal<TStdForm>([text, ok](TStdForm& form) {
        if (auto* code = dynamic_cast<TFichaCodigo*>(&form))
            code->oDescri->SetValue(Value(text));
        else if (auto* account = dynamic_cast<TFichaCuentas*>(&form))
            account->oTitulo->SetValue(Value(text));
        else if (auto* subaccount = dynamic_cast<TFichaSubcuentas*>(&form))
            subaccount->oTitulo->SetValue(Value(text));
        ok ? form.accept() : form.reject();
    });
}

class LookupsTest : public test::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        registerAccountForms();
        db().Execute(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES('430','Clientes','D')"));
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo) VALUES('4300000001','Cliente uno')"));
        db().Execute(QStringLiteral("INSERT INTO Conceptos(Codigo,Descri) VALUES('01','Cobro'),('02','Pago')"));
        db().Execute(QStringLiteral("INSERT INTO Estados(Codigo,Descri) VALUES('01','Pendiente'),('02','Cobrado')"));
        // Seeding may leave audit rows, so they are cleared for counts to start at zero.
        db().Execute(QStringLiteral("DELETE FROM RegistroDatos"));
    }

    // F3 on the field: the lookup starts as the field's button does.
    bool pressF3(Lookup lookup, const QString& typed)
    {
        edit.SetValue(Value(typed));
        bool answer = false;
        // The action writes into answer by reference, and Press runs it before pressF3 returns the
        // result.
        edit.bAction = [&] { answer = lookup(edit, nullptr, {}); };
        edit.Press(true);
        return answer;
    }

    QWidget form;
    // The field lives inside form, with an "@K" picture, text type and width 50.
    TEditBtn edit{&form, QStringLiteral("@K"), Value::Type::Text, 50};
};

struct F3Case {
    Lookup lookup;
    const char* table;
    const char* typed;
    const char* field;
    const char* shown;  // what the field shows afterwards
    int auditRows;
};

}  // namespace

TEST_F(LookupsTest, F3SavesTheRecordFormAndAuditsOnlyAccountsAndSubaccounts)
{
    // Accounts and subaccounts each leave one "Upd" audit row, while concepts and states leave
    // none. A concept lookup puts the description "Cambiado" in the field, and the others keep the
    // code.
    const F3Case cases[] = {
        {BUSCACUENTA, "Cuentas", "430", "Titulo", "430", 1},
        {BUSCASUBCUENTA, "Subcuentas", "4300000001", "Titulo", "4300000001", 1},
        {BUSCACONCEPTO, "Conceptos", "Cobro", "Descri", "Cambiado", 0},
        {BUSCAESTADO, "Estados", "01", "Descri", "01", 0},
    };
    for (const F3Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Cleared on every pass so auditRows counts only the current case.
        db().Execute(QStringLiteral("DELETE FROM RegistroDatos"));
        answerForm(QStringLiteral("Cambiado"));
        EXPECT_TRUE(pressF3(c.lookup, QString::fromUtf8(c.typed)));
        EXPECT_EQ(edit.GetValue().toText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(count(c.table, QStringLiteral("%1='Cambiado'").arg(c.field)), 1);
        EXPECT_EQ(count("RegistroDatos"), c.auditRows);
        if (c.auditRows) {
            EXPECT_EQ(valueOf("SELECT Op FROM RegistroDatos"), QStringLiteral("Upd"));
        }
    }
}

TEST_F(LookupsTest, F3ExpandsAShortSubaccountCodeBeforeOpeningItsForm)
{
    answerForm(QStringLiteral("Cambiado"));
    // "430.1" expands to 4300000001, an existing subaccount, so its form edits it and no row is
    // added.
    EXPECT_TRUE(pressF3(BUSCASUBCUENTA, QStringLiteral("430.1")));
    EXPECT_EQ(edit.GetValue().toText(), QStringLiteral("4300000001"));
    EXPECT_EQ(valueOf("SELECT Titulo FROM Subcuentas WHERE Codigo='4300000001'"), QStringLiteral("Cambiado"));
    EXPECT_EQ(count("Subcuentas"), 1);
}

// F3 on a code that names no row opens the new record on that code.
TEST_F(LookupsTest, F3OnAMissingCodeOpensTheNewRecordWithTheCodeTyped)
{
    // Each typed code names no row, so the lookup opens a new record on the expanded code.
    const struct {
        Lookup lookup;
        const char* table;
        const char* typed;
        const char* code;
    } cases[] = {
        {BUSCASUBCUENTA, "Subcuentas", "430.2", "4300000002"},
        {BUSCACUENTA, "Cuentas", "4301", "4301"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        QString shown;
        test::whenModal<TStdForm>([&shown](TStdForm& opened) {
            if (auto* account = dynamic_cast<TFichaCuentas*>(&opened)) {
                // The code is trimmed before it is compared with the expected one.
                shown = account->oCodigo->GetValue().toText().trimmed();
                account->oTitulo->SetValue(Value(QStringLiteral("Nueva")));
            } else if (auto* subaccount = dynamic_cast<TFichaSubcuentas*>(&opened)) {
                shown = subaccount->oCodigo->GetValue().toText().trimmed();
                subaccount->oTitulo->SetValue(Value(QStringLiteral("Nueva")));
            }
            opened.accept();
        });
        EXPECT_TRUE(pressF3(c.lookup, QString::fromUtf8(c.typed)));
        EXPECT_EQ(shown, QString::fromUtf8(c.code));
        EXPECT_EQ(edit.GetValue().toText(), QString::fromUtf8(c.code));
        EXPECT_EQ(valueOf(QStringLiteral("SELECT Titulo FROM %1 WHERE Codigo='%2'").arg(c.table, c.code)), "Nueva");
    }
}

TEST_F(LookupsTest, F3OnAnEmptyConceptCreatesOneNumberedAndShowsItsText)
{
    answerForm(QStringLiteral("Devolución"));
    // An empty concept creates a new one numbered 03 after 01 and 02. The field shows its text and
    // no audit row is written.
    EXPECT_TRUE(pressF3(BUSCACONCEPTO, QString()));
    EXPECT_EQ(edit.GetValue().toText(), QStringLiteral("Devolución"));
    EXPECT_EQ(valueOf("SELECT Codigo FROM Conceptos WHERE Descri='Devolución'"), QStringLiteral("03"));
    EXPECT_EQ(count("RegistroDatos"), 0);

    // When the form is rejected, the lookup answers false and the field keeps what was typed.
    answerForm(QStringLiteral("Otro"), false);
    EXPECT_FALSE(pressF3(BUSCACONCEPTO, QStringLiteral("Pago")));
    EXPECT_EQ(edit.GetValue().toText(), QStringLiteral("Pago"));
}

TEST_F(LookupsTest, AReadOnlyUserSeesTheRecordButF3ChangesNothing)
{
    company->setReadOnly(true);
    // Read-only: the form opens read-only with OK disabled.
    test::whenModal<TStdForm>([](TStdForm& shown) {
        EXPECT_TRUE(shown.lReadonly());
        EXPECT_FALSE(shown.oOk()->isEnabled());
        auto& code = dynamic_cast<TFichaCodigo&>(shown);
        code.oDescri->SetValue(Value(QStringLiteral("Cambiado")));
        shown.accept();  // even an OK that slipped through saves nothing
    });
    // The lookup answers false and Estados keeps "Pendiente".
    EXPECT_FALSE(pressF3(BUSCAESTADO, QStringLiteral("01")));
    EXPECT_EQ(valueOf("SELECT Descri FROM Estados WHERE Codigo='01'"), QStringLiteral("Pendiente"));

    answerForm(QStringLiteral("Cambiado"));
    // A subaccount is not changed either, and no audit row appears.
    EXPECT_FALSE(pressF3(BUSCASUBCUENTA, QStringLiteral("4300000001")));
    EXPECT_EQ(valueOf("SELECT Titulo FROM Subcuentas"), QStringLiteral("Cliente uno"));
    EXPECT_EQ(count("RegistroDatos"), 0);
}

TEST_F(LookupsTest, FormsStillToComeSayTheyAreNotAvailable)
{
    // The property lookup and the property editor both answer false, and each shows the notice
    // once.
    EXPECT_FALSE(pressF3(BUSCAINMUEBLE, QStringLiteral("0001")));
    QString code = QStringLiteral("0001");
    EXPECT_FALSE(EDITINMUEBLE(&form, code));
    EXPECT_EQ(prompts.messages, (QStringList{"Esta opción todavía no está disponible.",
                                             "Esta opción todavía no está disponible."}));
}

TEST_F(LookupsTest, NewInTheConceptLookupGivesTheNewText)
{
    // The record form opened by New is answered from inside the TBuscar handler. The new concept
    // takes 03 and its text goes into the field.
    test::whenModal<TBuscar>([](TBuscar& d) {
        answerForm(QStringLiteral("Anticipo"));
        d.oBtnNew->click();
    });
    EXPECT_TRUE(BUSCACONCEPTO(edit));
    EXPECT_EQ(edit.GetValue().toText(), QStringLiteral("Anticipo"));
    EXPECT_EQ(valueOf("SELECT Codigo FROM Conceptos WHERE Descri='Anticipo'"), QStringLiteral("03"));
}

TEST_F(LookupsTest, EditInTheLookupChangesTheRowAndListsAgain)
{
    test::whenModal<TBuscar>([](TBuscar& d) {
        // Both states are listed, and the list is ordered by text, so "Cobrado" (02) comes first.
        ASSERT_EQ(d.rows()->RecCount(), 2);
        d.oBrowse->GoTop();  // "Cobrado" (02) comes first by text
        answerForm(QStringLiteral("Anulado"));
        d.oBtnEdit->click();
        // After Edit the list is read again, and its first row shows the new description.
        EXPECT_EQ(d.rows()->rowAt(0).value(1).toText(), QStringLiteral("Anulado"));
        d.reject();
    });
    // Rejecting the lookup answers false and leaves the field empty, but the edit made inside it
    // is already saved.
    EXPECT_FALSE(BUSCAESTADO(edit));
    EXPECT_EQ(valueOf("SELECT Descri FROM Estados WHERE Codigo='02'"), QStringLiteral("Anulado"));
    EXPECT_EQ(edit.GetValue().toText(), QString());
}
