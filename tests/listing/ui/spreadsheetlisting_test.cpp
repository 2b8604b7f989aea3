/*
 * Drives TListado in spreadsheet mode and checks the written workbook cell by cell, read back as
 * JSON through test::readWorkbook. The fixture's start sets a target file and asks for spreadsheet
 * output in New. Each test then adds columns, rows, groups, totals or sections and calls End.
 * sheets() reads the result only after checking that End handed the file to the recording opener.
 * The tests rely on this layout: the title in A1, column headers in row 3, data from row 5, and
 * listing columns starting at sheet column B.
 */
#include "listing/ui/tlistado.h"
#include "listingfixture.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>

#include <cmath>

namespace lodrix {
namespace {

using test::ListingTest;

class SpreadsheetListingTest : public ListingTest {
protected:
    QString xlsxFile() const { return folder.file(QStringLiteral("listado.xlsx")); }

    // The file name goes in before New, where a bad path already fails, as the last test shows.
    // The ASSERTs leave only this helper, so a caller keeps running after a failed New while the
    // test is marked failed.
    void start(TListado& lst, const QString& title = QStringLiteral("Listado de pruebas"))
    {
        std::optional<bool> spreadsheet = true;
        lst.cSpreadsheetFile = xlsxFile();
        lst.New(title, &spreadsheet, {}, false);
        ASSERT_TRUE(lst.lOk);
        ASSERT_TRUE(lst.lExcel);
    }

    // The sheets after the listing ended and was handed to the desktop.
    QJsonArray sheets()
    {
        // A wrong or missing URL only records a failure here; the workbook is still read.
        EXPECT_EQ(opener.opened.value(0), QUrl::fromLocalFile(xlsxFile()));
        return test::readWorkbook(xlsxFile()).value(QStringLiteral("sheets")).toArray();
    }
    // Each sheet maps a coordinate such as "C5" to an object with value, type and format. An
    // absent cell gives an empty object, so value() on it is undefined, which the tests take to
    // mean no cell was written.
    static QJsonObject cell(const QJsonArray& sheets, int sheet, const char* coordinate)
    {
        return sheets[sheet].toObject()[QStringLiteral("cells")].toObject()[QString::fromLatin1(coordinate)].toObject();
    }
    static QJsonValue value(const QJsonArray& sheets, int sheet, const char* coordinate)
    {
        return cell(sheets, sheet, coordinate).value(QStringLiteral("value"));
    }

