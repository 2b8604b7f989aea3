/*
 * Tests deleting a subaccount through deleteSubaccount, moving its postings with HacerTraspaso,
 * and re-marking its journal lines with updateJournal347Marks, all against a fixture company
 * database. SetUp empties Diario, LibroIva, Cartera and Inmovilizado and adds four subaccounts.
 * The helpers write journal lines and invoice rows, place a list dataset on a code, and run a
 * deletion while the fixture records every prompt. The tests check that a refused or failed
 * operation leaves the data, Log and RegistroDatos as they were. Two tests make a second
 * connection write while an operation runs, and one checks that a question asked inside a write
 * transaction is reported as a fault.
 */
#include "bookguard.h"
#include "accounts/ctrl347marks.h"
#include "core/transactionguard.h"
#include "accounts/subaccounttransfer.h"
#include "accounts/subaccountuse.h"
#include "companyfixture.h"
#include "platform/sqldataset.h"
#include "core/sqlerrorhook.h"
#include "core/tsqlitedatasource.h"
#include "platform/databasewords.h"
#include "promptrule.h"
#include "sqlerrorstop.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace lodrix;

namespace {

// The one message a refused deletion shows. The tests expect it to be the only prompt, with no
// question before it.
const QString kInUse = QStringLiteral("¡No se puede eliminar esta subcuenta porque tiene movimientos!");

class SubaccountRulesTest : public test::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // The fixture tables are emptied so that each test sees and counts only the rows it writes
        // itself.
        for (const char* table : {"Diario", "LibroIva", "Cartera", "Inmovilizado"})
            test::writeFixtureRows(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        // 7000000000 is the only credit subaccount. The invoice helper uses it as the income
        // account.
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES"
                                    "('4300000001','Cliente uno','D'),('4300000002','Cliente dos','D'),"
                                    "('5720000001','Banco','D'),('7000000000','Ventas','H')"));
    }

    // The list's dataset on the subaccount's row.
    std::unique_ptr<SqliteDataset> listOn(const QString& code)
    {
        // Record numbers run from 1 to RecCount. If the code is absent, the dataset is left on the
        // last row it visited.
        auto rows = db().OPENTABLE(QStringLiteral("SELECT Codigo, Titulo, Tipo FROM Subcuentas ORDER BY Codigo"));
        for (int i = 1; i <= rows->RecCount(); ++i) {
            rows->GoTo(i);
            if (rows->FieldGet("Codigo").toText() == code)
                break;
        }
        return rows;
    }
    // The list window's delete: the question asked, the refusal shown.
    bool deleteOn(SqliteDataset& rows)
    {
        // Answers queued in prompts are handed to the deletion. Only a finished outcome counts as
        // deleted.
        return runAsking([&](const Answers& answers) {
                   return deleteSubaccount(*company, rows, QStringLiteral("Codigo"), answers);
               }).isDone();
    }

    // The side picks the column: "D" puts the amount in Debe and 0 in Haber, and "H" the reverse.
    // Every line is dated 2024-03-01, and its Ctrl347 mark is a single space unless given.
    void line(const QString& entry, const QString& number, const QString& account, const QString& side, double amount,
              const QString& link = {}, const QString& doc = {}, const QString& mark = QStringLiteral(" "))
    {
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Debe,Haber,Enlace,NumDoc,"
                           "Ctrl347) VALUES(?,?,?,?,?,?,?,?,?,?)"),
            {Value(QDate(2024, 3, 1)), Value(entry), Value(number), Value(account), Value(side),
             Value(side == "D" ? amount : 0.0), Value(side == "H" ? amount : 0.0), Value(link), Value(doc),
             Value(mark)});
    }
    void invoice(const QString& type, const QString& entry, const QString& doc, const QString& customer,
                 double total)
    {
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,CliProv,VentComp,FAsiento,"
                           "Asiento,Apunte,TotalFact) VALUES(?,?,?,'',?,'7000000000',?,?,'000002',?)"),
            {Value(type), Value(QDate(2024, 3, 1)), Value(doc), Value(customer), Value(QDate(2024, 3, 1)), Value(entry),
             Value(total)});
    }
    // Each journal line becomes "Asiento/Apunte:Ctrl347", for example "000001/000006:S", ordered
    // so that two snapshots compare line by line.
    QStringList marks()
    {
        QStringList result;
        for (const Row& row : db().QueryArray(
                 QStringLiteral("SELECT Asiento||'/'||Apunte||':'||Ctrl347 FROM Diario ORDER BY Asiento,Apunte")))
            result << row.value(0).toText();
        return result;
    }
};

}  // namespace

