// Rebuilding files written by older releases: fixtures of the older shapes
// are made here, table by table.
#include "bookguard.h"
#include "companybuild.h"
#include "core/sqlerrorhook.h"
#include "platform/amounts.h"
#include "platform/error.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace lodrix;
using namespace lodrix::test;

namespace {

// The text a failed rebuild adds to the outcome. The failure tests below expect it, and in one
// case it is followed by the closing line.
const char* const kProblemText = "\r\nSe ha producido un problema al intentar reconstruir la base de datos.";

// An old company file made of the given statements.
void makeOldFile(const QString& file, const QStringList& statements, bool enciphered = false)
{
    // The connection lives only inside this function, so the file is closed before a test hands it
    // to buildCompany.
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(file));
    // Enciphering is turned on before any statement runs, so every table and row the fixture
    // writes lands in the enciphered file.
    if (enciphered) {
        ASSERT_TRUE(db.ENCRYPT());
    }
    // The FixtureRows object is declared before the loop so it stays alive for every statement and
    // is released only when the function returns.
    const FixtureRows fixtureRows(db);  // a file as an older release left it
    for (const QString& sql : statements)
        db.Execute(sql);
}

QString oldConfig(const char* programVersion, int schemaVersion)
{
    // Builds a Config table with only three columns: %1 is the program version text and %2 the
    // schema version that buildCompany is later told to rebuild from.
    return QString("CREATE TABLE Config(Nombre VARCHAR(50), Version VARCHAR(4), VersionDB INTEGER);"
                   "INSERT INTO Config VALUES('Vieja','%1',%2)")
        .arg(programVersion)
        .arg(schemaVersion);
}

// Splits each script on every ';' and drops the empty pieces, so a script here must not carry ';'
// inside a string literal.
QStringList statements(const QStringList& scripts)
{
    QStringList out;
    // Empty pieces are skipped, so a trailing ';' adds no blank statement.
    for (const QString& s : scripts)
        out << s.split(';', Qt::SkipEmptyParts);
    return out;
}

// A file of schema version 18: a journal with blank and missing tick marks
// and document numbers that begin with a blank, a portfolio without its
// newer columns, a column that no longer exists, and a log.
QStringList version18File()
{
    // Day numbers 45292 and 45293 read back as 1 and 2 January 2024. The second journal line has a
    // NULL Debe and an empty Punteo, and the first has the NumDoc ' 12'. The Log rows are added
    // without N, so AUTOINCREMENT gives them 1 and 2.
    return statements({oldConfig("1.40", 18),
                       "CREATE TABLE Diario(Fecha DATE, Asiento VARCHAR(6), Apunte VARCHAR(6), Cuenta VARCHAR(10),"
                       " Debe CURRENCY(13,2), Punteo VARCHAR(1), NumDoc VARCHAR(25), Obsoleta VARCHAR(5),"
                       " PRIMARY KEY (Fecha,Asiento,Apunte));"
                       "INSERT INTO Diario VALUES(45292,'000001','000002','5720000001',10.5,NULL,' 12','x');"
                       "INSERT INTO Diario VALUES(45292,'000001','000004','4300000001',NULL,'','A 1','y');"
                       "INSERT INTO Diario VALUES(45293,'000002','000002','4300000001',3,'X','','z')",
                       "CREATE TABLE Cartera(Tipo VARCHAR(1), Fecha DATE, NumDoc VARCHAR(25), NEfecto VARCHAR(10),"
                       " Importe CURRENCY(13,2));"
                       "INSERT INTO Cartera VALUES('C',45292,' 7','1',NULL)",
                       "CREATE TABLE Log(N INTEGER PRIMARY KEY AUTOINCREMENT, Fecha DATETIME, Op VARCHAR(3),"
                       " Tabla VARCHAR(10), Reg INTEGER, Info VARCHAR(40));"
                       "INSERT INTO Log(Fecha,Info) VALUES('2020-01-01','uno');"
                       "INSERT INTO Log(Fecha,Info) VALUES('2020-01-02','dos')"});
}

// Ordering by N returns the log in the order its rows were written, so old rows come before the
// rebuild's own.
QStringList logInfos(SqliteDataSource& db)
{
    QStringList out;
    for (const Row& r : db.QueryArray("SELECT Info FROM Log ORDER BY N"))
        out << r[0].toText();
    return out;
}

}  // namespace

