/*
 * Tests CREARFICHEROS, mostly through the buildCompany helper, on new company files in a temporary
 * folder. The checks cover the schema counts and each table's columns, and the progress text the
 * build writes. They also cover the Log rows and the monthly journal sums that the triggers keep,
 * and the account and 347 views. Further cases check that a second build of the same company is
 * refused while one runs, and that crash leftovers, bad codes and missing folders are handled. The
 * last case checks that the completion callback runs before the file takes the company's name and
 * is enciphered.
 */
#include "bookguard.h"
#include "companybuild.h"
#include "core/sqlerrorhook.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "recordingprompter.h"

#include <gtest/gtest.h>

using namespace lodrix;
using namespace lodrix::test;

namespace {

// The closing line every successful build ends its text with.
const char* const kFinishedText = "\r\nProceso finalizado.";
// The failure line, declared here for the rebuild messages.
const char* const kProblemText = "\r\nSe ha producido un problema al intentar reconstruir la base de datos.";

// The name filter also drops SQLite's own tables, such as sqlite_sequence, so only the company's
// objects are counted.
qint64 countInSchema(SqliteDataSource& db, const char* type)
{
    // Indexes that SQLite makes for keys have no statement of their own.
    return countOf(db, "SELECT count(*) FROM sqlite_master WHERE type=? AND name NOT LIKE 'sqlite_%' AND sql NOT NULL",
                   {Value(type)});
}

// Each log row is joined as Op|Tabla|Info. Empty or NULL columns leave nothing between the bars,
// as in "||BD creada.".
QStringList logTexts(SqliteDataSource& db)
{
    QStringList out;
    for (const Row& r : db.QueryArray("SELECT Op,Tabla,Info FROM Log ORDER BY N"))
        out << r[0].toText() + "|" + r[1].toText() + "|" + r[2].toText();
    return out;
}

}  // namespace

TEST(CrearFicheros, ANewCompanyHasTheWholeSchemaAndOneLogLine)
{
    TestFolder folder;
    const BuildOutcome built = buildCompany(folder, "001");
    ASSERT_TRUE(built.ok) << built.text.toStdString();
    EXPECT_EQ(folderFiles(folder), QStringList{"Conta001.db"});

    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(companyFile(folder, "001")));
    // The 19 tables, 22 indexes, 37 triggers and 4 views are exact counts, so adding or dropping
    // any object must update them.
    EXPECT_EQ(countInSchema(db, "table"), 19);  // with the journal's sums per month, the imported files and entries and the record of copies
    EXPECT_EQ(countInSchema(db, "index"), 22);
    EXPECT_EQ(countInSchema(db, "trigger"), 37);
    EXPECT_EQ(countInSchema(db, "view"), 4);
    // Every table must have exactly the columns its TableDef in companyTables() lists.
    for (const TableDef& t : companyTables())
        EXPECT_EQ(countOf(db, "SELECT count(*) FROM pragma_table_info(?)", {Value(t.name)}), t.columns.size())
            << t.name.toStdString();
    // A new file's log holds a single creation row with no Op or Tabla.
    EXPECT_EQ(logTexts(db), QStringList{"||BD creada."});

    // The progress text starts with the file name and then lists each table as it is created, each
    // with a count of 0.
    EXPECT_TRUE(built.text.startsWith("Conta001.db\r\n Amortizaciones: Creando          0\r\n Cartera       : "));
    EXPECT_TRUE(built.text.endsWith(" RegistroDatos : Creando          0\r\n ImportEmpresa : Creando          0\r\n"
                                    + QString(kFinishedText)));
}