// Each case places 5720000001 in exactly one place that counts as a use. At the end of the loop
// all four tables are emptied and PartPend is cleared, so the next case sees only its own use.
TEST_F(SubaccountRulesTest, AUsedSubaccountIsNotDeleted)
{
    const struct {
        const char* where;
        const char* statement;
    } uses[] = {
        {"journal line", "INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta) VALUES(45352,'000001','000002','5720000001')"},
        {"bill's bank", "INSERT INTO Cartera(Tipo,Fecha,NumDoc,NEfecto,Sujeto,Banco) "
                        "VALUES('C',45352,'F1','1','4300000001','5720000001')"},
        {"bill's subject", "INSERT INTO Cartera(Tipo,Fecha,NumDoc,NEfecto,Sujeto,Banco) "
                           "VALUES('C',45352,'F1','1','5720000001','')"},
        {"asset's depreciation account", "INSERT INTO Inmovilizado(CtaInmovilizado,CtaAmortizacion,CtaGasto) "
                                         "VALUES('2170000000','5720000001','6810000000')"},
        {"invoice's income account", "INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,CliProv,VentComp) "
                                     "VALUES('R',45352,'F1','','4300000001','5720000001')"},
        {"control setting", "UPDATE Config SET PartPend='5720000001'"},
    };
    for (const auto& use : uses) {
        SCOPED_TRACE(use.where);
        test::writeFixtureRows(db(), QString::fromLatin1(use.statement));
        prompts.messages.clear();
        auto rows = listOn(QStringLiteral("5720000001"));
        EXPECT_FALSE(deleteOn(*rows));
        // The refusal comes before any confirmation, so the in-use message is the only prompt.
        EXPECT_EQ(prompts.messages, QStringList{kInUse});
        EXPECT_TRUE(prompts.questions.isEmpty());
        EXPECT_EQ(count("Subcuentas", "Codigo='5720000001'"), 1);
        // A refused deletion writes no audit row.
        EXPECT_EQ(count("RegistroDatos"), 0);
        for (const char* table : {"Diario", "Cartera", "Inmovilizado", "LibroIva"})
            test::writeFixtureRows(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        db().Execute(QStringLiteral("UPDATE Config SET PartPend=''"));
    }
}

TEST_F(SubaccountRulesTest, AnUnusedSubaccountIsDeletedWithItsLogLineAndDelAuditRow)
{
    auto rows = listOn(QStringLiteral("4300000002"));
    // The first deletion gets "no" to its question and keeps all four rows. The second has no
    // queued answer and goes through.
    prompts.answers.enqueue(1);  // no
    EXPECT_FALSE(deleteOn(*rows));
    EXPECT_EQ(count("Subcuentas"), 4);

    EXPECT_TRUE(deleteOn(*rows));
    EXPECT_EQ(prompts.questions, QStringList(2, QStringLiteral("¿Desea eliminar este registro?")));
    EXPECT_EQ(count("Subcuentas", "Codigo='4300000002'"), 0);
    // The list dataset itself has lost the row, not only the table.
    EXPECT_EQ(rows->RecCount(), 3);
    EXPECT_EQ(count("Log", "Info='Borrar subcuenta 4300000002'"), 1);
    ASSERT_EQ(count("RegistroDatos"), 1);
    const Row audit = db().QueryRow(QStringLiteral("SELECT Op,Tabla,Registro,Info FROM RegistroDatos"));
    EXPECT_EQ(audit.value(0).toText(), "Del");
    EXPECT_EQ(audit.value(1).toText(), "Subcuentas");
    EXPECT_EQ(audit.value(2).toText(), "4300000002");
    // The audit Info lists each listed column as "Name: value", joined by CR LF.
    EXPECT_EQ(audit.value(3).toText(), "Codigo: 4300000002\r\nTitulo: Cliente dos\r\nTipo: D");
}

// Another workstation posts to the subaccount while this one deletes it:
// its write is under way when the deletion is asked and checked, and
// commits while the deletion waits for the file. The deletion is refused.
TEST_F(SubaccountRulesTest, ASubaccountPostedToByAnotherWorkstationMeanwhileIsNotDeleted)
{
    // The other thread sets writing only after its insert is pending inside an immediate
    // transaction. The main thread waits on it, so the deletion always starts while the other
    // write is held.
    std::atomic<bool> writing{false};
    // The thread uses its own connection to the same file, whose name is captured by value.
    std::thread other([&, file = db().CDATABASE()] {
        TSQLITEDATASOURCE them;
        ASSERT_TRUE(them.CONNECT(file));
        them.BeginImmediate();
        test::writeFixtureRows(them, QStringLiteral("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,DH,Debe) "
                                                    "VALUES(45352,'000001','000001','4300000002','D',10)"));
        writing = true;
        // The write is held for 400 ms before commit. The deletion, which started during the hold,
        // must still see the committed line and refuse.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        them.CommitTrans();
    });
    while (!writing)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto rows = listOn(QStringLiteral("4300000002"));
    const bool deleted = deleteOn(*rows);
    // The thread is joined before the checks, so its commit has finished by then.
    other.join();
    EXPECT_FALSE(deleted);
    EXPECT_EQ(prompts.messages, QStringList{kInUse});
    EXPECT_EQ(count("Subcuentas", "Codigo='4300000002'"), 1);
    EXPECT_EQ(count("RegistroDatos"), 0);
}

TEST_F(SubaccountRulesTest, ATransferMovesEveryPostingColumnAndWritesOneAuditRow)
{
    // The source is used in one journal line, one invoice row, and one bill where it is both
    // Sujeto and Banco. The audit row below reports 4 for this set of rows.
    const QString a = QStringLiteral("4300000001");
    line("000001", "000002", a, "D", 100);
    line("000001", "000004", "7000000000", "H", 100);
    invoice("R", "000001", "F1", a, 100);
    test::writeFixtureRows(db(), QStringLiteral("INSERT INTO Cartera(Tipo,Fecha,NumDoc,NEfecto,Sujeto,Banco) VALUES"
                                                "('C',45352,'F1','1','4300000001','4300000001')"));
    db().Execute(QStringLiteral("INSERT INTO Inmovilizado(CtaInmovilizado,CtaAmortizacion,CtaGasto) "
                                "VALUES('2170000000','4300000001','6810000000')"));

    ASSERT_TRUE(HacerTraspaso(*company, a, QStringLiteral("4300000002")));
    EXPECT_EQ(count("Diario", "Cuenta='4300000001'"), 0);
    EXPECT_EQ(count("Diario", "Cuenta='4300000002'"), 1);
    EXPECT_EQ(count("LibroIva", "CliProv='4300000002' AND VentComp='7000000000'"), 1);
    EXPECT_EQ(count("Cartera", "Sujeto='4300000002' AND Banco='4300000002'"), 1);
    // The fixed asset naming the source as its depreciation account is left unchanged by the
    // transfer.
    EXPECT_EQ(count("Inmovilizado", "CtaAmortizacion='4300000001'"), 1) << "fixed assets keep their accounts";
    EXPECT_EQ(count("Subcuentas", "Codigo='4300000001'"), 1) << "the source stays";
    EXPECT_EQ(count("Log", "Info='Traspasar subcuenta 4300000001 a 4300000002'"), 1);
    const Row audit = db().QueryRow(QStringLiteral("SELECT Op,Tabla,Registro,Info FROM RegistroDatos"));
    EXPECT_EQ(audit.value(0).toText(), "Upd");
    EXPECT_EQ(audit.value(1).toText(), "Subcuentas");
    EXPECT_EQ(audit.value(2).toText(), "4300000001");
    EXPECT_EQ(audit.value(3).toText(), "Traspaso: 4300000001 -> 4300000002\r\nRegistros: 4");
}

TEST_F(SubaccountRulesTest, ATransferThatFailsInItsLastUpdateChangesNothing)
{
    // SqlErrorAsStopMessage is active for this test. The SQL error raised by the trigger is the
    // one message the test expects.
    test::SqlErrorAsStopMessage sqlErrors;
    const QString a = QStringLiteral("4300000001");
    line("000001", "000002", a, "D", 100);
    invoice("R", "000001", "F1", a, 100);
    test::writeFixtureRows(db(), QStringLiteral("INSERT INTO Cartera(Tipo,Fecha,NumDoc,NEfecto,Sujeto,Banco) VALUES"
                                                "('C',45352,'F1','1','4300000001','4300000001')"));
    // The temporary trigger aborts every update of Cartera.Banco, so the transfer fails once it
    // reaches the bill.
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER failing BEFORE UPDATE OF Banco ON Cartera "
                                "BEGIN SELECT RAISE(ABORT, 'banco bloqueado'); END"));
    const qint64 logRows = count("Log");

    EXPECT_FALSE(HacerTraspaso(*company, a, QStringLiteral("4300000002")));
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].contains("banco bloqueado"));
    // The journal line and the invoice are back on the source, so their updates were undone along
    // with the failed one.
    EXPECT_EQ(count("Diario", "Cuenta='4300000001'"), 1);
    EXPECT_EQ(count("LibroIva", "CliProv='4300000001'"), 1);
    EXPECT_EQ(count("Cartera", "Sujeto='4300000001' AND Banco='4300000001'"), 1);
    EXPECT_EQ(count("Log"), logRows);
    EXPECT_EQ(count("RegistroDatos"), 0);
}

