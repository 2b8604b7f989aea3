/*
 * Tests PackedRows, which stores rows in packed form and decodes them on reading. The checks cover
 * a round trip of each value kind, short rows padded with nil, edits made through editableRow that
 * survive the row being dropped from the decoded set and that move with removeAt, and rows from a
 * SQLite query read the same way a Statement reads them.
 */
#include "platform/packedrows.h"
#include "platform/sqldataset.h"
#include "platform/sqlitedatasource.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace lodrix;

namespace {

// Values of every kind, and the numbers at the edges of each way a number
// is kept (whole, cents, anything else).
const Row kValues{
    Value(),
    Value(true),
    Value(false),
    Value(0.0),
    Value(-7.0),
    Value(9.0e15),
    Value(1234.56),
    Value(-0.01),
    Value(0.1 + 0.2),
    Value(1.005),
    Value(1.0e20),
    Value(std::numeric_limits<double>::infinity()),
    Value(QDate(2024, 2, 29)),
    Value(QDate()),
    Value(QString()),
    Value(QStringLiteral("Peña y Cía")),
    Value(QStringLiteral("€ 5 ✓")),
};

}  // namespace

TEST(PackedRowsTest, EveryKindOfValueReadsBackTheSame)
{
    PackedRows rows;
    // clear sets the column count, so every row is read with 17 values.
    rows.clear(int(kValues.size()));
    rows.append(kValues);
    // A one-value row appended to 17 columns reads its other 16 as nil.
    rows.append(Row{Value(QStringLiteral("corta"))});  // missing values read as nil
    EXPECT_EQ(rows.row(0), kValues);
    for (int i = 0; i < kValues.size(); ++i)
        EXPECT_EQ(rows.value(0, i), kValues[i]) << i;
    EXPECT_EQ(rows.value(1, 0), Value(QStringLiteral("corta")));
    EXPECT_TRUE(rows.value(1, 5).isNil());
    // A column index equal to the column count reads as nil rather than failing.
    EXPECT_TRUE(rows.value(1, int(kValues.size())).isNil()) << "past the last column";
}

TEST(PackedRowsTest, ChangesThroughTheEditableRowSurviveBeingForgotten)
{
    PackedRows rows;
    rows.clear(2);
    for (int i = 0; i < 1000; ++i)
        rows.append(Row{Value(i), Value(QStringLiteral("fila %1").arg(i))});
    // editableRow returns a reference, and the assignment changes the stored row.
    rows.editableRow(3)[1] = Value(QStringLiteral("cambiada"));
    // Reading every other row pushes row 3 out of the decoded ones.
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows.value(i, 0).toInt(), i);
    EXPECT_EQ(rows.row(3)[1], Value(QStringLiteral("cambiada")));

    rows.editableRow(500)[0] = Value(-1);
    // Removing index 2 shifts every later row down by one: the edited row 3 becomes 2, row 500
    // becomes 499, and row 999 becomes 998, so size drops from 1000 to 999.
    rows.removeAt(2);
    EXPECT_EQ(rows.size(), 999);
    EXPECT_EQ(rows.value(2, 1), Value(QStringLiteral("cambiada")));
    EXPECT_EQ(rows.value(499, 0), Value(-1)) << "the change moved down with its row";
    EXPECT_EQ(rows.value(998, 0), Value(999));
}

TEST(PackedRowsTest, RowsFromAStatementReadAsTheColumnsDo)
{
    test::TestFolder folder;
    SqliteDataSource db;
    ASSERT_TRUE(db.Connect(folder.file(QStringLiteral("t.db")), false));
    db.Execute(QStringLiteral("CREATE TABLE t (Texto VARCHAR(10), Fecha DATE, Importe CURRENCY(13,2), Otro)"));
    // The DATE column receives both a QDate and the number 45296.0, and the CURRENCY column
    // receives both an integer and decimals, so the comparison shows that reading follows the
    // declared column types.
    db.Execute(QStringLiteral("INSERT INTO t VALUES (?, ?, 1234.56, NULL), ('', 45296.0, 3, 2.5), (NULL, NULL, -0.5, 'x')"),
               {Value(QStringLiteral("ñÇ€")), Value(QDate(2024, 1, 5))});
    auto rows = db.Query(QStringLiteral("SELECT * FROM t"));
    // The same SELECT, stepped directly, must give the same row at each index as the dataset's
    // rowAt.
    Statement st(db, QStringLiteral("SELECT * FROM t"), {});
    for (int r = 0; st.step(); ++r)
        EXPECT_EQ(rows->rowAt(r), st.row()) << r;
    EXPECT_EQ(rows->RecCount(), 3);
}