TEST(CrearFicheros, JournalChangesWriteLogRows)
{
    // Fixes the clock so the Fecha written to the log can be compared to the millisecond.
    setClockForTesting([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7, 6)); });
    TestFolder folder;
    ASSERT_TRUE(buildCompany(folder, "002").ok);
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(companyFile(folder, "002")));
    const FixtureRows fixtureRows(db);  // the triggers and views are under test, not a writer
    db.Execute("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta) VALUES(?,?,?,?)",
               {Value(QDate(2024, 2, 29)), Value("000001"), Value("000002"), Value("5720000001")});
    const qint64 rowId = db.LastInsertRowId();
    // The update's log row describes the line as it was, with Asiento 000001. The deletion's row
    // shows the changed 000003.
    db.Execute("UPDATE Diario SET Asiento='000003'");
    db.Execute("DELETE FROM Diario");
    // Inserting into Config writes no log row, but updating it does, with an empty Info. The
    // Usuarios and RegistroDatos inserts write none.
    db.Execute("INSERT INTO Config(Nombre) VALUES('Empresa')");
    db.Execute("UPDATE Config SET Nombre='Otra'");
    db.Execute("INSERT INTO Usuarios(Usuario) VALUES('ana')");
    db.Execute("INSERT INTO RegistroDatos(Op) VALUES('New')");
    EXPECT_EQ(logTexts(db), (QStringList{"||BD creada.",
                                         "App|Diario|Fecha: 29/02/2024 Asiento: 000001 Apunte: 000002",
                                         "Upd|Diario|Fecha: 29/02/2024 Asiento: 000001 Apunte: 000002",
                                         "Del|Diario|Fecha: 29/02/2024 Asiento: 000003 Apunte: 000002",
                                         "Upd|Config|"}));
    // Reg holds the rowid of the journal line that was appended.
    EXPECT_EQ(db.QueryValue("SELECT Reg FROM Log WHERE Op='App'").toInt(), rowId);
    // The log's Fecha comes from the fixed clock as text with milliseconds: 9:08:07.006 on 5 March
    // 2024.
    EXPECT_EQ(db.QueryValue("SELECT Fecha FROM Log WHERE Op='Del'").toText(), "2024-03-05 09:08:07.006");
    // Resets the clock so later tests read real time.
    setClockForTesting({});
}

namespace {
// Each month row is joined as Cuenta Mes Debe Haber Apuntes. Amounts are in cents and Mes is year
// and month.
QStringList journalSums(SqliteDataSource& db)
{
    QStringList out;
    for (const Row& r : db.QueryArray("SELECT Cuenta,Mes,Debe,Haber,Apuntes FROM SaldosMes ORDER BY Cuenta,Mes"))
        out << QStringList{r[0].toText(), r[1].toText(), r[2].toText(), r[3].toText(), r[4].toText()}.join(' ');
    return out;
}
}  // namespace

// Every write to the journal moves the sums of its subaccount and month in
// whole cents; a month left without lines leaves no row.
TEST(CrearFicheros, JournalWritesKeepTheSumsPerSubaccountAndMonth)
{
    TestFolder folder;
    ASSERT_TRUE(buildCompany(folder, "004").ok);
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(companyFile(folder, "004")));
    const FixtureRows fixtureRows(db);  // the triggers and views are under test, not a writer
    const char* insert = "INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,Debe,Haber) VALUES(?,?,?,?,?,?)";
    // 0.1 and 0.2 in the same month must add to exactly 30 cents. Adding the floats directly would
    // not give exactly 0.3.
    db.Execute(insert, {Value(QDate(2024, 1, 31)), Value("000001"), Value("000001"), Value("5720000001"),
                        Value(0.1), Value(0)});
    db.Execute(insert, {Value(QDate(2024, 1, 1)), Value("000002"), Value("000001"), Value("5720000001"),
                        Value(0.2), Value(0)});
    db.Execute(insert, {Value(QDate(2024, 2, 1)), Value("000003"), Value("000001"), Value("4300000001"),
                        Value(0), Value(1234567.89)});
    // A NULL subaccount is summed as the empty one, as the reports read it.
    db.Execute("INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,Debe) VALUES(?,'000004','000001',NULL,NULL)",
               {Value(QDate(2023, 12, 31))});
    // The NULL line is summed under an empty account for December 2023, with 0 cents and 1 line.
    // Haber 1234567.89 is stored as 123456789.
    EXPECT_EQ(journalSums(db), (QStringList{" 202312 0 0 1", "4300000001 202402 0 123456789 1",
                                            "5720000001 202401 30 0 2"}));

    db.Execute("UPDATE Diario SET Punteo='X'");  // no amount moves
    // The first line moves to February and the second to 4300000001 with Debe 5. 5720000001 in
    // January is left with no lines, so its row goes, and 4300000001 in January is 500 for 1 line.
    db.Execute("UPDATE Diario SET Fecha=? WHERE Asiento='000001'", {Value(QDate(2024, 2, 1))});
    db.Execute("UPDATE Diario SET Cuenta='4300000001',Debe=5 WHERE Asiento='000002'");
    db.Execute("DELETE FROM Diario WHERE Cuenta IS NULL");
    EXPECT_EQ(journalSums(db), (QStringList{"4300000001 202401 500 0 1", "4300000001 202402 0 123456789 1",
                                            "5720000001 202402 10 0 1"}));
    db.Execute("DELETE FROM Diario");
    // Deleting every line leaves SaldosMes with no rows at all.
    EXPECT_EQ(journalSums(db), QStringList{});
}

