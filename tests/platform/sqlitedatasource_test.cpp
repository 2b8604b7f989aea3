/*
 * Exercises SqliteDataSource against a database file that each test creates anew. The tests cover
 * how text and dates are stored, the query helpers, how errors are reported, transactions, table
 * creation, and datasets that read rows and write them back. The fixture connects to t.db and
 * creates table t with defaults on Nombre and Importe, so every test starts from an empty table.
 * Tests that need a second workstation open another SqliteDataSource on the same file. Failures
 * are checked through the thrown Error's subsystem, description, statement, bound arguments, code
 * and procedure stack.
 */
#include "platform/databasewords.h"
#include "platform/error.h"
#include "platform/sqldataset.h"
#include "platform/sqlitedatasource.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace lodrix;

namespace {

// gtest builds a new fixture for each test, so the folder, the file and the connection are never
// shared between tests.
class DataSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Connect returns false when it fails, and ASSERT stops the test there instead of running
        // statements without a connection.
        ASSERT_TRUE(db.Connect(folder.file(QStringLiteral("t.db")), false));
        // Nombre defaults to 'sin nombre' and Importe to 0; later tests read these defaults back
        // after inserts that leave the columns out.
        db.Execute(QStringLiteral("CREATE TABLE t (Codigo VARCHAR(10), Nombre VARCHAR(40) DEFAULT 'sin nombre', "
                                  "Fecha DATE, Importe CURRENCY(13,2) DEFAULT 0)"));
    }
    // Declared before db, so the connection is destroyed before the folder holding its file.
    test::TestFolder folder;
    SqliteDataSource db;
};

}  // namespace

// Three characters must be stored as three single bytes and read back as the same three
// characters.
TEST_F(DataSourceTest, TextIsStoredAsWindows1252AndReadBack)
{
    db.Execute(QStringLiteral("INSERT INTO t (Codigo, Nombre) VALUES (?, ?)"), {Value("1"), Value(QStringLiteral("ñÇ€"))});
    // Casting to BLOB makes length count bytes rather than characters: one byte each gives 3.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT length(CAST(Nombre AS BLOB)) FROM t")).toInt(), 3);
    // hex shows the stored bytes themselves, two hex digits per byte.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT hex(Nombre) FROM t")).toText(), QStringLiteral("F1C780"));
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT Nombre FROM t")).toText(), QStringLiteral("ñÇ€"));
    // Literals in statement text go through the same codec.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM t WHERE Nombre = 'ñÇ€'")).toInt(), 1);
}

TEST_F(DataSourceTest, DateColumnsHoldDayNumbersAndReadAsDates)
{
    // A bound QDate is stored as an INTEGER day number, and 5 Jan 2024 becomes 45296.
    db.Execute(QStringLiteral("INSERT INTO t (Codigo, Fecha) VALUES ('1', ?)"), {Value(QDate(2024, 1, 5))});
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT typeof(Fecha) || ':' || Fecha FROM t")).toText(),
              QStringLiteral("integer:45296"));
    // On the way back, the DATE column's integer becomes a date Value, not a number, as isDate
    // confirms.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT Fecha FROM t")).toDate(), QDate(2024, 1, 5));
    EXPECT_TRUE(db.QueryValue(QStringLiteral("SELECT Fecha FROM t")).isDate());
}

