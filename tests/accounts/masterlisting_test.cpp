/*
 * Checks the master listings of accounts, subaccounts, concepts and states. masterListingStatement
 * and masterListingCount are compared as SQL text with their bound parameters. MasterListingTest
 * then writes each listing of its small company into a RecordingListingSink, and the tests read
 * back columns, data rows, the closing column header, the progress maximum and the effect of
 * cancelling. Options give lowest code, highest code, level and an order flag: 0 sorts by code, 1
 * by title.
 */
#include "accounts/masterlisting.h"
#include "listing/recordinglistingsink.h"
#include "masterlistingfixture.h"

#include <gtest/gtest.h>

namespace lodrix {
namespace {

using Kind = RecordingListingSink::Kind;
using test::MasterListingTest;

// Each value's text is trimmed, so cases compare bare strings.
QStringList texts(const ValueList& values)
{
    QStringList result;
    for (const Value& v : values)
        result << v.toText().trimmed();
    return result;
}

// The first cell of each data row holds its code.
QStringList codes(const RecordingListingSink& sink)
{
    QStringList result;
    for (const ValueList& row : sink.rows())
        result << row.value(0).toText().trimmed();
    return result;
}

// --- the statement ----------------------------------------------------------

struct StatementCase {
    // The kind is held by reference to the object the listing function returns.
    const MasterListingKind& kind;
    MasterListingOptions options;
    QString sql;
    QStringList params;
};

TEST(MasterListingStatement, BoundsAndLevelAreBoundParameters)
{
    // Blank bounds add no condition, and filled ones are trimmed. Level "4" adds length(Codigo) <=
    // ?, while level "6" adds nothing. Concept and state bounds are zero-filled ("3" becomes
    // "03"), and order 1 sorts by Titulo or Descri. The quoted text in the last case stays a plain
    // parameter.
    const QList<StatementCase> cases = {
        {cuentasListing(), {{}, QStringLiteral("999999"), QStringLiteral("4"), 0},
         QStringLiteral("SELECT Codigo,Titulo,Tipo FROM Cuentas WHERE Codigo <= ? AND length( Codigo ) <= ? ORDER BY Codigo"),
         {QStringLiteral("999999"), QStringLiteral("4")}},
        {cuentasListing(), {QStringLiteral(" 43 "), QStringLiteral("5 "), QStringLiteral("6"), 1},
         QStringLiteral("SELECT Codigo,Titulo,Tipo FROM Cuentas WHERE Codigo >= ? AND Codigo <= ? ORDER BY Titulo"),
         {QStringLiteral("43"), QStringLiteral("5")}},
        {subcuentasListing(), {{}, {}, {}, 1}, QStringLiteral("SELECT Codigo,Titulo,Tipo FROM Subcuentas ORDER BY Titulo"), {}},
        {conceptosListing(), {QStringLiteral("3"), QStringLiteral("7"), {}, 1},
         QStringLiteral("SELECT Codigo,Descri FROM Conceptos WHERE Codigo >= ? AND Codigo <= ? ORDER BY Descri"),
         {QStringLiteral("03"), QStringLiteral("07")}},
        {estadosListing(), {QStringLiteral("1"), QStringLiteral("99"), {}, 0},
         QStringLiteral("SELECT Codigo,Descri FROM Estados WHERE Codigo >= ? AND Codigo <= ? ORDER BY Codigo"),
         {QStringLiteral("01"), QStringLiteral("99")}},
        {subcuentasListing(), {QStringLiteral("1' OR '1'='1"), QStringLiteral("9999999999"), {}, 0},
         QStringLiteral("SELECT Codigo,Titulo,Tipo FROM Subcuentas WHERE Codigo >= ? AND Codigo <= ? ORDER BY Codigo"),
         {QStringLiteral("1' OR '1'='1"), QStringLiteral("9999999999")}},
    };
    for (const StatementCase& c : cases) {
        const BoundStatement statement = masterListingStatement(c.kind, c.options);
        EXPECT_EQ(statement.sql, c.sql);
        EXPECT_EQ(texts(statement.params), c.params) << c.sql.toStdString();
        // The count statement must read the same table and carry exactly the same parameters as
        // the listing statement.
        const BoundStatement count = masterListingCount(c.kind, c.options);
        EXPECT_TRUE(count.sql.startsWith(QStringLiteral("SELECT count(*) FROM ") + c.kind.table)) << count.sql.toStdString();
        EXPECT_EQ(texts(count.params), c.params);
    }
}

// --- the rows of a small company ---------------------------------------------


TEST_F(MasterListingTest, ChartListsItsColumnsAndRowsAndEndsWithTheColumnHeader)
{
    // Level 6 leaves the chart unfiltered, so all nine accounts come in text order of Codigo:
    // "1000" before "430000", and "5" before "50".
    const RecordingListingSink sink = list(cuentasListing(), {{}, QStringLiteral("999999"), QStringLiteral("6"), 0});
    EXPECT_EQ(sink.heading.title, company->LSTCABECERA().title);
    const QList<ListingColumn> columns = sink.columns();
    ASSERT_EQ(columns.size(), 3);
    // The expected title, width and alignment of each column. All three are character columns.
    const QList<std::tuple<QString, int, ColumnAlign>> expected = {
        {QStringLiteral("Código"), 6, ColumnAlign::Left},
        {QStringLiteral("Título"), 65, ColumnAlign::Left},
        {QStringLiteral("Tipo"), 4, ColumnAlign::Centre}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(columns[i].title, std::get<0>(expected[i]));
        EXPECT_EQ(columns[i].type, u'C');
        EXPECT_EQ(columns[i].width, std::get<1>(expected[i]));
        EXPECT_EQ(columns[i].align, std::get<2>(expected[i]));
    }
    EXPECT_EQ(codes(sink), QStringList({"1", "10", "100", "1000", "430000", "5", "50", "57", "570"}));
    EXPECT_EQ(texts(sink.rows().first()), QStringList({"1", "Financiación básica", "H"}));
    EXPECT_TRUE(sink.groups().isEmpty());
    EXPECT_TRUE(sink.totals().isEmpty());
    // The last recorded entry is a column header, written after the data rows.
    EXPECT_EQ(sink.entries.last().kind, Kind::Header);
    EXPECT_FALSE(sink.ended());  // the caller ends it
    // The progress maximum is the number of selected rows, nine here.
    EXPECT_EQ(progress.maximum, 9);
}

TEST_F(MasterListingTest, ChartLevelsAndTextualBounds)
{
    // The level counts code digits: "3" keeps codes of up to three digits, and "1" keeps only 1
    // and 5. Bounds compare as text, so highest "5" keeps 430000 but drops 50. Lowest "43" with
    // level 4 leaves 5, 50, 57 and 570. By title at level 2 the order is Capital, Cuentas
    // financieras, Empréstitos, Financiación básica, Tesorería.
    const struct {
        MasterListingOptions options;
        QStringList codes;
    } cases[] = {
        {{{}, QStringLiteral("999999"), QStringLiteral("3"), 0}, {"1", "10", "100", "5", "50", "57", "570"}},
        {{{}, QStringLiteral("999999"), QStringLiteral("1"), 0}, {"1", "5"}},
        {{{}, QStringLiteral("5"), QStringLiteral("6"), 0}, {"1", "10", "100", "1000", "430000", "5"}},
        {{QStringLiteral("43"), QStringLiteral("999999"), QStringLiteral("4"), 0}, {"5", "50", "57", "570"}},
        {{{}, QStringLiteral("999999"), QStringLiteral("2"), 1}, {"10", "5", "50", "1", "57"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codes(list(cuentasListing(), c.options)), c.codes) << c.options.to.toStdString();
}

TEST_F(MasterListingTest, EmptySelectionHasOnlyTheColumnHeader)
{
    // No code lies between "6" and "7", yet the three column entries and one header are still
    // recorded.
    const RecordingListingSink sink = list(cuentasListing(), {QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("6"), 0});
    EXPECT_EQ(sink.count(Kind::Column), 3);
    EXPECT_EQ(sink.count(Kind::DataRow), 0);
    EXPECT_EQ(sink.count(Kind::Header), 1);
}

TEST_F(MasterListingTest, SubaccountsByCodeOrTitle)
{
    // By title the order is Alfa, Caja central, Zeta. The subaccount code column is 10 wide and
    // centred.
    RecordingListingSink sink = list(subcuentasListing(), {{}, QStringLiteral("9999999999"), {}, 1});
    EXPECT_EQ(codes(sink), QStringList({"4300000002", "5700000001", "4300000001"}));
    EXPECT_EQ(texts(sink.rows().first()), QStringList({"4300000002", "Alfa, S.L.", "D"}));
    EXPECT_EQ(sink.columns().first().width, 10);
    EXPECT_EQ(sink.columns().first().align, ColumnAlign::Centre);

    // Highest "5" excludes 5700000001, which sorts after "5" as text.
    sink = list(subcuentasListing(), {QStringLiteral("43"), QStringLiteral("5"), {}, 0});
    EXPECT_EQ(codes(sink), QStringList({"4300000001", "4300000002"}));
}

TEST_F(MasterListingTest, ConceptsAndStatesWithZeroFilledBounds)
{
    // Bounds "1" and "2" are zero-filled to 01 and 02, so 10 falls outside them.
    RecordingListingSink sink = list(conceptosListing(), {QStringLiteral("1"), QStringLiteral("2"), {}, 0});
    EXPECT_EQ(sink.rows(), QList<ValueList>({{"01", "Cobro de factura"}, {"02", "Pago a proveedor"}}));
    const QList<ListingColumn> columns = sink.columns();
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns[0].title, QStringLiteral("Código"));
    EXPECT_EQ(columns[0].width, 6);
    EXPECT_EQ(columns[0].align, ColumnAlign::Centre);
    EXPECT_EQ(columns[1].title, QStringLiteral("Texto"));
    EXPECT_EQ(columns[1].width, 50);

    sink = list(conceptosListing(), {{}, QStringLiteral("99"), {}, 1});
    // By Descri the order is Cobro de factura, Nómina, Pago a proveedor.
    EXPECT_EQ(codes(sink), QStringList({"01", "10", "02"}));

    sink = list(estadosListing(), {{}, QStringLiteral("99"), {}, 1});
    // By Descri, Cobrado comes before Pendiente.
    EXPECT_EQ(sink.rows(), QList<ValueList>({{"02", "Cobrado"}, {"01", "Pendiente"}}));
    EXPECT_EQ(sink.entries.last().kind, Kind::Header);
}

TEST_F(MasterListingTest, CancellingKeepsTheRowsWrittenSoFar)
{
    // Concepts and states check the progress window at every row.
    progress.cancelAtCheck = 2;
    // With the cancel at the second check, the first row is written and the listing stops before
    // the second, yet the closing header is still recorded.
    RecordingListingSink sink = list(conceptosListing(), {{}, QStringLiteral("99"), {}, 0});
    EXPECT_EQ(codes(sink), QStringList({"01"}));
    EXPECT_EQ(sink.entries.last().kind, Kind::Header);

    // The chart and the subaccounts every 100 rows.
    db().Execute(QStringLiteral("DELETE FROM Subcuentas"));
    // 150 subaccounts coded 43 plus eight zero-filled digits, e.g. i = 7 gives 4300000007.
    for (int i = 1; i <= 150; ++i)
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES(?,?,'D')"),
                     {Value(QStringLiteral("43%1").arg(i, 8, 10, QChar(u'0'))), Value(QStringLiteral("Cliente"))});
    // The first check falls at row 100 and cancels before that row is written, leaving 99 rows.
    // The maximum still counts all 150.
    progress.cancelAtCheck = 1;
    sink = list(subcuentasListing(), {{}, QStringLiteral("9999999999"), {}, 0});
    EXPECT_EQ(sink.count(Kind::DataRow), 99);
    EXPECT_EQ(progress.maximum, 150);
    EXPECT_EQ(sink.entries.last().kind, Kind::Header);

    // With cancelAtCheck 0 nothing is cancelled. The 150 rows pass one check, reported with value
    // 100.
    progress.cancelAtCheck = 0;
    progress.values.clear();
    sink = list(subcuentasListing(), {{}, QStringLiteral("9999999999"), {}, 0});
    EXPECT_EQ(sink.count(Kind::DataRow), 150);
    EXPECT_EQ(progress.values, QList<qint64>({100}));
}

}  // namespace
}  // namespace lodrix