TEST(CrearFicheros, TemplateCompaniesHaveNoTriggers)
{
    // Codes "---", PGC in either case and Pym are template companies, built without triggers.
    for (const char* code : {"---", "PGC", "pgc", "Pym"}) {
        TestFolder folder;
        ASSERT_TRUE(buildCompany(folder, code).ok) << code;
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(companyFile(folder, code)));
        const FixtureRows fixtureRows(db);  // the triggers and views are under test, not a writer
        EXPECT_EQ(countInSchema(db, "trigger"), 0) << code;
        EXPECT_EQ(countInSchema(db, "view"), 4) << code;
        // Templates have one table fewer than a company, and the same 4 views.
        EXPECT_EQ(countInSchema(db, "table"), 18) << code;
        db.Execute("INSERT INTO Diario(Fecha,Asiento,Apunte) VALUES(45000,'000001','000002')");
        // With no triggers, a journal insert adds nothing to Log, which keeps only the single row
        // it already had.
        EXPECT_EQ(countOf(db, "SELECT count(*) FROM Log"), 1) << code;
    }
}

TEST(CrearFicheros, AccountViewsKeepTheLastLevel)
{
    TestFolder folder;
    ASSERT_TRUE(buildCompany(folder, "003").ok);
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(companyFile(folder, "003")));
    for (const char* code : {"100", "1000", "101"})
        db.Execute("INSERT INTO Cuentas(Codigo) VALUES(?)", {Value(code)});
    auto codes = [&](const char* view) {
        QStringList out;
        for (const Row& r : db.QueryArray(QString("SELECT Codigo FROM %1 ORDER BY Codigo").arg(view)))
            out << r[0].toText();
        return out;
    };
    // 100 is dropped from _Cuentas4 and _Cuentas6 because 1000 extends it, while 101, with no
    // longer code under it, appears in all three views.
    EXPECT_EQ(codes("_Cuentas3"), (QStringList{"100", "101"}));
    EXPECT_EQ(codes("_Cuentas4"), (QStringList{"1000", "101"}));
    EXPECT_EQ(codes("_Cuentas6"), (QStringList{"1000", "101"}));
}

TEST(CrearFicheros, Listado347AddsSignedAmountsPerThirdPartyAndQuarter)
{
    TestFolder folder;
    ASSERT_TRUE(buildCompany(folder, "004").ok);
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(companyFile(folder, "004")));
    const FixtureRows fixtureRows(db);  // the triggers and views are under test, not a writer
    db.Execute("INSERT INTO Subcuentas(Codigo,NIF,Tipo) VALUES('4300000001','B12345678','D')");
    db.Execute("INSERT INTO Subcuentas(Codigo,NIF,Tipo) VALUES('4000000001','','H')");
    const QString line = "INSERT INTO Diario(Fecha,Asiento,Apunte,Cuenta,Debe,Haber,Ctrl347,Enlace,NumDoc) "
                         "VALUES(?,?,'000002',?,?,?,?,?,?)";
    // The January line carries Ctrl347 'S' and links by Enlace and NumDoc to the cash-basis
    // invoice F1. The September line has no Ctrl347, so it is left out.
    db.Execute(line, {Value(QDate(2024, 1, 10)), Value("000001"), Value("4300000001"), Value(100.0), Value(0.0),
                      Value("S"), Value("I R"), Value("F1")});
    db.Execute(line, {Value(QDate(2024, 8, 10)), Value("000002"), Value("4300000001"), Value(50.0), Value(0.0),
                      Value("S"), Value(""), Value("")});
    db.Execute(line, {Value(QDate(2024, 9, 10)), Value("000003"), Value("4300000001"), Value(70.0), Value(0.0),
                      Value(""), Value(""), Value("")});
    db.Execute(line, {Value(QDate(2024, 12, 1)), Value("000004"), Value("4000000001"), Value(0.0), Value(30.0),
                      Value("S"), Value(""), Value("")});
    // The VAT-book row marks F1 as cash-basis (CriterioCaja 'S'), which moves its 100 out of the
    // quarters.
    db.Execute("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,FAsiento,Asiento,ClaveOper,CriterioCaja) "
               "VALUES('R',?,'F1',?,'000001','Z','S')",
               {Value(QDate(2024, 1, 10)), Value(QDate(2024, 1, 10))});
    const QList<Row> rows = db.QueryArray(
        "SELECT Clave,Nif,Cuenta,Importe,T1,T2,T3,T4,CriterioCaja,Arrendamiento FROM Listado347");
    // One row per third party: A for the creditor subaccount (Haber 30 in December, so T4 is 30)
    // and B for the customer.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toText(), "A");
    EXPECT_EQ(rows[0][2].toText(), "4000000001");
    EXPECT_EQ(rows[0][3].toNumber(), 30.0);
    EXPECT_EQ(rows[0][7].toNumber(), 30.0);
    EXPECT_EQ(rows[1][0].toText(), "B");
    EXPECT_EQ(rows[1][1].toText(), "B12345678");
    // The cash-basis invoice's 100 is in the year's total, not in a quarter.
    const QList<double> amounts{150, 0, 0, 50, 0, 100, 0};
    for (int i = 0; i < amounts.size(); ++i)
        EXPECT_EQ(rows[1][3 + i].toNumber(), amounts[i]) << i;
}