TEST_F(DataSourceTest, QueriesAnswerValuesRowsAndArrays)
{
    // Two rows are inserted, A with 1.5 and B with 2, and both take Nombre's default.
    db.Execute(QStringLiteral("INSERT INTO t (Codigo, Importe) VALUES ('A', 1.5), ('B', 2)"));
    // No row matches 'Z', so QueryValue returns the fallback passed as its second argument, -1.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT Importe FROM t WHERE Codigo='Z'"), Value(-1)).toNumber(), -1);
    // QueryRow gives only the first row of the result, which is A with Nombre's default.
    EXPECT_EQ(db.QueryRow(QStringLiteral("SELECT Codigo, Nombre FROM t ORDER BY Codigo")),
              (Row{Value("A"), Value("sin nombre")}));
    // A query that returns no rows yields an empty Row instead of throwing.
    EXPECT_TRUE(db.QueryRow(QStringLiteral("SELECT * FROM t WHERE 0")).isEmpty());
    const auto rows = db.QueryArray(QStringLiteral("SELECT Codigo, Importe FROM t ORDER BY Codigo"));
    ASSERT_EQ(rows.size(), 2);
    // After ordering, rows[1] is B, and column 1 is its Importe, 2.
    EXPECT_EQ(rows[1][1].toNumber(), 2.0);
    EXPECT_EQ(db.GetTables(), QStringList{QStringLiteral("t")});
}

// A statement that fails while it is prepared and a statement that fails while it runs must both
// throw Error with the statement attached.
TEST_F(DataSourceTest, AFailingStatementCarriesSubsystemMessageAndStatement)
{
    const QString bad = QStringLiteral("SELECT nada FROM tabla_inexistente");
    try {
        db.Execute(bad);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.subsystem(), QStringLiteral("SQLITE"));
        EXPECT_TRUE(e.description().contains(QStringLiteral("no such table")));
        EXPECT_EQ(e.statement(), bad);
    }
    // A runtime failure (constraint) too, with its bound values after the statement.
    db.Execute(QStringLiteral("CREATE TABLE k (a PRIMARY KEY)"));
    // The first insert takes key 1. The next one repeats the key, so it fails on the primary-key
    // constraint while running, after it has prepared fine.
    db.Execute(QStringLiteral("INSERT INTO k VALUES (?)"), {Value(1)});
    try {
        db.Execute(QStringLiteral("INSERT INTO k VALUES (?)"), {Value(1)});
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.statement(), QStringLiteral("INSERT INTO k VALUES (?)"));
        // Index 1 of args() is the first bound value, the 1 that clashed.
        EXPECT_EQ(e.args().value(1).toNumber(), 1.0);
    }
}

TEST_F(DataSourceTest, ErrorsKeepTheProcedureStackInnermostFirst)
{
    auto inner = [&] {
        // LODRIX_PROCEDURE inside the lambda marks the innermost procedure, and the one in the try
        // block marks the enclosing test body.
        LODRIX_PROCEDURE();
        db.Execute(QStringLiteral("SELECT * FROM nope"));
    };
    try {
        LODRIX_PROCEDURE();
        inner();
        FAIL();
    } catch (const Error& e) {
        ASSERT_GE(e.cargo().size(), 3);
        // Entry 1 must be the lambda's operator(), which puts the inner procedure ahead of the
        // enclosing one.
        EXPECT_TRUE(e.cargo()[1].startsWith(QStringLiteral("operator()")));
    }
}

TEST_F(DataSourceTest, RollbackUndoesTheTransaction)
{
    db.BeginTrans();
    db.Execute(QStringLiteral("INSERT INTO t (Codigo) VALUES ('X')"));
    // The insert runs inside the transaction that BeginTrans opened.
    EXPECT_TRUE(db.inTransaction());
    // The rollback discards the insert, so the count that follows is 0.
    db.RollBackTrans();
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
    db.RollBackTrans();  // nothing open: no error
}

TEST_F(DataSourceTest, StrSqlDoublesApostrophesOnly)
{
    // Only the apostrophe is doubled; the backslash passes through unchanged.
    EXPECT_EQ(SqliteDataSource::StrSql(QStringLiteral("D'Ors \\ x")), QStringLiteral("D''Ors \\ x"));
}

