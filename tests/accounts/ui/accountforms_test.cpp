/*
 * Drives the account and subaccount record forms, TFichaCuentas and TFichaSubcuentas, through
 * RecordFormSession against a fixture company. SetUp registers the forms, empties the journal, and
 * adds four accounts and two subaccounts. open looks up a record's rowid by code and opens the
 * named form on it, starting a new record when the code is empty. Tests either set widget values
 * and call CodigoExit, Save or Aceptar directly, or show the window and send real keystrokes. They
 * check the stored row, prompts, Log and RegistroDatos. One test also checks the refusal when
 * another connection changed the row after the form read it.
 */
#include "bookguard.h"
#include "accounts/ui/accountforms.h"
#include "accounts/ui/acummeses.h"
#include "accounts/countries.h"
#include "accounts/ui/cuentas.h"
#include "accounts/ui/fichasubcuentas.h"
#include "accounts/ui/natureradio.h"
#include "companyfixture.h"
#include "core/ui/recordforms.h"
#include "core/sqlerrorhook.h"
#include "core/stdformrecord.h"
#include "core/ui/sqlerror.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "platform/sqldataset.h"
#include "whenmodal.h"
#include "platform/prompter.h"

#include <QScopeGuard>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace lodrix;

namespace {

const FormCaller kAudited{true, QStringLiteral("Codigo")};

class AccountFormsTest : public test::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        registerAccountForms();
        test::writeFixtureRows(db(), QStringLiteral("DELETE FROM Diario"));
        // These parents drive the tests below. 4751 and 475.9 take the nature of 475, which is H.
        // Account 629 is absent, so subaccount 6290 is refused.
        db().Execute(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES('47','Hacienda','H'),"
                                    "('475','Hacienda acreedora','H'),('572','Bancos','D'),('430','Clientes','D')"));
        // 4300000001 is marked for 347 and stores TipoNIF 3 and country FR. The form shows TipoNIF
        // 3 at combo index 2, and a new subaccount saved at index 1 stores 2.
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo,Ctrl347,TipoNIF,Pais) VALUES"
                                    "('5720000001','Banco','D','',1,''),('4300000001','Cliente','D','S',3,'FR')"));
    }

    std::unique_ptr<RecordFormSession> open(const QString& form, const QString& table, const QString& code)
    {
        // An empty or unknown code finds no row and gives the default rowid 0.
        const qint64 rowId =
            db().QueryValue("SELECT rowid FROM " + table + " WHERE Codigo=?", Value(0), {Value(code)}).toInt();
        // An empty code also opens the form on a new record.
        return RecordFormSession::open(form, nullptr, kAudited, *company, table, rowId, code.isEmpty());
    }
    void line(const QString& entry, double debit, double credit, const QString& link = {},
              const QString& mark = QStringLiteral(" "))
    {
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,Debe,Haber,Enlace,Ctrl347) "
                           "VALUES(?,?,?,'4300000001',?,?,?,?)"),
            {Value(QDate(2024, 1, 1)), Value(entry), Value(QStringLiteral("%1").arg(++apunte, 6, 10, QChar(u'0'))),
             Value(debit), Value(credit), Value(link), Value(mark)});
    }
    int apunte = 0;
};

}  // namespace

TEST_F(AccountFormsTest, ACountryCodeOutsideTheListSurvivesASave)
{
    // ZZ is set as the country before the form reads the row.
    db().Execute(QStringLiteral("UPDATE Subcuentas SET Pais='ZZ' WHERE Codigo='5720000001'"));
    auto session = open("TFichaSubcuentas", "Subcuentas", "5720000001");
    ASSERT_TRUE(session);
    auto& form = *dynamic_cast<TFichaSubcuentas*>(session->form());
    form.oTitulo->SetValue(Value(QStringLiteral("Banco central")));
    ASSERT_TRUE(form.Save());
    // Only the title was edited, and the country not found in the list is written back unchanged.
    EXPECT_EQ(db().QueryValue(QStringLiteral("SELECT Pais FROM Subcuentas WHERE Codigo='5720000001'")).toText(),
              QStringLiteral("ZZ"));
}