TEST(CrearFicheros, ASecondBuildOfTheSameCompanyIsRefusedWhileOneRuns)
{
    TestFolder folder;
    RecordingProgress outer;
    BuildOutcome inner;
    // A refresh during the outer build starts a second build of the same company. After the first
    // attempt inner.text is filled, so it runs only once.
    outer.onRefresh = [&] {
        if (inner.text.isEmpty())
            inner = buildCompany(folder, "005");
    };
    EXPECT_TRUE(CREARFICHEROS(CompanyBuild{"005", kSchemaVersion, false, folder.path()}, outer));
    EXPECT_FALSE(inner.ok);
    // The nested build is refused with the busy message, and the outer build still finishes with
    // the closing line and a single file.
    EXPECT_EQ(inner.text, "Conta005.db\r\nNo se puede reconstruir la base de datos.\r\n\r\nEn este momento está "
                          "siendo reconstruida por otro proceso o usuario.");
    EXPECT_EQ(folderFiles(folder), QStringList{"Conta005.db"});
    EXPECT_TRUE(outer.text().endsWith(kFinishedText));
}

TEST(CrearFicheros, LeftoversOfACrashedBuildDoNotBlock)
{
    TestFolder folder;
    // Leftover lock and working files, named as a build names them, stand in the folder before the
    // build.
    for (const char* name : {"Conta006.$$$", "Conta006.db$"}) {
        QFile f(folder.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("resto");
    }
    ASSERT_TRUE(buildCompany(folder, "006").ok);
    // The build goes ahead and leaves only the company file, with the leftovers gone.
    EXPECT_EQ(folderFiles(folder), QStringList{"Conta006.db"});
}

TEST(CrearFicheros, AnInvalidCodeBuildsNothing)
{
    TestFolder folder;
    // A code with path characters is refused before any file is written.
    const BuildOutcome built = buildCompany(folder, "../x");
    EXPECT_FALSE(built.ok);
    EXPECT_TRUE(folderFiles(folder).isEmpty());
}

TEST(CrearFicheros, AFolderThatCannotHoldTheLockSaysWhyInsteadOfBusy)
{
    TestFolder folder;
    RecordingProgress progress;
    // The target folder does not exist, so the lock file cannot be created. The message names the
    // lock path instead of saying another build is busy.
    EXPECT_FALSE(CREARFICHEROS(CompanyBuild{"007", kSchemaVersion, false, folder.file("falta")}, progress));
    EXPECT_EQ(progress.text(), "Conta007.db\r\nNo se puede crear el fichero de bloqueo " + folder.file("falta/Conta007.$$$")
                                   + ": la carpeta no existe.");
}

TEST(CrearFicheros, ANewCompanyIsCompletedAndEncipheredBeforeItHasItsName)
{
    TestFolder folder;
    RecordingProgress progress;
    CompanyBuild build{"108", kSchemaVersion, false, folder.path()};
    // Runs before the build gives the file the company's name. At that point only the lock and
    // working files are in the folder.
    build.complete = [&](SqliteDataSource& db) {
        // Nothing is under the company's name yet.
        EXPECT_EQ(folderFiles(folder), (QStringList{"Conta108.$$$", "Conta108.db$"}));
        db.Execute("INSERT INTO Config(Nombre,VersionDB) VALUES('Completa',?)", {Value(kSchemaVersion)});
    };
    ASSERT_TRUE(CREARFICHEROS(build, progress));
    const QString file = companyFile(folder, "108");
    // After the callback the finished file is enciphered and holds the Config row the callback
    // wrote.
    EXPECT_TRUE(TSQLITEDATASOURCE::isEnciphered(file));
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(file));
    EXPECT_EQ(db.QueryValue("SELECT Nombre FROM Config").toText(), QStringLiteral("Completa"));
}