TEST_F(DataSourceTest, CreateTableFollowsTheColumnTypeRules)
{
    // Each entry gives the name, type letter, width, decimals, default and key flag. The expected
    // text shows the mapping: a keyed 'I' becomes INTEGER PRIMARY KEY AUTOINCREMENT and 'C' 30
    // becomes VARCHAR(30). 'N' becomes DECIMAL at 7,2, CURRENCY at 13,2, INTEGER at 9,0 and INT64
    // at 10,0. 'T' becomes DATETIME.
    const QList<ColumnDef> cols = {
        {QStringLiteral("Id"), 'I', 0, 0, {}, true},
        {QStringLiteral("Texto"), 'C', 30, 0, Value(QStringLiteral("O'Hara")), false},
        {QStringLiteral("Peq"), 'N', 7, 2, Value(0), false},
        {QStringLiteral("Gran"), 'N', 13, 2, {}, false},
        {QStringLiteral("Cont"), 'N', 9, 0, {}, false},
        {QStringLiteral("Largo"), 'N', 10, 0, {}, false},
        {QStringLiteral("Cuando"), 'T', 0, 0, Value(QStringLiteral("CURRENT_TIMESTAMP")), false},
    };
    // The text default is quoted with its apostrophe doubled, while CURRENT_TIMESTAMP is written
    // bare. A column with no default gets no DEFAULT clause.
    EXPECT_EQ(SqliteDataSource::createTableStatement(QStringLiteral("Log"), cols),
              QStringLiteral("CREATE TABLE Log( Id INTEGER PRIMARY KEY AUTOINCREMENT, Texto VARCHAR(30) DEFAULT "
                             "'O''Hara', Peq DECIMAL(7,2) DEFAULT 0, Gran CURRENCY(13,2), Cont INTEGER, Largo INT64, "
                             "Cuando DATETIME DEFAULT CURRENT_TIMESTAMP )"));
    // With two key columns, neither is marked inline; a table-level PRIMARY KEY lists A and B in
    // their order.
    const QList<ColumnDef> keyed = {{QStringLiteral("A"), 'C', 1, 0, {}, true}, {QStringLiteral("B"), 'D', 0, 0, {}, true}};
    EXPECT_EQ(SqliteDataSource::createTableStatement(QStringLiteral("K"), keyed),
              QStringLiteral("CREATE TABLE K( A VARCHAR(1), B DATE, PRIMARY KEY (A,B) )"));
    db.CreateTable(QStringLiteral("Log"), cols);
    db.Execute(QStringLiteral("INSERT INTO Log (Texto) VALUES ('a')"));
    // The table is new and has an AUTOINCREMENT key, so the first row gets id 1 and
    // LastInsertRowId reports it.
    EXPECT_EQ(db.LastInsertRowId(), 1);
}

TEST_F(DataSourceTest, DatasetWalksRowsAndWritesBack)
{
    db.Execute(QStringLiteral("INSERT INTO t (Codigo, Importe) VALUES ('A', 1), ('B', 2), ('C', 3)"));
    auto ds = db.Query(QStringLiteral("SELECT * FROM t ORDER BY Codigo"));
    // Query returns an open dataset over the three rows, and a single-table select names its
    // table, t.
    ASSERT_TRUE(ds->lOpen());
    EXPECT_EQ(ds->RecCount(), 3);
    EXPECT_EQ(ds->TableName(), QStringLiteral("t"));
    // Field names match regardless of case: codigo finds Codigo.
    EXPECT_EQ(ds->FieldGet(QStringLiteral("codigo")).toText(), QStringLiteral("A"));
    // The dataset also exposes _RowId_, whose value must be a positive row id.
    EXPECT_GT(ds->FieldGet(QStringLiteral("_RowId_")).toInt(), 0);
    // From record 1, Skip(2) moves to the third record, C, and one more Skip goes past the end and
    // sets Eof.
    ds->Skip(2);
    EXPECT_EQ(ds->FieldGet(QStringLiteral("Codigo")).toText(), QStringLiteral("C"));
    ds->Skip();
    EXPECT_TRUE(ds->Eof());
    // GoTo(0) sets Bof, and RecNo then reports 1.
    ds->GoTo(0);
    EXPECT_TRUE(ds->Bof());
    EXPECT_EQ(ds->RecNo(), 1);

    // Record 2 is B. The edit changes its Importe in the table itself, as the separate query
    // checks.
    ds->GoTo(2);
    ds->FastEdit();
    ds->FieldPut(QStringLiteral("Importe"), Value(20.5));
    EXPECT_TRUE(ds->FastUpdate());
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT Importe FROM t WHERE Codigo='B'")).toNumber(), 20.5);

    // A new record given only Codigo is inserted on FastUpdate, and the dataset then holds the
    // stored row, including Nombre's default.
    ds->FastAddNew();
    ds->FieldPut(QStringLiteral("Codigo"), Value("D"));
    ds->FastUpdate();
    EXPECT_EQ(ds->FieldGet(QStringLiteral("Nombre")).toText(), QStringLiteral("sin nombre"));  // default read back
    EXPECT_EQ(ds->RecCount(), 4);

    // Deleting record 1 (A) removes it from the table and from the dataset, and leaves the dataset
    // on B.
    ds->GoTo(1);
    ds->Delete();
    EXPECT_EQ(ds->RecCount(), 3);
    EXPECT_EQ(ds->FieldGet(QStringLiteral("Codigo")).toText(), QStringLiteral("B"));
    // The subquery orders the codes before group_concat joins them, so the expected text does not
    // depend on storage order.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT group_concat(Codigo) FROM (SELECT Codigo FROM t ORDER BY Codigo)"))
                  .toText(),
              QStringLiteral("B,C,D"));
}

