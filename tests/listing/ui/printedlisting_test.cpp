/*
 * Prints TListado listings straight into the fixture's PDF, skipping the dialog, and reads the
 * result back as page text, page sizes and word boxes. The checks cover title, headings and page
 * numbers; heading and legend placement; orientation and font size for wide tables; page ranges
 * and numbering; wrapped text; groups and totals; sections; and listings inside an already open
 * document. start opens a listing and stops the test if it failed. countMatches counts a pattern's
 * hits in page text.
 */
#include "core/empresa.h"
#include "listing/ui/tlistado.h"
#include "listingfixture.h"
#include "pdftools.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

using test::ListingTest;

class PrintedListingTest : public ListingTest {
protected:
    // A listing into the test's PDF, without a dialog.
    void start(TListado& lst, const QString& title = QStringLiteral("Listado de pruebas"))
    {
        // Every later call assumes an open listing, so the test stops here if lOk is false.
        lst.New(title, nullptr, {}, false);
        ASSERT_TRUE(lst.lOk);
    }
};

int countMatches(const QString& text, const QString& pattern)
{
    int n = 0;
    // globalMatch yields each non-overlapping match in turn, and each step of the iterator adds
    // one.
    for (auto it = QRegularExpression(pattern).globalMatch(text); it.hasNext(); it.next())
        ++n;
    return n;
}

TEST_F(PrintedListingTest, EmptyListingPrintsTitleHeaderAndPageNumber)
{
    TListado lst;
    start(lst, QStringLiteral("Plan de cuentas"));
    lst.AddColumn(QStringLiteral("Cuenta"), QStringLiteral("C"), 10);
    lst.AddColumn(QStringLiteral("Descripción"), QStringLiteral("C"), 40);
    // A row without values adds nothing visible, yet the page still carries the title and both
    // headings.
    lst.AddRow();
    lst.End();

    const QStringList pages = pdfPages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Plan de cuentas")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Cuenta")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Descripción")));
    // The page number follows the word, padded with blanks to a fixed width: four blanks before a
    // one-digit number.
    EXPECT_EQ(pageNumberText(1), QStringLiteral("Página    1"));
    EXPECT_EQ(printer->backupDepth(), 0) << "the printer's settings are restored";
}

TEST_F(PrintedListingTest, EndWithoutAnyCallStillPrintsThePage)
{
    TListado lst;
    start(lst);
    lst.AddColumn(QStringLiteral("Código"), QStringLiteral("C"), 6);
    // End alone, after columns but no rows, still produces one page with the headings.
    lst.End();
    const QStringList pages = pdfPages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Código")));
}