// Version 20 declared NumFacturas with an empty-text default, so row F1 holds '' while F2 holds 3.
TEST(RebuildCompany, AnEmptyNumberOfInvoicesOfVersion20BecomesZero)
{
    TestFolder folder;
    makeOldFile(companyFile(folder, "011"),
                statements({oldConfig("1.50", 20),
                            "CREATE TABLE LibroIva(Tipo VARCHAR(1), NumDoc VARCHAR(25), NumFacturas INTEGER DEFAULT '');"
                            "INSERT INTO LibroIva(Tipo,NumDoc) VALUES('S','F1');"
                            "INSERT INTO LibroIva(Tipo,NumDoc,NumFacturas) VALUES('S','F2',3)"}));
    const BuildOutcome built = buildCompany(folder, "011", 20);
    ASSERT_TRUE(built.ok) << built.text.toStdString();
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(companyFile(folder, "011")));
    // The '' of F1 must come back as the integer 0, not as text. The typeof check fails if the
    // value is only compared equal.
    EXPECT_EQ(countOf(db, "SELECT count(*) FROM LibroIva WHERE NumFacturas=0 AND typeof(NumFacturas)='integer'"), 1);
    EXPECT_EQ(countOf(db, "SELECT count(*) FROM LibroIva WHERE NumFacturas=3"), 1);
    // A row written after the rebuild without NumFacturas must also get an integer, which shows
    // that the new table's default is numeric.
    test::writeFixtureRows(db, "INSERT INTO LibroIva(Tipo,NumDoc) VALUES('R','F3')");
    EXPECT_EQ(countOf(db, "SELECT count(*) FROM LibroIva WHERE NumDoc='F3' AND typeof(NumFacturas)='integer'"), 1);
}

// A file of version 23 knew neither the stamp of its data nor the record of
// imported entries: rebuilt, it draws a stamp of its own, keeps its record
// of copies (whose source stamp stays unknown) and gets the empty record.
TEST(RebuildCompany, Version23GetsAStampAndTheRecordOfImportedEntries)
{
    // Two files with identical contents, so any difference between their stamps comes from the
    // rebuild and not from the data.
    TestFolder folder;
    for (const char* code : {"016", "017"})
        makeOldFile(companyFile(folder, code),
                    statements({oldConfig("1.70", 23),
                                "CREATE TABLE ImportEmpresa(Fecha DATETIME, Empresa VARCHAR(3), Nombre VARCHAR(60),"
                                " Ejercicio INTEGER, Desde DATE, Hasta DATE, Tablas VARCHAR(8));"
                                "INSERT INTO ImportEmpresa VALUES('2024-06-15 10:05:07.000','002','Origen',2024,45292,"
                                "45657,'48')"}));
    QStringList stamps;
    for (const char* code : {"016", "017"}) {
        const BuildOutcome built = buildCompany(folder, code, 23);
        ASSERT_TRUE(built.ok) << built.text.toStdString();
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(companyFile(folder, code)));
        const QString stamp = db.QueryValue("SELECT Sello FROM Config").toText();
        // The stamp must be exactly 32 lowercase hex digits.
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(stamp).hasMatch()) << stamp.toStdString();
        stamps << stamp;
        // In SQLite, || with NULL gives NULL, so "002|48|" shows that the copied row's Sello is an
        // empty string, not NULL.
        EXPECT_EQ(db.QueryValue("SELECT Empresa||'|'||Tablas||'|'||Sello FROM ImportEmpresa").toText(), "002|48|");
        EXPECT_EQ(countOf(db, "SELECT count(*) FROM AsientosImportados"), 0);
    }
    // Files built from the same source still get different stamps.
    EXPECT_NE(stamps[0], stamps[1]);
}