TEST_F(AccountFormsTest, ANewAccountTakesItsParentsNatureAndNeedsATitle)
{
    auto session = open("TFichaCuentas", "Cuentas", {});
    ASSERT_TRUE(session);
    auto& form = *dynamic_cast<TFichaCuentas*>(session->form());
    // OK starts disabled because a new account has no title yet.
    EXPECT_FALSE(form.oOk()->isEnabled());
    EXPECT_TRUE(form.oTipo->debe()->isChecked());

    form.oCodigo->SetValue(Value("47512"));
    // The 5-digit code is refused with a message.
    EXPECT_FALSE(form.CodigoExit());
    EXPECT_EQ(prompts.messages, QStringList{"El código de cuenta no puede tener 5 dígitos."});

    form.oCodigo->SetValue(Value("4751"));
    EXPECT_TRUE(form.CodigoExit());
    // 4751 takes H from its parent 475.
    EXPECT_TRUE(form.oTipo->haber()->isChecked());
    form.oTipo->setNature("D");  // the user may change it
    // Leaving the code again keeps the nature the user picked rather than resetting it to the
    // parent's.
    EXPECT_TRUE(form.CodigoExit());
    EXPECT_TRUE(form.oTipo->debe()->isChecked());

    // A title of blanks alone keeps OK disabled.
    form.oTitulo->SetValue(Value("   "));
    EXPECT_FALSE(form.oOk()->isEnabled());
    form.oTitulo->SetValue(Value("Retenciones"));
    EXPECT_TRUE(form.oOk()->isEnabled());
    ASSERT_TRUE(showOutcome(form.Aceptar()));
    EXPECT_EQ(valueOf("SELECT Titulo||'/'||Tipo FROM Cuentas WHERE Codigo='4751'"), "Retenciones/D");
    EXPECT_EQ(count("Log", "Info='Save cuenta 4751'"), 1);
    // A new account writes one log line and one audit row with Op 'New'.
    EXPECT_EQ(count("RegistroDatos", "Op='New' AND Registro='4751'"), 1);
}

TEST_F(AccountFormsTest, AnExistingAccountKeepsItsCode)
{
    auto session = open("TFichaCuentas", "Cuentas", "475");
    auto& form = *dynamic_cast<TFichaCuentas*>(session->form());
    EXPECT_FALSE(form.oCodigo->isEnabled());
    EXPECT_TRUE(form.oTipo->haber()->isChecked());
    EXPECT_EQ(form.oTitulo->GetValue().toText(), "Hacienda acreedora");
}

TEST_F(AccountFormsTest, ANewSubaccountIsExpandedTakesTheNatureAndNeverAsksAbout347)
{
    auto session = open("TFichaSubcuentas", "Subcuentas", {});
    auto& form = *dynamic_cast<TFichaSubcuentas*>(session->form());
    // The default country is the ES entry of GETPAISES. The 347 tab, index 1, is disabled until
    // the 347 box is checked.
    EXPECT_EQ(form.oPais->currentText(), GETPAISES()[GETPAISES("ES") - 1]);
    EXPECT_FALSE(form.oFolder->isTabEnabled(1));
    form.oCodigo->SetValue(Value("475.9"));
    EXPECT_TRUE(form.CodigoExit());
    // "475.9" becomes "475" + "000000" + "9": the digits before the dot, zeros, then the digits
    // after, ten characters in all.
    EXPECT_EQ(form.oCodigo->GetValue().toText(), "4750000009");
    EXPECT_TRUE(form.oTipo->haber()->isChecked());
    form.oTitulo->SetValue(Value("Hacienda IRPF"));
    form.oCtrl347->setChecked(true);
    EXPECT_TRUE(form.oFolder->isTabEnabled(1));
    form.oTipoNIF->setCurrentIndex(1);
    form.oObservaciones->setPlainText(QStringLiteral("Pagar antes del 20"));
    form.oAvisar->setChecked(true);
    ASSERT_TRUE(showOutcome(form.Aceptar()));
    EXPECT_TRUE(prompts.questions.isEmpty());
    // The concatenation reads H (nature), S (347 mark), 2 (TipoNIF from index 1), ES (country), S
    // (notice flag), then the remarks.
    EXPECT_EQ(valueOf("SELECT Tipo||Ctrl347||TipoNIF||Pais||Avisar||Observaciones FROM Subcuentas "
                      "WHERE Codigo='4750000009'"),
              "HS2ESSPagar antes del 20");
    EXPECT_EQ(valueOf("SELECT Titulo FROM Subcuentas WHERE Codigo='4750000009'"), "Hacienda IRPF");
}

TEST_F(AccountFormsTest, ANewRecordFormTakesTypingInItsCode)
{
    const struct {
        const char* table;
        std::function<TMaskEdit*(TStdForm&)> code;
    } forms[] = {{"Cuentas", [](TStdForm& f) { return dynamic_cast<TFichaCuentas&>(f).oCodigo; }},
                 {"Subcuentas", [](TStdForm& f) { return dynamic_cast<TFichaSubcuentas&>(f).oCodigo; }}};
    for (const auto& c : forms) {
        SCOPED_TRACE(c.table);
        // The form name is "TFicha" followed by the table name.
        auto session = open(QStringLiteral("TFicha") + c.table, c.table, {});
        TStdForm& form = *session->form();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QApplication::setActiveWindow(&form);
        // Typing goes to the widget that has focus when the new form opens, which must be the code
        // field.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, "430");
        // trimmed() ignores any padding the field adds around the typed text.
        EXPECT_EQ(c.code(form)->GetValue().toText().trimmed(), "430");
        form.close();
    }
}