// The transfer's dialog found the target in its list; another workstation
// deleted it from the file since. Nothing is moved onto a missing code.
TEST_F(SubaccountRulesTest, ATransferOntoASubaccountDeletedElsewhereMovesNothing)
{
    const QString a = QStringLiteral("4300000001");
    line("000001", "000002", a, "D", 100);
    TSQLITEDATASOURCE other;
    ASSERT_TRUE(other.CONNECT(db().CDATABASE()));
    // The second connection deletes the target after this test's setup, the way another
    // workstation would.
    other.Execute(QStringLiteral("DELETE FROM Subcuentas WHERE Codigo='4300000002'"));
    const qint64 logRows = count("Log");
    // The error is cleared first, so any error present after the call comes from the transfer.
    OSQLERROR().reset();

    EXPECT_FALSE(HacerTraspaso(*company, a, QStringLiteral("4300000002")));
    ASSERT_TRUE(OSQLERROR().has_value());
    // The error carries the changed-elsewhere code and names the missing target, and the journal
    // line stays on the source.
    EXPECT_EQ(OSQLERROR()->code(), kChangedElsewhereCode);
    EXPECT_TRUE(OSQLERROR()->description().contains(QStringLiteral("la subcuenta 4300000002")))
        << OSQLERROR()->description().toStdString();
    EXPECT_EQ(count("Diario", "Cuenta='4300000001'"), 1);
    EXPECT_EQ(count("Log"), logRows);
    EXPECT_EQ(count("RegistroDatos"), 0);
}