TEST(RebuildCompany, Version18RowsArriveConvertedWithDefaults)
{
    TestFolder folder;
    makeOldFile(companyFile(folder, "010"), version18File());
    const BuildOutcome built = buildCompany(folder, "010", 18);
    // The outcome text goes into the failure message so a failed rebuild shows its log.
    ASSERT_TRUE(built.ok) << built.text.toStdString();
    // Only the rebuilt file is left; no working or lock file stays beside it.
    EXPECT_EQ(folderFiles(folder), QStringList{"Conta010.db"});
    // The progress line pads the table name and shows the 3 journal rows copied.
    EXPECT_TRUE(built.text.contains(" Diario        : Creando, Añadiendo registros...          3\r\n"));

    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(companyFile(folder, "010")));
    const QList<Row> lines = db.QueryArray("SELECT Fecha,Punteo,NumDoc,Debe,Concepto FROM Diario ORDER BY Fecha,Apunte");
    ASSERT_EQ(lines.size(), 3);
    // Day 45292 is read back as 1 January 2024.
    EXPECT_EQ(lines[0][0].toDate(), QDate(2024, 1, 1));
    EXPECT_EQ(lines[0][1].toText(), " ");  // NULL tick mark
    EXPECT_EQ(lines[1][1].toText(), " ");  // empty tick mark
    EXPECT_EQ(lines[2][1].toText(), "X");
    // For schema 18 a leading blank in NumDoc becomes '_', so ' 12' turns into "_12". The inner
    // blank of "A 1" on the next check is kept.
    EXPECT_EQ(lines[0][2].toText(), "_12");
    EXPECT_EQ(lines[1][2].toText(), "A 1");
    EXPECT_EQ(lines[1][3].toNumber(), 0.0);   // NULL amount takes the default
    EXPECT_EQ(lines[0][4].toText(), "");      // a column the old file lacked
    // Columns that are not in the current table, such as Obsoleta, are dropped rather than carried
    // over.
    EXPECT_EQ(countOf(db, "SELECT count(*) FROM pragma_table_info('Diario') WHERE name='Obsoleta'"), 0);

    // The portfolio row follows the same rules: ' 7' becomes "_7", a NULL Importe becomes 0, and
    // the PRemesa column, which the old table lacked, reads empty.
    const Row bill = db.QueryRow("SELECT NumDoc,Importe,PRemesa FROM Cartera");
    EXPECT_EQ(bill[0].toText(), "_7");
    EXPECT_EQ(bill[1].toNumber(), 0.0);
    EXPECT_EQ(bill[2].toText(), "");

    // The two old log rows survive ahead of the two rows the rebuild writes for a file of program
    // version 1.40.
    EXPECT_EQ(logInfos(db), (QStringList{"uno", "dos", "Reconstruir la BD...", "BD reconstruida."}));
    // The rebuilt file gets the same 37 triggers a new company gets.
    EXPECT_EQ(countOf(db, "SELECT count(*) FROM sqlite_master WHERE type='trigger'"), 37);
    EXPECT_EQ(db.QueryValue("SELECT Nombre FROM Config").toText(), "Vieja");
}

// Files before version 22 kept no sums per month: the upgrade sums the lines
// it copied, and the triggers take over from there.
TEST(RebuildCompany, AnUpgradeSumsTheJournalPerSubaccountAndMonth)
{
    // The version-18 fixture is reused, and its Config is then marked as schema 21 so it goes
    // through the upgrade that adds the monthly sums.
    TestFolder folder;
    makeOldFile(companyFile(folder, "018"), version18File());
    TSQLITEDATASOURCE old;
    ASSERT_TRUE(old.CONNECT(companyFile(folder, "018")));
    old.Execute("UPDATE Config SET VersionDB=21");
    // Day 45352 is 60 days after 1 January 2024, that is 1 March, so this line opens a third
    // month.
    test::writeFixtureRows(old, "INSERT INTO Diario VALUES(45352,'000003','000002','4300000001',0.29,'X','','z')");
    // The old connection is closed before the rebuild replaces the file.
    old.Disconnect();
    ASSERT_TRUE(buildCompany(folder, "018", 21).ok);
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(companyFile(folder, "018")));
    QStringList sums;
    for (const Row& r : db.QueryArray("SELECT Cuenta,Mes,Debe,Haber,Apuntes FROM SaldosMes ORDER BY Cuenta,Mes"))
        sums << QStringList{r[0].toText(), r[1].toText(), r[2].toText(), r[3].toText(), r[4].toText()}.join(' ');
    // Amounts are in cents. For 4300000001 in January, the NULL Debe counts as 0 and the 3 counts
    // as 300, from 2 lines. The March line adds 29, and 10.5 on 5720000001 gives 1050. The old
    // journal has no Haber column, so every Haber is 0.
    EXPECT_EQ(sums, (QStringList{"4300000001 202401 300 0 2", "4300000001 202403 29 0 1", "5720000001 202401 1050 0 1"}));
    test::writeFixtureRows(db, "DELETE FROM Diario WHERE Fecha=45352");
    // Deleting the March line through the triggers removes its month row, which leaves 2 rows.
    EXPECT_EQ(countOf(db, "SELECT count(*) FROM SaldosMes"), 2);
}