TEST_F(AccountFormsTest, AltAOpensTheMonthlyBalances)
{
    auto session = open("TFichaSubcuentas", "Subcuentas", "4300000001");
    TStdForm& form = *session->form();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    bool opened = false;
    // The handler rejects the monthly-balances dialog as soon as it is shown, so the key click
    // below returns instead of blocking.
    test::whenModal<TAcumMeses>([&opened](TAcumMeses& monthly) {
        opened = true;
        monthly.reject();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(opened);
    form.close();
}

TEST_F(AccountFormsTest, SubaccountCodeMessages)
{
    auto session = open("TFichaSubcuentas", "Subcuentas", {});
    auto& form = *dynamic_cast<TFichaSubcuentas*>(session->form());
    // "572.1" expands to 5720000001, which SetUp already created, and 6290 has no account 629. The
    // messages must come in that order.
    form.oCodigo->SetValue(Value("572.1"));
    EXPECT_FALSE(form.CodigoExit());
    form.oCodigo->SetValue(Value("6290"));
    EXPECT_FALSE(form.CodigoExit());
    EXPECT_EQ(prompts.messages, (QStringList{"Ese código ya existe! Por favor, utilice otro código",
                                             "La cuenta 629 no existe en el plan contable"}));
}

TEST_F(AccountFormsTest, LoadingShowsTheStoredFiscalDataAndTheBalances)
{
    db().Execute(QStringLiteral("UPDATE Subcuentas SET Tipo='D' WHERE Codigo='4300000001'"));
    // The line in entry 000000 counts as the opening figure, and the other two count as the
    // accumulated figures.
    line("000000", 1000.00, 0);
    line("000001", 200.00, 0);
    line("000002", 0, 50.00);
    auto session = open("TFichaSubcuentas", "Subcuentas", "4300000001");
    auto& form = *dynamic_cast<TFichaSubcuentas*>(session->form());
    EXPECT_FALSE(form.oCodigo->isEnabled());
    EXPECT_EQ(form.oTipoNIF->currentIndex(), 2);
    EXPECT_TRUE(form.oPais->currentText().startsWith("FR"));
    EXPECT_TRUE(form.oFolder->isTabEnabled(1));
    // FormShow is what fills the balance fields.
    form.FormShow();
    const TMaskEdit* figures[] = {form.oDebeIni,  form.oHaberIni,    form.oSaldoIni,     form.oDebeAcu,    form.oHaberAcu,
                                  form.oSaldoAcu, form.oDebeActual, form.oHaberActual, form.oSaldoActual};
    // Opening: 1000 debit, 0 credit, balance 1000. Accumulated: 200 - 50 = 150. Current adds both:
    // 1200 debit, 50 credit, balance 1150.
    const double expected[] = {1000, 0, 1000, 200, 50, 150, 1200, 50, 1150};
    for (int i = 0; i < 9; ++i)
        EXPECT_DOUBLE_EQ(figures[i]->GetValue().toNumber(), expected[i]) << i;
}

TEST_F(AccountFormsTest, ChangingThe347MarkOfAnExistingSubaccountAsksAboutItsLines)
{
    // Both lines start marked "S", and the subaccount itself is marked 'S' in SetUp.
    line("000001", 121.00, 0, "I R", "S");
    line("000002", 0, 30.00, {}, "S");
    {
        auto session = open("TFichaSubcuentas", "Subcuentas", "4300000001");
        auto& form = *dynamic_cast<TFichaSubcuentas*>(session->form());
        form.oCtrl347->setChecked(false);
        // With "no", the subaccount is saved but its lines keep their marks.
        prompts.answers.enqueue(1);  // no: the lines stay
        ASSERT_TRUE(showOutcome(form.Aceptar()));
        EXPECT_EQ(count("Diario", "Ctrl347='S'"), 2);
    }
    // The first save cleared the subaccount's own mark, so it is set again to make the second
    // change a real change.
    db().Execute(QStringLiteral("UPDATE Subcuentas SET Ctrl347='S'"));
    {
        auto session = open("TFichaSubcuentas", "Subcuentas", "4300000001");
        auto& form = *dynamic_cast<TFichaSubcuentas*>(session->form());
        form.oCtrl347->setChecked(false);
        // No answer is queued, and this time both lines lose their mark.
        ASSERT_TRUE(showOutcome(form.Aceptar()));  // yes
        EXPECT_EQ(count("Diario", "Ctrl347='S'"), 0);
        EXPECT_EQ(valueOf("SELECT Ctrl347 FROM Subcuentas WHERE Codigo='4300000001'"), "");
    }
    // The same question was asked on each of the two saves.
    EXPECT_EQ(prompts.questions,
              QStringList(2, "Ha cambiado la marca de control para el modelo 347.\r\n\r\n¿Desea actualizar también "
                             "los apuntes de esta subcuenta?"));
}

TEST_F(AccountFormsTest, AReadOnlyUserSeesTheSubaccountWithoutChangingIt)
{
    // The company is set read-only before the form opens, so the form loads in read-only mode.
    company->setReadOnly(true);
    auto session = open("TFichaSubcuentas", "Subcuentas", "4300000001");
    auto& form = *dynamic_cast<TFichaSubcuentas*>(session->form());
    EXPECT_TRUE(form.oTitulo->isReadOnly());
    EXPECT_FALSE(form.oCtrl347->isEnabled());
    EXPECT_FALSE(form.oPais->isEnabled());
    EXPECT_FALSE(form.oOk()->isEnabled());
    // Aceptar reports no success for a read-only user.
    EXPECT_FALSE(showOutcome(form.Aceptar()));
}

// The subaccount form of this workstation shows 5720000001 while another
// workstation changes it, deletes it, or deletes it and adds 5720000002 on
// its row id: "Aceptar" writes nothing, says why, and the form keeps what
// was typed.
TEST_F(AccountFormsTest, ASubaccountChangedElsewhereSinceItWasReadIsNotWrittenOver)
{
    TSQLITEDATASOURCE other;
    ASSERT_TRUE(other.CONNECT(db().CDATABASE()));
    setSqlErrorWindow(&SQLERROR);
    // The error window is switched back on every exit from the test.
    const auto reset = qScopeGuard([] { setSqlErrorWindow({}); });
    const struct {
        const char* name;
        const char* meanwhile;
    } cases[] = {
        {"changed", "UPDATE Subcuentas SET Domicilio='Calle Mayor 1' WHERE Codigo='5720000001'"},
        {"deleted", "DELETE FROM Subcuentas WHERE Codigo='5720000001'"},
        {"deleted and another on its row id",
         "DELETE FROM Subcuentas WHERE Codigo='5720000001'; "
         "INSERT INTO Subcuentas(rowid,Codigo,Titulo,Tipo) SELECT Coalesce(Max(rowid),0)+1,'5720000002','Caja','D' "
         "FROM Subcuentas"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 572 rows are rebuilt before each case, so every case opens the same starting row.
        db().Execute(QStringLiteral("DELETE FROM Subcuentas WHERE Codigo LIKE '572%'"));
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('5720000001','Banco','D')"));
        auto session = open("TFichaSubcuentas", "Subcuentas", "5720000001");
        ASSERT_TRUE(session);
        auto& form = *dynamic_cast<TFichaSubcuentas*>(session->form());
        form.oTitulo->SetValue(Value(QStringLiteral("Banco central")));
        other.ExecuteScript(QString::fromLatin1(c.meanwhile));
        // The snapshot is taken after the other connection's change. Aceptar must leave the table
        // exactly as that connection left it.
        const QString before =
            db().QueryValue(QStringLiteral("SELECT group_concat(Codigo||Titulo||IfNull(Domicilio,'')) FROM Subcuentas"))
                .toText();
        prompts.messages.clear();
        EXPECT_FALSE(showOutcome(form.Aceptar()));
        EXPECT_EQ(db().QueryValue(QStringLiteral("SELECT group_concat(Codigo||Titulo||IfNull(Domicilio,'')) FROM "
                                                 "Subcuentas"))
                      .toText(),
                  before);
        ASSERT_FALSE(prompts.messages.isEmpty());
        EXPECT_TRUE(prompts.messages.first().contains(QStringLiteral("otro usuario ha modificado la subcuenta")))
            << prompts.messages.first().toStdString();
        // The title typed into the form is still there after the refusal.
        EXPECT_EQ(form.oTitulo->GetValue().toText().trimmed(), QStringLiteral("Banco central"));
    }
}

TEST_F(AccountFormsTest, TheMapShowsStreetTownAndPostalCode)
{
    auto session = open("TFichaSubcuentas", "Subcuentas", "4300000001");
    auto& form = *dynamic_cast<TFichaSubcuentas*>(session->form());
    form.oDomicilio->SetValue(Value("Calle Mayor 1"));
    form.oPoblacion->SetValue(Value("Madrid"));
    form.oCPostal->SetValue(Value("28013"));
    // Street, town and postal code are joined with single spaces.
    EXPECT_EQ(form.mapAddress(), "Calle Mayor 1 Madrid 28013");
}