TEST_F(SubaccountRulesTest, RemarkingMarksOnlyEachInvoicesTotalLine)
{
    const QString a = QStringLiteral("4300000001");
    // An issued invoice with withholding: total debit, counterpart credit.
    line("000001", "000002", "7000000000", "H", 1000, "I R", "F1");
    line("000001", "000004", "4770000000", "H", 210, "I R", "F1");
    line("000001", "000006", a, "D", 1210, "I R", "F1", "S");
    line("000001", "000008", "4730000000", "D", 150, "I R", "F1");
    line("000001", "000010", a, "H", 150, "I R", "F1");
    invoice("R", "000001", "F1", a, 1060);
    // A credit note edited by hand: its total line is a credit.
    line("000002", "000002", "7000000000", "D", 100, "i R", "A1");
    // In the credit note the total line is a credit, and it too is marked "S".
    line("000002", "000004", a, "H", 100, "i R", "A1", "S");
    invoice("R", "000002", "A1", a, -100);
    // A plain line and a payment of the customer.
    line("000003", "000002", a, "H", 500);
    line("000003", "000004", "5720000001", "D", 500);
    const QStringList asWritten = marks();
    // As the subaccount's form saves it, inside its transaction.
    const auto remark = [&](bool marked) { inWriteTransaction(db(), [&] { updateJournal347Marks(db(), a, marked); }); };

    remark(false);
    // After unmarking, each line's mark is empty or a blank, and no "S" is left anywhere.
    for (const QString& mark : marks())
        EXPECT_TRUE(mark.endsWith(':') || mark.endsWith(": ")) << mark.toStdString();
    EXPECT_EQ(count("Diario", "Ctrl347='S'"), 0);

    remark(true);
    // Marking restores exactly the starting marks: "S" only on the two total lines, with every
    // other line as written. Running it a second time changes nothing.
    EXPECT_EQ(marks(), asWritten);
    remark(true);
    EXPECT_EQ(marks(), asWritten);
}