TEST(RebuildCompany, DocumentNumbersChangeOnlyFromVersion18Down)
{
    // Same file, two source versions: 18 rewrites the leading blank and 19 keeps " 12" as it was.
    for (const auto& [version, expected] : {std::pair{18, "_12"}, std::pair{19, " 12"}}) {
        TestFolder folder;
        makeOldFile(companyFile(folder, "011"), version18File());
        ASSERT_TRUE(buildCompany(folder, "011", version).ok);
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(companyFile(folder, "011")));
        EXPECT_EQ(db.QueryValue("SELECT NumDoc FROM Diario WHERE Apunte='000002' AND Asiento='000001'").toText(),
                  expected)
            << version;
    }
}

// Program version 0.98 and schema version 2: one withholding rate per rate
// line, concepts and states in a shared table, subaccounts without the
// return-347 mark.
TEST(RebuildCompany, OldestFilesGainTheirVatAmountsBooksAndMarks)
{
    // Layout of program version 0.98: five groups of base and rates per invoice, a single
    // withholding rate in TipoIRPF1, and an Intracomun mark.
    QString libroIva = "CREATE TABLE LibroIva(Tipo, Fecha DATE, NumDoc, Registro, CliProv, VentComp, FAsiento DATE,"
                       " Asiento, Apunte, Concepto, Base, IVA, Recargo, IRPF, TotalFact, TipoIRPF1";
    for (int n = 1; n <= 5; ++n)
        libroIva += QString(", Base%1, TipoIva%1, TipoRec%1").arg(n);
    libroIva += ", Intracomun);";
    // F1 has base 100 at 21% with a 5.2% surcharge, base 33.33 at 16%, and withholding at 15%. F2
    // has base 10 at 10% and no withholding.
    libroIva += "INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,Base1,TipoIva1,TipoRec1,Base2,TipoIva2,TipoRec2,"
                "Base3,Base4,Base5,TipoIRPF1,Intracomun) VALUES('S',45292,'F1','000001',100,21,5.2,33.33,16,0,0,0,0,15,'S');"
                "INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,Base1,TipoIva1,TipoRec1,Base2,TipoIva2,TipoRec2,"
                "Base3,Base4,Base5,TipoIRPF1) VALUES('R',45292,'F2','',10,10,0,0,0,0,0,0,0,0)";
    TestFolder folder;
    // The shared Tablas holds rows of type CO, ES and XX, and the oldest subaccounts have TipoNif
    // values '', NULL, 3 and 2.
    makeOldFile(companyFile(folder, "012"),
                statements({oldConfig("0.98", 2),
                            "CREATE TABLE Tablas(Tipo, Codigo, Descri);"
                            "INSERT INTO Tablas VALUES('CO','01','Pago');"
                            "INSERT INTO Tablas VALUES('ES','AC','Aceptado');"
                            "INSERT INTO Tablas VALUES('XX','ZZ','Otro')",
                            libroIva,
                            "CREATE TABLE Subcuentas(Codigo, Titulo, NIF, TipoNif);"
                            "INSERT INTO Subcuentas VALUES('4300000001','Cliente','','');"
                            "INSERT INTO Subcuentas VALUES('4300000000','Clientes','',NULL);"
                            "INSERT INTO Subcuentas VALUES('5720000001','Banco','B1',3);"
                            "INSERT INTO Subcuentas VALUES('6000000001','Compras','',2)"}));
    const BuildOutcome built = buildCompany(folder, "012", 2);
    ASSERT_TRUE(built.ok) << built.text.toStdString();
    // Both invoice rows are reported as copied.
    EXPECT_TRUE(built.text.contains(" LibroIva      : Creando, Añadiendo registros...          2\r\n"));

    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(companyFile(folder, "012")));
    // QueryRow reads the first row only. These checks show that the CO row reached Conceptos and
    // the ES row reached Estados.
    EXPECT_EQ(db.QueryRow("SELECT Codigo,Descri FROM Conceptos"), (Row{"01", "Pago"}));
    EXPECT_EQ(db.QueryRow("SELECT Codigo,Descri FROM Estados"), (Row{"AC", "Aceptado"}));

    const Row received = db.QueryRow("SELECT Iva1,Rec1,Iva2,TipoIRPF,BaseIRPF,Libro,Intracomun FROM LibroIva "
                                     "WHERE NumDoc='F1'");
    // Iva1 is 21 on base 100 at 21%. Rec1 is 5.2 at 5.2%. Iva2 is 33.33 × 16% = 5.3328, which is
    // stored as 5.33.
    EXPECT_EQ(received[0].toNumber(), 21.0);
    EXPECT_EQ(received[1].toNumber(), 5.2);
    EXPECT_EQ(received[2].toNumber(), 5.33);
    EXPECT_EQ(received[3].toNumber(), 15.0);
    // BaseIRPF is 10000 + 3333 = 13333 cents, the sum of F1's bases, compared in cents to avoid
    // float noise.
    EXPECT_EQ(toCents(received[4].toNumber()), 13333);
    EXPECT_EQ(received[5].toText(), "R");  // the intra-EU mark of the old layout is not carried over
    // F2, whose TipoIRPF1 is 0, gets BaseIRPF 0 although its Base1 is 10, and its Libro becomes
    // "E".
    EXPECT_EQ(db.QueryRow("SELECT BaseIRPF,Libro FROM LibroIva WHERE NumDoc='F2'"), (Row{0.0, "E"}));

    QStringList marks;
    for (const Row& r : db.QueryArray("SELECT Codigo,Ctrl347,TipoNif FROM Subcuentas ORDER BY Codigo"))
        marks << r[0].toText() + ":" + r[1].toText() + ":" + r[2].toText();
    // After the rebuild, TipoNif '' and NULL both read 1 while 3 and 2 are kept. Ctrl347 is "S"
    // for 4300000001 and 5720000001 and empty for the other two.
    EXPECT_EQ(marks, (QStringList{"4300000000::1", "4300000001:S:1", "5720000001:S:3", "6000000001::2"}));
    // Program versions before 1.30 leave no rebuild mark in the log.
    EXPECT_EQ(logInfos(db), QStringList{"BD reconstruida."});
}