    // Collects, in order, the URLs the listing asks the desktop to open; sheets() checks the first
    // one.
    test::RecordingUrlOpener opener;
};

TEST_F(SpreadsheetListingTest, CellsAreTypedWithTheirColumnsFormats)
{
    TListado lst;
    start(lst, QStringLiteral("Facturas"));
    lst.AddColumn(QStringLiteral("Cuenta"), QStringLiteral("C"), 10);
    // With no width or decimals given, the picture 999,999.99 sets two decimals and thousands
    // grouping. So 1234.567 is stored as 1234.57 under "#,##0.00;-#,##0.00".
    lst.AddColumn(QStringLiteral("Importe"), QStringLiteral("N"), {}, {}, QStringLiteral("@E 999,999.99"));
    // Type % divides by 100, so 21 becomes 0.21. The Z in the picture adds a third format section
    // "#" that hides a zero, while the cell still holds 0, as D6 shows.
    lst.AddColumn(QStringLiteral("IVA"), QStringLiteral("%"), 5, 2, QStringLiteral("@EZ 99.99"));
    lst.AddColumn(QStringLiteral("Fecha"), QStringLiteral("D"), 10);
    lst.AddColumn(QStringLiteral("Pagada"), QStringLiteral("L"), 1);
    lst.AddColumn(QStringLiteral("Notas"), QStringLiteral("M"), 30);
    // With 0 decimals the value is rounded, not cut: 7.6 is stored as 8 in H5.
    lst.AddColumn(QStringLiteral("Unidades"), QStringLiteral("N"), 6, 0);
    // The note's CRLF is written as a single LF, the tab is kept, and the whole text stays in G5.
    lst.AddRow({QStringLiteral("430000001"), 1234.567, 21, QDate(2024, 3, 15), true,
                QStringLiteral("línea 1\r\nlínea 2\tcon tabulador"), 7.6});
    // A text starting with = is stored as a string of type "s", not as a formula. An invalid QDate
    // and an empty Value leave their cells without a value.
    lst.AddRow({QStringLiteral("=1+2"), -5.0, 0, QDate(), false, Value(), Value()});
    lst.End();
    ASSERT_TRUE(lst.lOk);

    const QJsonArray s = sheets();
    // Without NewPage there is one sheet, named after the listing title.
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Facturas"));
    EXPECT_EQ(value(s, 0, "A1").toString(), QStringLiteral("Facturas"));
    EXPECT_EQ(value(s, 0, "B3").toString(), QStringLiteral("Cuenta"));
    EXPECT_EQ(value(s, 0, "H3").toString(), QStringLiteral("Unidades"));

    EXPECT_EQ(value(s, 0, "B5").toString(), QStringLiteral("430000001"));
    EXPECT_EQ(cell(s, 0, "B5")[QStringLiteral("type")].toString(), QStringLiteral("s"));
    EXPECT_DOUBLE_EQ(value(s, 0, "C5").toDouble(), 1234.57);
    EXPECT_EQ(cell(s, 0, "C5")[QStringLiteral("format")].toString(), QStringLiteral("#,##0.00;-#,##0.00"));
    EXPECT_DOUBLE_EQ(value(s, 0, "D5").toDouble(), 0.21);
    EXPECT_EQ(cell(s, 0, "D5")[QStringLiteral("format")].toString(), QStringLiteral("#,##0.00%;-#,##0.00%;#"));
    EXPECT_EQ(value(s, 0, "E5").toString(), QStringLiteral("2024-03-15"));
    EXPECT_EQ(cell(s, 0, "E5")[QStringLiteral("format")].toString(), QStringLiteral("dd-mm-yyyy"));
    EXPECT_EQ(value(s, 0, "F5").toString(), QStringLiteral("S"));
    EXPECT_EQ(value(s, 0, "G5").toString(), QStringLiteral("línea 1\nlínea 2\tcon tabulador"));
    EXPECT_DOUBLE_EQ(value(s, 0, "H5").toDouble(), 8);

    EXPECT_EQ(value(s, 0, "B6").toString(), QStringLiteral("=1+2"));
    EXPECT_EQ(cell(s, 0, "B6")[QStringLiteral("type")].toString(), QStringLiteral("s"));
    EXPECT_DOUBLE_EQ(value(s, 0, "C6").toDouble(), -5);
    EXPECT_DOUBLE_EQ(value(s, 0, "D6").toDouble(), 0);
    EXPECT_TRUE(value(s, 0, "E6").isUndefined());
    // Logical values are written as the texts "S" for true and "N" for false.
    EXPECT_EQ(value(s, 0, "F6").toString(), QStringLiteral("N"));
    EXPECT_TRUE(value(s, 0, "G6").isUndefined());
    EXPECT_TRUE(value(s, 0, "B7").isUndefined()) << "a text with line breaks stays in its row";
}

TEST_F(SpreadsheetListingTest, ANumberThatIsNoNumberLeavesItsCellEmpty)
{
    TListado lst;
    start(lst);
    lst.AddColumn(QStringLiteral("Importe"), QStringLiteral("N"), {}, {}, QStringLiteral("@E 999,999.99"));
    // NaN and HUGE_VAL (infinity) each still take their row but leave the cell empty; the finite
    // 2.5 lands normally in the third data row, B7.
    lst.AddRow({std::nan("")});
    lst.AddRow({HUGE_VAL});
    lst.AddRow({2.5});
    lst.End();
    ASSERT_TRUE(lst.lOk);
    const QJsonArray s = sheets();
    EXPECT_TRUE(value(s, 0, "B5").isUndefined());
    EXPECT_TRUE(value(s, 0, "B6").isUndefined());
    EXPECT_DOUBLE_EQ(value(s, 0, "B7").toDouble(), 2.5);
}

// Listing column i lands in sheet column i+1, because A holds only the title. So "Col 26" is the
// 27th sheet column, AA, and "Col 27" with its value 27 is AB.
TEST_F(SpreadsheetListingTest, TwentySeventhColumnIsAA)
{
    TListado lst;
    start(lst);
    ValueList row;
    for (int i = 1; i <= 27; ++i) {
        lst.AddColumn(QStringLiteral("Col %1").arg(i), QStringLiteral("N"), 4, 0);
        row << i;
    }
    lst.AddRow(row);
    lst.End();
    const QJsonArray s = sheets();
    EXPECT_EQ(value(s, 0, "AA3").toString(), QStringLiteral("Col 26"));
    EXPECT_EQ(value(s, 0, "AB3").toString(), QStringLiteral("Col 27"));
    EXPECT_DOUBLE_EQ(value(s, 0, "AB5").toDouble(), 27);
}

// The legend takes row 3 under the title and pushes everything else two rows down: headers to row
// 5, the first data row to 7.
TEST_F(SpreadsheetListingTest, LegendMovesTheHeaderDown)
{
    TListado lst;
    start(lst);
    lst.setLegend(QStringLiteral("Ejercicio 2024"));
    lst.AddColumn(QStringLiteral("Cuenta"), QStringLiteral("C"), 10);
    lst.AddRow({QStringLiteral("100")});
    lst.End();
    const QJsonArray s = sheets();
    EXPECT_EQ(value(s, 0, "A3").toString(), QStringLiteral("Ejercicio 2024"));
    EXPECT_EQ(value(s, 0, "B5").toString(), QStringLiteral("Cuenta"));
    EXPECT_EQ(value(s, 0, "B7").toString(), QStringLiteral("100"));
}

TEST_F(SpreadsheetListingTest, GroupsTotalsAndSeparatorsTakeTheirLines)
{
    TListado lst;
    start(lst);
    lst.AddColumn(QStringLiteral("Concepto"), QStringLiteral("C"), 20);
    lst.AddColumn(QStringLiteral("Importe"), QStringLiteral("N"), {}, {}, QStringLiteral("@E 999,999.99"));
    lst.AddGroup({QStringLiteral("Grupo"), QString(), QStringLiteral("segunda")});  // rows 5 (empty), 6, 7
    lst.AddRow({QStringLiteral("luz"), 10.0});                                      // 8
    lst.Separator();                                                                // 9
    lst.AddTotal({Value(), 10.0});                                                  // 10 (empty), 11
    lst.AddTotal(QStringList{QStringLiteral("Suma"), QString()}, {QStringLiteral("x"), 1.0});  // 12, 13, 14
    lst.End();
    const QJsonArray s = sheets();
    EXPECT_EQ(value(s, 0, "B6").toString(), QStringLiteral("Grupo"));
    EXPECT_EQ(value(s, 0, "B7").toString(), QStringLiteral("segunda"));
    EXPECT_EQ(value(s, 0, "B8").toString(), QStringLiteral("luz"));
    EXPECT_DOUBLE_EQ(value(s, 0, "C11").toDouble(), 10);
    EXPECT_EQ(value(s, 0, "B12").toString(), QStringLiteral("Suma"));
    EXPECT_EQ(value(s, 0, "B14").toString(), QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(value(s, 0, "C14").toDouble(), 1);
    // Blank lines must leave no cell at all rather than a cell holding an empty string, so
    // contains() is false for each of them.
    const QJsonObject cells = s[0].toObject()[QStringLiteral("cells")].toObject();
    for (const char* empty : {"B5", "B9", "B10", "B13"})
        EXPECT_FALSE(cells.contains(QString::fromLatin1(empty))) << empty;
}

TEST_F(SpreadsheetListingTest, EachSectionIsASheetWithACleanUniqueName)
{
    TListado lst;
    // The title holds / and :, which sheet names cannot contain. The expected name shows / turned
    // into - and : dropped, while A1 keeps the title as given.
    start(lst, QStringLiteral("Mayor 01/2024: cuentas"));
    lst.AddColumn(QStringLiteral("A"), QStringLiteral("C"), 5);
    lst.AddRow({QStringLiteral("uno")});
    // NewPage without a title opens a new sheet with the same name, made unique by appending
    // "(2)".
    lst.NewPage();
    lst.AddColumn(QStringLiteral("B"), QStringLiteral("C"), 5);
    lst.AddRow({QStringLiteral("dos")});
    // With a title, the brackets are dropped only from the sheet name; A1 of the new sheet still
    // shows "[Resumen]".
    lst.NewPage(QStringLiteral("[Resumen]"));
    lst.AddColumn(QStringLiteral("C"), QStringLiteral("C"), 5);
    lst.End();
    const QJsonArray s = sheets();
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Mayor 01-2024 cuentas"));
    EXPECT_EQ(s[1].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Mayor 01-2024 cuentas(2)"));
    EXPECT_EQ(s[2].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Resumen"));
    // After End, the first sheet is the one marked active.
    EXPECT_TRUE(s[0].toObject()[QStringLiteral("active")].toBool());
    EXPECT_EQ(value(s, 1, "B5").toString(), QStringLiteral("dos"));
    EXPECT_EQ(value(s, 2, "A1").toString(), QStringLiteral("[Resumen]"));
    EXPECT_EQ(value(s, 2, "B3").toString(), QStringLiteral("C"));
}

TEST_F(SpreadsheetListingTest, AFileThatCannotBeCreatedStopsTheCaller)
{
    TListado lst;
    std::optional<bool> spreadsheet = true;
    // The folder does not exist, so New itself fails, leaving lOk false and showing exactly one
    // message.
    lst.cSpreadsheetFile = folder.file(QStringLiteral("no-such-folder/listado.xlsx"));
    lst.New(QStringLiteral("Listado"), &spreadsheet, {}, false);
    EXPECT_FALSE(lst.lOk);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].startsWith(QStringLiteral("No se puede abrir Excel")));
    // Later calls run on a listing that already stopped. AddRow and End must not hand any file to
    // the opener.
    prompter.messages.clear();
    lst.AddRow({1});
    lst.End();
    EXPECT_TRUE(opener.opened.isEmpty());
}

}  // namespace
}  // namespace lodrix