// Moving a subaccount onto itself moves nothing, and an empty code would
// reach every bill without a bank: neither writes a line, a log or an audit.
TEST_F(SubaccountRulesTest, ATransferWithoutTwoDifferentCodesChangesNothing)
{
    // The bill's Banco is empty, so the case with an empty source would reach it.
    const QString a = QStringLiteral("4300000001");
    line("000001", "000002", a, "D", 100);
    test::writeFixtureRows(db(), QStringLiteral("INSERT INTO Cartera(Tipo,Fecha,NumDoc,NEfecto,Sujeto,Banco) VALUES"
                                                "('C',45352,'F1','1','4300000001','')"));
    const qint64 logRows = count("Log");
    const struct {
        const char* source;
        const char* target;
    } cases[] = {{"4300000001", "4300000001"}, {"", "4300000002"}, {"4300000001", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.target);
        EXPECT_FALSE(HacerTraspaso(*company, QString::fromLatin1(c.source), QString::fromLatin1(c.target)));
        EXPECT_EQ(count("Diario", "Cuenta='4300000001'"), 1);
        EXPECT_EQ(count("Cartera", "Sujeto='4300000001' AND Banco=''"), 1);
        EXPECT_EQ(count("Log"), logRows);
        EXPECT_EQ(count("RegistroDatos"), 0);
    }
}

namespace {

// A SQL function that asks a yes/no question and returns 1 or 0, so a question can be raised from
// inside a statement.
void askFromSql(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_int(context, MsgYesNo(QStringLiteral("¿Continuar?")) ? 1 : 0);
}

}  // namespace

// The transfer holds the file for writing from its first statement: a
// question reached from inside it (here through a trigger) is a fault.
TEST_F(SubaccountRulesTest, AQuestionInsideATransferIsAFault)
{
    const QString a = QStringLiteral("4300000001");
    line("000001", "000002", a, "D", 100);
    // It is registered with zero arguments on this test's connection only, which is the connection
    // the transfer writes through.
    ASSERT_EQ(sqlite3_create_function(db().handle(), "ask_user", 0, SQLITE_UTF8, nullptr, askFromSql, nullptr,
                                      nullptr),
              SQLITE_OK);
    // Moving the journal line updates Diario.Cuenta, so the trigger asks its question inside the
    // transfer's write transaction.
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER asking BEFORE UPDATE OF Cuenta ON Diario "
                                "BEGIN SELECT ask_user(); END"));
    int faults = 0;
    // The handler counts each question raised inside a write transaction instead of letting it
    // fail the test. The transfer still succeeds, and exactly one fault is counted.
    setPromptInTransactionHandler([&] { ++faults; });

    EXPECT_TRUE(HacerTraspaso(*company, a, QStringLiteral("4300000002")));
    test::failOnPromptInWriteTransaction();
    EXPECT_EQ(faults, 1);
}