// Version 7 books have Libro blank, NULL or 'X', with separate Intracomun and IGIC marks.
TEST(RebuildCompany, BooksOfVersion7GetTheirLetters)
{
    TestFolder folder;
    makeOldFile(companyFile(folder, "013"),
                statements({oldConfig("1.20", 7),
                            "CREATE TABLE LibroIva(Tipo, Fecha DATE, NumDoc, Registro, Libro, Intracomun, IGIC);"
                            "INSERT INTO LibroIva VALUES('S',1,'a','1',' ','S','');"
                            "INSERT INTO LibroIva VALUES('R',1,'b','' ,' ','','S');"
                            "INSERT INTO LibroIva VALUES('S',1,'c','2',' ','','S');"
                            "INSERT INTO LibroIva VALUES('S',1,'d','3',' ','','');"
                            "INSERT INTO LibroIva VALUES('R',1,'e','' ,NULL,'','');"
                            "INSERT INTO LibroIva VALUES('R',1,'f','' ,'X','S','')"}));
    ASSERT_TRUE(buildCompany(folder, "013", 7).ok);
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(companyFile(folder, "013")));
    QString letters;
    for (const Row& r : db.QueryArray("SELECT Libro FROM LibroIva ORDER BY NumDoc"))
        letters += r[0].toText();
    // Read in NumDoc order, the six rows become: a U (S, Intracomun), b F (R, IGIC), c S (S,
    // IGIC), d R (plain S), e E (R, NULL Libro), and f keeps its X.
    EXPECT_EQ(letters, "UFSREX");
}