// A row read by one workstation is written over, or deleted, only while it
// is still the row read: another connection that changed it, removed it, or
// removed it and inserted another under its row id makes the write fail
// with the user's words, and nothing is written. A row written keeps
// taking writes: the dataset holds it as stored.
TEST_F(DataSourceTest, ADatasetWritesOnlyOverTheRowItRead)
{
    // A second connection to the same file acts as the other workstation.
    SqliteDataSource other;
    ASSERT_TRUE(other.Connect(folder.file(QStringLiteral("t.db")), false));
    // In the last case, deleting A empties the table, so SQLite gives the new B the row id A had.
    // A check by row id alone would still find a row there.
    const struct {
        const char* name;
        const char* meanwhile;
    } cases[] = {
        {"unchanged", ""},
        {"changed", "UPDATE t SET Nombre='Otro' WHERE Codigo='A'"},
        {"deleted", "DELETE FROM t WHERE Codigo='A'"},
        {"deleted and another row on its row id",
         "DELETE FROM t WHERE Codigo='A'; INSERT INTO t (Codigo, Importe) VALUES ('B', 9)"},
    };
    // Each case runs once editing and once deleting, starting each time from a table reset to the
    // single row A.
    for (const bool deleting : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (deleting ? " (delete)" : " (edit)"));
            db.Execute(QStringLiteral("DELETE FROM t"));
            db.Execute(QStringLiteral("INSERT INTO t (Codigo, Importe) VALUES ('A', '1')"));
            // The dataset reads row A before the other connection acts.
            auto ds = db.Table(QStringLiteral("t"));
            // The unchanged case has an empty text and skips the other connection.
            if (c.meanwhile[0])
                other.ExecuteScript(QString::fromLatin1(c.meanwhile));
            // The table as it stands before the write, kept to show that a refused write leaves it
            // untouched.
            const QString before = db.QueryValue(QStringLiteral("SELECT group_concat(Codigo||Nombre||Importe) FROM t"))
                                       .toText();
            const bool unchanged = !c.meanwhile[0];
            try {
                if (deleting) {
                    ds->Delete();
                } else {
                    ds->FieldPut(QStringLiteral("Nombre"), Value(QStringLiteral("Mío")));
                    // Importe is given as the text "3"; after a successful write the dataset is
                    // expected to hold the number 3.
                    ds->FieldPut(QStringLiteral("Importe"), Value(QStringLiteral("3")));
                    ds->FastUpdate();
                }
                // Reaching this line means the write went through, which only the unchanged case
                // allows.
                EXPECT_TRUE(unchanged) << "written";
            } catch (const Error& e) {
                EXPECT_FALSE(unchanged) << e.what();
                // The refusal carries kChangedElsewhereCode and the user-facing Spanish text that
                // names table t.
                EXPECT_EQ(e.code(), kChangedElsewhereCode);
                EXPECT_EQ(e.description(),
                          QStringLiteral("No se ha guardado nada: otro usuario ha modificado el registro de t desde "
                                         "que se leyó. Lo escrito se conserva para que pueda copiarlo o rehacerlo "
                                         "tras volver a leerlo."));
                // Cancel drops the pending change. The table must still match the snapshot, and no
                // transaction may remain open.
                ds->Cancel();
                EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT group_concat(Codigo||Nombre||Importe) FROM t")).toText(),
                          before);
                EXPECT_FALSE(db.inTransaction());
                continue;
            }
            if (!deleting) {
                EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT Nombre FROM t")).toText(), QStringLiteral("Mío"));
                // The text "3" was stored as the number 3, and is held so.
                EXPECT_EQ(ds->FieldGet(QStringLiteral("Importe")), Value(3));
                // After the first edit succeeds, a second edit of the same dataset must also
                // succeed.
                ds->FieldPut(QStringLiteral("Nombre"), Value(QStringLiteral("Mío otra vez")));
                EXPECT_TRUE(ds->FastUpdate());
            }
        }
    }
}