TEST_F(PrintedListingTest, HeadingDateAndLegendOnFirstPageOnly)
{
    TListado lst;
    start(lst);
    ListingHeading heading;
    heading.font = QStringLiteral("Courier New");
    heading.title = QStringLiteral("EMPRESA DE PRUEBAS, S.L.");
    lst.setHeading(heading);
    lst.setLegend(QStringLiteral("Desde el 01/01/2024 hasta el 31/12/2024"));
    lst.AddColumn(QStringLiteral("Número"), QStringLiteral("N"), 8, 0, QStringLiteral("99999999"));
    // 150 rows force a second page. The company heading repeats on it, but the legend does not.
    for (int i = 1; i <= 150; ++i)
        lst.AddRow({i});
    lst.End();

    const QStringList pages = pdfPages();
    ASSERT_GE(pages.size(), 2);
    for (const QString& page : pages)
        EXPECT_TRUE(page.contains(QStringLiteral("EMPRESA DE PRUEBAS, S.L.")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Desde el 01/01/2024")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("Desde el 01/01/2024")));
    EXPECT_EQ(pageNumberText(2), QStringLiteral("Página    2"));
}

TEST_F(PrintedListingTest, ColumnsTooWideForPortraitTurnTheSheet)
{
    const struct {
        int characters;
        bool landscape;
    } cases[] = {{80, false}, {200, true}};
    for (const auto& c : cases) {
        printer->cPdfDestination = pdfFile();
        TListado lst;
        start(lst);
        // Five columns of (width + 1) characters make the table.
        for (int i = 0; i < 5; ++i)
            lst.AddColumn(QStringLiteral("Columna %1").arg(i), QStringLiteral("C"), c.characters / 5 - 1);
        lst.AddRow({QStringLiteral("dato")});
        lst.End();
        // Each page's size is read from the PDF; wider than tall means the sheet was turned.
        const QList<QSizeF> sizes = pdfPageSizes();
        ASSERT_EQ(sizes.size(), 1);
        EXPECT_EQ(sizes[0].width() > sizes[0].height(), c.landscape) << c.characters;
        // Whatever the listing chose for its own pages, the printer's orientation is 1 again
        // afterwards.
        EXPECT_EQ(printer->nOrientation(), 1) << "the orientation is restored after the listing";
    }
}

TEST_F(PrintedListingTest, WiderMarginsShrinkTheFontOfATableThatNoLongerFits)
{
    // 48 characters of Arial fit the portrait sheet at the largest size; 88 do not.
    QList<QRectF> boxes;
    // The same three columns print with no added margin and with 20 more. The narrower space must
    // shrink the font rather than turn the sheet.
    for (int margin : {0, 20}) {
        printer->cPdfDestination = pdfFile();
        TListado lst;
        start(lst);
        ListingHeading heading;
        heading.font = QStringLiteral("Arial");
        lst.setHeading(heading);
        lst.widenMargins(margin);
        lst.AddColumn(QStringLiteral("Base Imponible"), QStringLiteral("N"), 18, 2, QStringLiteral("@E 99,999,999.99"));
        lst.AddColumn(QStringLiteral("Tipo %"), QStringLiteral("N"), 9, 2, QStringLiteral("@E 99.99"));
        lst.AddColumn(QStringLiteral("Cuota"), QStringLiteral("N"), 18, 2, QStringLiteral("@E 99,999,999.99"));
        lst.AddRow({1000.0, 21.0, 210.0});
        lst.End();
        boxes << test::pdfWordBox(pdfFile(), QStringLiteral("Imponible"));
        ASSERT_FALSE(boxes.last().isEmpty()) << margin;
        const QSizeF sheet = pdfPageSizes().value(0);
        EXPECT_LT(sheet.width(), sheet.height()) << "a smaller font, not a turned sheet";
    }
    // The same word in a narrower box shows that the font became smaller.
    EXPECT_LT(boxes[1].width(), boxes[0].width());
}

TEST_F(PrintedListingTest, PageRangePrintsOnlyItsPagesNumberedAsInTheWhole)
{
    TListado lst;
    start(lst);
    // Pages before the third are laid out but not written, and nPage still counts them.
    lst.nFromPage = 3;
    lst.AddColumn(QStringLiteral("Línea"), QStringLiteral("C"), 20);
    // The loop runs until page 5 and a multiple of ten rows, so the fifth page holds rows of its
    // own.
    int rows = 0;
    // Rows until the listing reaches its fifth page, and a few more.
    while (lst.nPage() < 5 || rows % 10 != 0)
        lst.AddRow({QStringLiteral("línea %1").arg(++rows)});
    lst.End();
    ASSERT_EQ(lst.nPage(), 5);

    const QStringList pages = pdfPages();
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pageNumberText(1), QStringLiteral("Página    3"));
    EXPECT_EQ(pageNumberText(3), QStringLiteral("Página    5"));
    // The trailing blank keeps "línea 1" from matching línea 10 and beyond. Row 1 sits on page 1,
    // outside the range.
    EXPECT_FALSE(pages.join(QString()).contains(QStringLiteral("línea 1 ")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Listado de pruebas")));
}

TEST_F(PrintedListingTest, NumberingFromAPageShiftsTheNumbersNotTheRange)
{
    TListado lst;
    start(lst);
    lst.nFromPage = 2;
    // Page 1 is numbered 5, so printed pages 2 and 3 show 6 and 7. The range itself still starts
    // at page 2.
    lst.nFirstPageNumber = 5;
    lst.AddColumn(QStringLiteral("Línea"), QStringLiteral("C"), 20);
    int rows = 0;
    while (lst.nPage() < 3 || rows % 10 != 0)
        lst.AddRow({QStringLiteral("línea %1").arg(++rows)});
    lst.End();
    ASSERT_EQ(pdfPages().size(), 2);
    EXPECT_EQ(pageNumberText(1), QStringLiteral("Página    6"));
    EXPECT_EQ(pageNumberText(2), QStringLiteral("Página    7"));
}

TEST_F(PrintedListingTest, APageRangePastTheEndPrintsNothingAndSaysSo)
{
    TListado lst;
    start(lst);
    // The single row fits on one page, so a range from page 4 has nothing. No file is written and
    // one message is shown.
    lst.nFromPage = 4;
    lst.AddColumn(QStringLiteral("Línea"), QStringLiteral("C"), 20);
    lst.AddRow({QStringLiteral("única")});
    lst.End();
    EXPECT_FALSE(QFile::exists(pdfFile()));
    EXPECT_EQ(prompter.messages, QStringList{QStringLiteral(
                                     "El listado no tiene ninguna página en el intervalo elegido. No se ha impreso nada.")});
    // Cleared once checked, so the expected message is not left in the prompter.
    prompter.messages.clear();
}

TEST_F(PrintedListingTest, LongTextWrapsAndOtherCellsStandOnItsFirstLine)
{
    TListado lst;
    start(lst);
    lst.AddColumn(QStringLiteral("Código"), QStringLiteral("C"), 6);
    lst.AddColumn(QStringLiteral("Texto"), QStringLiteral("M"), 40);
    QStringList words;
    for (int i = 0; i < 20; ++i)
        words << QStringLiteral("p%1").arg(i, 2, 10, QChar(u'0')) + QStringLiteral("x");
    const QString text = words.join(u' ');  // 20 words of 4 characters: 99 characters
    // At width 40 eight words fit a line (8 × 5 − 1 = 39), so p08x opens the second line and the
    // last four words the third. The appended z still leaves p19x matching.
    lst.AddRow({QStringLiteral("A-1"), text + QStringLiteral("z")});
    lst.AddRow({QStringLiteral("A-2"), QStringLiteral("corto")});
    lst.End();

    const QStringList lines = pdfPages().value(0).split(u'\n');
    auto lineOf = [&](const QString& needle) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].contains(needle))
                return int(i);
        return -1;
    };
    const int first = lineOf(QStringLiteral("p00x"));
    ASSERT_GE(first, 0);
    // The other cells of the row print beside the first line of the wrapped text.
    EXPECT_TRUE(lines[first].contains(QStringLiteral("A-1")));
    EXPECT_GT(lineOf(QStringLiteral("p08x")), first);
    const int last = lineOf(QStringLiteral("p19x"));
    EXPECT_GT(last, lineOf(QStringLiteral("p08x")));
    // The next row starts only after the whole wrapped cell.
    EXPECT_LT(last, lineOf(QStringLiteral("A-2")));
    EXPECT_EQ(countMatches(pdfPages().value(0), QStringLiteral("p\\d\\dx")), 20);
}