TEST(RebuildCompany, AnEncipheredFileIsRebuiltEnciphered)
{
    TestFolder folder;
    makeOldFile(companyFile(folder, "014"),
                statements({oldConfig("1.40", 19),
                            "CREATE TABLE Cuentas(Codigo, Titulo, Tipo);"
                            "INSERT INTO Cuentas VALUES('572','Bancos secretos','D')"}),
                true);
    // The fixture was enciphered at creation, and the rebuild must keep it so.
    ASSERT_TRUE(buildCompany(folder, "014", 19).ok);
    const QByteArray bytes = fileBytes(companyFile(folder, "014"));
    // The file must not begin with the plain database header and must not contain the account
    // title as readable bytes.
    EXPECT_FALSE(bytes.startsWith(TSQLITEDATASOURCE::kPlainHeader));
    EXPECT_FALSE(bytes.contains("Bancos secretos"));
    TSQLITEDATASOURCE db;
    // Connecting again shows the file reports itself as enciphered and still yields the title.
    ASSERT_TRUE(db.CONNECT(companyFile(folder, "014")));
    EXPECT_TRUE(db.LENCRYPTED);
    EXPECT_EQ(db.QueryValue("SELECT Titulo FROM Cuentas").toText(), "Bancos secretos");
}

TEST(RebuildCompany, AFileOfALaterReleaseIsRefusedAndLeftAsItWas)
{
    TestFolder folder;
    const QString file = companyFile(folder, "015");
    // The schema version is one above kSchemaVersion, so this file comes from a later release.
    makeOldFile(file, statements({oldConfig("9.00", kSchemaVersion + 1)}));
    const QByteArray before = fileBytes(file);
    const BuildOutcome built = buildCompany(folder, "015", kSchemaVersion);
    EXPECT_FALSE(built.ok);
    EXPECT_TRUE(built.text.contains(kProblemText));
    // The file is compared byte for byte with its state before the attempt, and no lock or working
    // file remains.
    EXPECT_EQ(fileBytes(file), before);
    EXPECT_EQ(folderFiles(folder), QStringList{"Conta015.db"});
}

TEST(RebuildCompany, AFailedRebuildLeavesTheOldFileAsItWasAndNoTemporaryFiles)
{
    TestFolder folder;
    const QString file = companyFile(folder, "016");
    // A 0.98 VAT book without the columns of that layout cannot be converted.
    makeOldFile(file, statements({oldConfig("0.98", 2), "CREATE TABLE Diario(Fecha,Asiento,Apunte);"
                                                        "INSERT INTO Diario VALUES(1,'1','2')",
                                  "CREATE TABLE LibroIva(Tipo, Fecha, NumDoc, Registro)"}));
    const QByteArray before = fileBytes(file);
    int shown = 0;
    // Counts how often the error window would appear. It is reset to empty right after the build
    // so later tests do not call into this lambda.
    setSqlErrorWindow([&] { ++shown; });
    const BuildOutcome built = buildCompany(folder, "016", 2);
    setSqlErrorWindow({});
    EXPECT_FALSE(built.ok);
    // The failing statement opens the error window exactly once.
    EXPECT_EQ(shown, 1);
    // The last SQL error is kept after the build, with both the SQLite message and the statement
    // that caused it.
    ASSERT_TRUE(OSQLERROR().has_value());
    EXPECT_TRUE(OSQLERROR()->description().startsWith("no such column"));
    EXPECT_TRUE(OSQLERROR()->statement().startsWith("INSERT OR REPLACE INTO LibroIva("));
    // The outcome text ends with the problem line followed by the closing line.
    EXPECT_TRUE(built.text.endsWith(QString(kProblemText) + "\r\nProceso finalizado."));
    EXPECT_EQ(fileBytes(file), before);
    // The failure leaves the old file byte for byte as it was and nothing beside it.
    EXPECT_EQ(folderFiles(folder), QStringList{"Conta016.db"});
}