TEST_F(DataSourceTest, CancelRestoresTheRowAndDropsANewOne)
{
    db.Execute(QStringLiteral("INSERT INTO t (Codigo) VALUES ('A')"));
    auto ds = db.Table(QStringLiteral("t"));
    // The change to Codigo is still pending, so Cancel restores the value that was read, A.
    ds->FieldPut(QStringLiteral("Codigo"), Value("Z"));
    ds->Cancel();
    EXPECT_EQ(ds->FieldGet(QStringLiteral("Codigo")).toText(), QStringLiteral("A"));
    // A new record that is cancelled is dropped, so the count stays at 1 and FastUpdate has
    // nothing to write and returns false.
    ds->FastAddNew();
    ds->Cancel();
    EXPECT_EQ(ds->RecCount(), 1);
    EXPECT_FALSE(ds->FastUpdate());
}

TEST_F(DataSourceTest, JoinsAndGroupsAreReadOnlyDatasets)
{
    db.Execute(QStringLiteral("INSERT INTO t (Codigo, Importe) VALUES ('A', 1), ('A', 2)"));
    // One query joins and the other groups. For both, the dataset reports no table name, and
    // writing back throws Error.
    for (const char* sql : {"SELECT a.Codigo, b.Codigo FROM t a JOIN t b ON a.rowid = b.rowid",
                            "SELECT Codigo, sum(Importe) FROM t GROUP BY Codigo"}) {
        auto ds = db.Query(QString::fromLatin1(sql));
        EXPECT_GE(ds->RecCount(), 1) << sql;
        EXPECT_TRUE(ds->TableName().isEmpty()) << sql;
        // FieldPut by column index is accepted; the refusal comes only when the write is
        // attempted.
        ds->FieldPut(0, Value("Q"));
        EXPECT_THROW(ds->FastUpdate(), Error) << sql;
    }
}

// Statement texts are prepared as Windows-1252 bytes; a cached statement must
// come back only for the very text it was prepared from.
TEST_F(DataSourceTest, TheStatementCacheAnswersOnlyTheTextItWasPreparedFrom)
{
    // "Ã©" in Windows-1252 is the UTF-8 spelling of "é".
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT 'Ã©'")).toText(), QStringLiteral("Ã©"));
    // Preparing 'é' here puts a second statement next to the first text's.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT 'é'")).toText(), QStringLiteral("é"));
    // The first text is run again after 'é'. It must still give its own result, not the result of
    // the other statement.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT 'Ã©'")).toText(), QStringLiteral("Ã©"));
}