TEST_F(PrintedListingTest, GroupsAndTotals)
{
    TListado lst;
    start(lst);
    lst.AddColumn(QStringLiteral("Concepto"), QStringLiteral("C"), 20);
    lst.AddColumn(QStringLiteral("Importe"), QStringLiteral("N"), {}, {}, QStringLiteral("@E 999,999.99"));
    // The empty entry is dropped, as groupLines does, and the other two print as separate lines.
    lst.AddGroup({QStringLiteral("Grupo primero"), QString(), QStringLiteral("segunda línea")});
    lst.AddRow({QStringLiteral("alquiler"), 1234.5});
    lst.Separator();
    lst.AddRow({QStringLiteral("luz"), 10.0});
    // A total given no texts prints the label "* Total".
    lst.AddTotal({Value(), 1244.5});
    // Texts given to AddTotal replace that label, and a text value in the number column prints as
    // text.
    lst.AddTotal(QStringList{QStringLiteral("Suma y sigue"), QString()}, {QStringLiteral("texto"), 7.0});
    lst.End();

    const QString page = pdfPages().value(0);
    EXPECT_TRUE(page.contains(QStringLiteral("Grupo primero")));
    EXPECT_TRUE(page.contains(QStringLiteral("segunda línea")));
    EXPECT_TRUE(page.contains(QStringLiteral("1.234,50")));
    EXPECT_TRUE(page.contains(QStringLiteral("* Total")));
    EXPECT_TRUE(page.contains(QStringLiteral("1.244,50")));
    EXPECT_TRUE(page.contains(QStringLiteral("Suma y sigue")));
    EXPECT_TRUE(page.contains(QStringLiteral("texto")));
}