// Row by row, values are copied as they were stored (dates stay day
// numbers); a row that cannot go into the new table is counted as lost.
TEST(RebuildCompany, RecoveryCopiesRowByRowAndCountsTheLostOnes)
{
    // Conceptos holds two rows with code '01' and one with a NULL Descri. The journal line is
    // inserted with an explicit RowId of 7, and its Concepto holds a doubled quote.
    TestFolder folder;
    makeOldFile(companyFile(folder, "017"),
                statements({oldConfig("1.40", 19),
                            "CREATE TABLE Conceptos(Codigo, Descri);"
                            "INSERT INTO Conceptos VALUES('01','Uno');"
                            "INSERT INTO Conceptos VALUES('01','Repetido');"
                            "INSERT INTO Conceptos VALUES('02',NULL)",
                            "CREATE TABLE Diario(Fecha DATE, Asiento, Apunte, Concepto, Debe);"
                            "INSERT INTO Diario(RowId,Fecha,Asiento,Apunte,Concepto,Debe) "
                            "VALUES(7,45350,'000001','000002','O''Neill',12.35)"}));
    // The last argument turns on recovery, which copies row by row.
    const BuildOutcome built = buildCompany(folder, "017", 19, true);
    ASSERT_TRUE(built.ok) << built.text.toStdString();
    // Of the three Conceptos rows, 2 go in and the duplicate '01' is reported on the next line as
    // 1 lost.
    EXPECT_TRUE(built.text.contains(" Conceptos     : Creando, Añadiendo registros...          2\r\n"
                                    "                         perdidos...           1\r\n"));
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(companyFile(folder, "017")));
    // A NULL Descri arrives as an empty string.
    EXPECT_EQ(db.QueryRow("SELECT Descri FROM Conceptos WHERE Codigo='02'"), Row{""});
    const Row line = db.QueryRow("SELECT Fecha,typeof(Fecha),Concepto,Debe FROM Diario");
    // Day 45350 is 58 days after 1 January 2024, that is 28 February. It stays an integer in the
    // file, and the SQL-escaped O''Neill reads back as O'Neill.
    EXPECT_EQ(line, (Row{QDate(2024, 2, 28), "integer", "O'Neill", 12.35}));
    // Recovery leaves no rebuild mark, only the result.
    EXPECT_EQ(logInfos(db), QStringList{"BD reconstruida."});
}

// Company files are found without regard to case: a rebuild replaces the file
// that is there, under its own name, and never leaves an empty twin beside it.
TEST(RebuildCompany, AFileNamedInAnotherCaseIsRebuiltInPlace)
{
    // Each case pairs the file name put on disk with the code the rebuild is then asked for.
    struct Case {
        const char* onDisk;
        const char* code;
    };
    // Both a wholly uppercase name and an exact name asked for with a lowercase code must end up
    // rebuilding the same file.
    for (const Case c : {Case{"CONTAABC.DB", "ABC"}, Case{"ContaABC.db", "abc"}}) {
        SCOPED_TRACE(c.onDisk);
        TestFolder folder;
        // Builds a fresh company under "ABC" and gives it one concept row that the rebuild must
        // keep.
        ASSERT_TRUE(buildCompany(folder, "ABC").ok);
        {
            TSQLITEDATASOURCE db;
            ASSERT_TRUE(db.CONNECT(companyFile(folder, "ABC")));
            db.Execute("INSERT INTO Conceptos(Codigo,Descri) VALUES('01','Uno')");
        }
        // The file is renamed only when the name on disk differs from the name buildCompany wrote.
        // The second case therefore keeps ContaABC.db and relies on the lowercase code alone.
        if (QString(c.onDisk) != companyFileName("ABC")) {
            ASSERT_TRUE(QFile::rename(companyFile(folder, "ABC"), folder.file(c.onDisk)));
        }

        const BuildOutcome built = buildCompany(folder, c.code);
        ASSERT_TRUE(built.ok) << built.text.toStdString();
        // Only the file under its own name is left, with no second file in the other case.
        EXPECT_EQ(folderFiles(folder), QStringList{c.onDisk});
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(folder.file(c.onDisk)));
        EXPECT_EQ(db.QueryValue("SELECT Descri FROM Conceptos WHERE Codigo='01'").toText(), "Uno");
        // The log holds exactly one rebuild result row, so the file was rebuilt once, in place.
        EXPECT_EQ(countOf(db, "SELECT count(*) FROM Log WHERE Info='BD reconstruida.'"), 1);
    }
}