// SQLite prepares a text without a statement into no statement at all.
TEST_F(DataSourceTest, ATextWithoutAStatementRunsNothing)
{
    // Each of these must do nothing: Execute does not throw, QueryValue returns its fallback 7,
    // and QueryRow and QueryArray come back empty.
    for (const QString& sql : {QString(), QStringLiteral("   "), QStringLiteral("-- nada"), QStringLiteral(";")}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_NO_THROW(db.Execute(sql));
        EXPECT_EQ(db.QueryValue(sql, Value(7)).toNumber(), 7.0);
        EXPECT_TRUE(db.QueryRow(sql).isEmpty());
        EXPECT_TRUE(db.QueryArray(sql).isEmpty());
    }
    // None of the four texts inserted anything.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
}

TEST_F(DataSourceTest, RefusedWritesFailWithTheReasonAndAnOpenTransactionIsRefusedWhole)
{
    db.Execute(QStringLiteral("INSERT INTO t (Codigo) VALUES ('A')"));
    // The raw bytes of the file after A was committed, compared later to show that no refused
    // write reached the disk.
    const QByteArray before = test::readBytes(folder.file(QStringLiteral("t.db")));
    const QString why = QStringLiteral("La empresa está dañada.");
    // Returns the Error's description, or "not refused" when the call succeeds.
    const auto refusedWith = [&](const std::function<void()>& write) {
        try {
            write();
        } catch (const Error& e) {
            return e.description();
        }
        return QStringLiteral("not refused");
    };
    // The write of B begins before writes are refused, so its commit is the first call refused.
    db.BeginImmediate();
    db.Execute(QStringLiteral("INSERT INTO t (Codigo) VALUES ('B')"));
    db.refuseWrites(why);
    EXPECT_EQ(refusedWith([&] { db.CommitTrans(); }), why) << "the commit of a write already begun";
    // The refused commit leaves no transaction open, and B never lands, as the later group_concat
    // shows.
    EXPECT_FALSE(db.inTransaction());
    // While refused, starting a write transaction, running a single statement and running a script
    // all fail with the same reason.
    EXPECT_EQ(refusedWith([&] { db.BeginImmediate(); }), why);
    EXPECT_EQ(refusedWith([&] { db.Execute(QStringLiteral("UPDATE t SET Nombre='x'")); }), why);
    EXPECT_EQ(refusedWith([&] { db.ExecuteScript(QStringLiteral("DELETE FROM t")); }), why);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT group_concat(Codigo) FROM t")).toText(), QStringLiteral("A"));
    EXPECT_TRUE(test::readBytes(folder.file(QStringLiteral("t.db"))) == before);
    // allowWrites lifts the refusal. The next insert succeeds, and the table holds A and C.
    db.allowWrites();
    db.Execute(QStringLiteral("INSERT INTO t (Codigo) VALUES ('C')"));
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM t")).toInt(), 2);
}

TEST_F(DataSourceTest, AWriterKeptWaitingByAReaderIsCounted)
{
    SqliteDataSource reader;
    ASSERT_TRUE(reader.Connect(folder.file(QStringLiteral("t.db")), false));
    // The reader's open transaction, which has read t, keeps db's commit waiting.
    reader.BeginTrans();
    reader.QueryValue(QStringLiteral("SELECT count(*) FROM t"));
    // A short busy timeout makes the blocked commit give up quickly.
    db.setBusyTimeout(20);
    // busyWaits is a running counter; only its growth across the commit is checked.
    const std::uint64_t before = busyWaits();
    db.BeginImmediate();
    db.Execute(QStringLiteral("INSERT INTO t (Codigo) VALUES ('A')"));
    // The commit fails while the reader holds on, and the wait is counted.
    EXPECT_THROW(db.CommitTrans(), Error);
    EXPECT_GT(busyWaits(), before);
    // Once the reader ends, the same transaction commits, since the failed commit left it open,
    // and the row is there.
    reader.CommitTrans();
    db.CommitTrans();
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
}
