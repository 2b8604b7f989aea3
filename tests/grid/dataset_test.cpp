/*
 * Binds a RecordingGrid to a SqliteDataset over a three-row Conceptos table and checks several
 * behaviours: columns come from the query's fields, the grid's current row and the dataset's
 * record pointer move together, and saves, failed saves and deletions reach the database. Each
 * test gets a fresh database file in its own TestFolder, which SetUp fills and opens before the
 * grid sees it.
 */
#include "platform/sqldataset.h"
#include "platform/sqlitedatasource.h"
#include "recordinggrid.h"
#include "testfolder.h"

#include <gtest/gtest.h>

using namespace lodrix;
using lodrix::test::RecordingGrid;

namespace {

class DatasetGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.Connect(folder.file(QStringLiteral("grid.db")), false));
        db.Execute(QStringLiteral("CREATE TABLE Conceptos (Codigo VARCHAR(3), Nombre VARCHAR(40))"));
        for (int i = 1; i <= 3; ++i)
            db.Execute(QStringLiteral("INSERT INTO Conceptos VALUES (?, ?)"),
                       {Value(QStringLiteral("00%1").arg(i)), Value(QStringLiteral("Concepto %1").arg(i))});
        // The ORDER BY ties grid row n to code 00n, and the row numbers in the tests below rely on
        // that.
        table = db.Query(QStringLiteral("SELECT Codigo, Nombre FROM Conceptos ORDER BY Codigo"));
        table->Open();
        grid.SetClientSize(300, 180);
        grid.SetTable(table.get());
    }

    // Reads the database directly rather than the dataset, so a check sees what was actually
    // stored.
    QString nameOf(const QString& code)
    {
        return db.QueryValue(QStringLiteral("SELECT Nombre FROM Conceptos WHERE Codigo=?"), {}, {Value(code)}).toText();
    }

    test::TestFolder folder;
    SqliteDataSource db;
    std::unique_ptr<SqliteDataset> table;
    RecordingGrid grid;
};

}  // namespace

TEST_F(DatasetGrid, ColumnsComeFromTheFieldsAndCellsAreTheDatasetsRows)
{
    ASSERT_EQ(grid.nColumns(), 2);
    EXPECT_EQ(grid.column(2)->cField, QStringLiteral("Nombre"));
    EXPECT_EQ(grid.column(2)->cTitle(), QStringList{QStringLiteral("Nombre")});
    EXPECT_EQ(grid.column(2)->nField, 1);
    EXPECT_EQ(grid.column(2)->nWidth, 48);
    EXPECT_EQ(grid.nLen(), 3);
    // Grid row 2 is dataset row 1, because the grid counts from 1 and rowAt counts from 0; the
    // grid hands back the dataset's own row, not a copy.
    EXPECT_EQ(grid.rowCells(2), &table->rowAt(1)) << "worked on in place";
    EXPECT_EQ(grid.cellDisplayText(3, 2), QStringLiteral("Concepto 3"));
}

TEST_F(DatasetGrid, TheRecordPointerFollowsTheCurrentRow)
{
    int changes = 0;
    grid.OnChange = [&](XEditBrowse&) { ++changes; };
    grid.GoDown();
    EXPECT_EQ(table->RecNo(), 2);
    grid.GoBottom();
    EXPECT_EQ(table->RecNo(), 3);
    EXPECT_EQ(changes, 2);
    // Reload makes the grid take the dataset's record, here moving it from row 3 to row 1.
    table->GoTo(1);
    grid.Reload();
    EXPECT_EQ(grid.nRow(), 1) << "a reload takes the dataset's record";
}

TEST_F(DatasetGrid, ConfirmedEditsAreWrittenThroughTheDataset)
{
    grid.GoTo(2);
    grid.Edit();
    EXPECT_EQ(grid.editValues(), (Row{Value("002"), Value("Concepto 2")}));
    grid.setEditValue(2, QStringLiteral("Cambiado"));
    grid.Save(true);
    EXPECT_EQ(nameOf(QStringLiteral("002")), QStringLiteral("Cambiado"));
    EXPECT_EQ(table->rowAt(1)[1], Value("Cambiado"));

    // After the append is saved, the new row is record 4 and a down key is posted so that entry
    // goes on to a further new row.
    grid.Append();
    ASSERT_EQ(grid.nNewRecord(), 1);
    grid.setEditValue(1, QStringLiteral("004"));
    grid.setEditValue(2, QStringLiteral("Nuevo"));
    grid.Save(true);
    EXPECT_EQ(nameOf(QStringLiteral("004")), QStringLiteral("Nuevo"));
    EXPECT_EQ(grid.nLen(), 4);
    EXPECT_EQ(grid.nRow(), 4);
    EXPECT_EQ(table->RecNo(), 4);
    EXPECT_TRUE(grid.downKeyPosted());
}

TEST_F(DatasetGrid, AFailedWriteLeavesTheDatasetAsItWas)
{
    // The trigger makes every insert fail, so Save throws. The dataset keeps its three records,
    // and the unsaved row stays open until CancelEdit drops it.
    db.Execute(QStringLiteral("CREATE TRIGGER NoNuevos BEFORE INSERT ON Conceptos BEGIN "
                              "SELECT RAISE(ABORT, 'no'); END"));
    grid.Append();
    grid.setEditValue(1, QStringLiteral("009"));
    EXPECT_ANY_THROW(grid.Save(true));
    EXPECT_EQ(table->RecCount(), 3);
    EXPECT_EQ(grid.nNewRecord(), 1) << "the row stays open for another try";
    EXPECT_FALSE(grid.lSaving());
    grid.CancelEdit();
    EXPECT_EQ(grid.nLen(), 3);
}

TEST_F(DatasetGrid, ADeleteHandlerRemovesTheRecordAndTheGridFollows)
{
    // The handler deletes the dataset's record itself; returning true lets the grid shrink to two
    // rows and step back from row 3 to row 2.
    grid.OnDelete = [](XEditBrowse& g) {
        g.oTable()->Delete();
        return Value(true);
    };
    grid.GoTo(3);
    grid.Delete();
    EXPECT_EQ(grid.nLen(), 2);
    EXPECT_EQ(grid.nRow(), 2);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM Conceptos")).toInt(), 2);
}