TEST_F(PrintedListingTest, RowTallerThanAPageGoesOnOverTheNextPages)
{
    TListado lst;
    start(lst);
    lst.AddColumn(QStringLiteral("Texto"), QStringLiteral("M"), 10);
    QStringList words;
    for (int i = 0; i < 300; ++i)
        words << QStringLiteral("w%1").arg(i, 3, 10, QChar(u'0'));
    // 300 four-character words in a 10-character column wrap two to a line, 150 lines, which is
    // taller than a page. The same words as group lines add 300 more, 600 in all.
    lst.AddRow({words.join(u' ')});
    lst.AddGroup({words.join(u'\n')});
    lst.End();
    const QString all = pdfPages().join(QString());
    EXPECT_GE(pdfPages().size(), 3);
    EXPECT_TRUE(all.contains(QStringLiteral("w299")));
    EXPECT_EQ(countMatches(all, QStringLiteral("w\\d\\d\\d")), 600);
}

TEST_F(PrintedListingTest, SectionsHaveTheirOwnTitleAndColumnsAndNumberOn)
{
    TListado lst;
    start(lst, QStringLiteral("Primera sección"));
    lst.AddColumn(QStringLiteral("Uno"), QStringLiteral("C"), 10);
    lst.AddRow({QStringLiteral("a")});
    // NewPage with a title starts a section: its page shows the new title and only its own
    // columns, while numbering goes on.
    lst.NewPage(QStringLiteral("Segunda sección"));
    lst.AddColumn(QStringLiteral("Dos"), QStringLiteral("C"), 10);
    lst.AddRow({QStringLiteral("b")});
    lst.End();
    const QStringList pages = pdfPages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Segunda sección")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Dos")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("Uno")));
    EXPECT_EQ(pageNumberText(2), QStringLiteral("Página    2"));
}

// The ledger starts each subaccount on a new page without naming its
// columns again: its rows keep them.
TEST_F(PrintedListingTest, ANewPageWithoutColumnsOfItsOwnKeepsThePreviousOnes)
{
    TListado lst;
    start(lst, QStringLiteral("Mayor"));
    lst.AddColumn(QStringLiteral("Concepto"), QStringLiteral("C"), 10);
    lst.AddRow({QStringLiteral("primera")});
    // No AddColumn follows, so the rows on the new page keep the earlier columns and their
    // heading.
    lst.NewPage();
    lst.AddRow({QStringLiteral("segunda")});
    lst.End();
    const QStringList pages = pdfPages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Concepto")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("segunda")));
}

TEST_F(PrintedListingTest, ListingInsideAnotherDocumentAddsItsPages)
{
    // The document is already open, so each listing adds its pages to it and leaves printing on
    // until EndDoc.
    ASSERT_TRUE(printer->StartDoc(QStringLiteral("Documento"), pdfFile()));
    for (const char* title : {"Uno", "Dos"}) {
        TListado lst;
        start(lst, QString::fromLatin1(title));
        lst.AddColumn(QStringLiteral("Columna"), QStringLiteral("C"), 10);
        lst.End();
        EXPECT_TRUE(printer->IsPrinting());
    }
    ASSERT_TRUE(printer->EndDoc());
    const QStringList pages = pdfPages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Uno")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Dos")));
}

}  // namespace
}  // namespace lodrix
