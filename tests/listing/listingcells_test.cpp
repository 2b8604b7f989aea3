/*
 * Checks the helpers that turn cell values into printed text. cellLines splits a value into the
 * lines a column prints, and wraps only type M columns at their width. rowCellText and
 * totalCellText format one value for a row or a total line through the column's picture.
 * groupLines splits group headings into lines. The last test drives a RecordingListingSink through
 * its ListingSink interface and reads back what it kept.
 */
#include "listing/listingcells.h"
#include "listing/recordinglistingsink.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lodrix {
namespace {

// Declares a column titled "t" with no decimals or alignment, so only the type, width and picture
// decide how its cells are cut and formatted.
ListingColumn column(const char* type, int width, const char* picture = "")
{
    return ListingColumn::declare(QStringLiteral("t"), QString::fromLatin1(type), width, {}, QString::fromLatin1(picture), {});
}

TEST(ListingCells, HundredCharactersInAFortyCharacterColumnTakeThreeLines)
{
    const QString hundred = QString(100, u'x');
    // A hundred characters with no blank have nowhere to break, so they are cut hard at the width:
    // 40 + 40 + 20.
    EXPECT_EQ(cellLines(hundred, column("M", 40)), (QStringList{QString(40, u'x'), QString(40, u'x'), QString(20, u'x')}));
    // At width 9 words are kept whole. "uno dos" is 7 characters and adding " tres" would make 12,
    // so tres starts a new line. Any two longer words also exceed 9, so each takes its own line.
    QStringList words = cellLines(QStringLiteral("uno dos   tres cuatro cinco"), column("M", 9));
    for (QString& w : words)
        w = w.trimmed();  // trailing blanks are not seen on paper
    EXPECT_EQ(words, (QStringList{QStringLiteral("uno dos"), QStringLiteral("tres"), QStringLiteral("cuatro"),
                                  QStringLiteral("cinco")}));
    // A type C column keeps the whole hundred characters on one line.
    EXPECT_EQ(cellLines(hundred, column("C", 40)).size(), 1) << "only long text wraps";
    // An empty value still gives one empty line, not an empty list.
    EXPECT_EQ(cellLines(Value(), column("M", 40)), QStringList{QString()});
}

TEST(ListingCells, LongTextLinesStartingWithANumberFollowAnEPicture)
{
    const ListingColumn amounts = column("M", 20, "@E 999,999.99");
    // With a picture, M text that starts with a number is printed as that number. 1234.5 becomes
    // 1.234,50, right-aligned in the ten characters of "999,999.99".
    EXPECT_EQ(cellLines(QStringLiteral("1234.5"), amounts), QStringList{QStringLiteral("  1.234,50")});
    // Only the leading number is used: the words after -12 are dropped.
    EXPECT_EQ(cellLines(QStringLiteral("-12 euros"), amounts), QStringList{QStringLiteral("    -12,00")});
    // Text that does not start with a number is kept as written.
    EXPECT_EQ(cellLines(QStringLiteral("Total 12"), amounts), QStringList{QStringLiteral("Total 12")});
    // Without a picture, numeric text in an M column is left untouched.
    EXPECT_EQ(cellLines(QStringLiteral("1234.5"), column("M", 20)), QStringList{QStringLiteral("1234.5")});
}

TEST(ListingCells, RowAndTotalTexts)
{
    const ListingColumn amounts = column("N", 0, "@E 999,999.99");
    EXPECT_EQ(rowCellText(1234.5, amounts), QStringLiteral("  1.234,50"));
    // An empty value prints as an empty string, not as a formatted zero.
    EXPECT_EQ(rowCellText(Value(), amounts), QString());
    // A text value in a total passes through even when the column has a number picture.
    EXPECT_EQ(totalCellText(QStringLiteral("Suma"), amounts), QStringLiteral("Suma"));
    EXPECT_EQ(totalCellText(7.0, amounts), QStringLiteral("      7,00"));
    // Without a picture a number prints in plain form, with a dot and no padding.
    EXPECT_EQ(totalCellText(7.5, column("C", 10)), QStringLiteral("7.5"));
}

TEST(ListingCells, ANumberThatIsNoNumberPrintsBlank)
{
    const ListingColumn amounts = column("N", 0, "@E 999,999.99");
    // NaN and both infinities print blank in rows and in totals, with a picture or without one.
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        EXPECT_EQ(rowCellText(bad, amounts), QString()) << bad;
        EXPECT_EQ(totalCellText(bad, amounts), QString()) << bad;
        EXPECT_EQ(rowCellText(bad, column("C", 10)), QString()) << bad;
    }
}

TEST(ListingCells, TabsInTextsBecomeBlanksToTheNextStop)
{
    // Tab stops fall every four characters. "a" ends at 1, so its tab adds three blanks. "abcd"
    // already fills a stop, so its tab adds a full four.
    EXPECT_EQ(rowCellText(QStringLiteral("a\tb\tfin"), column("C", 20)), QStringLiteral("a   b   fin"));
    EXPECT_EQ(rowCellText(QStringLiteral("abcd\te"), column("C", 20)), QStringLiteral("abcd    e"));
    // In a wrapping column the tab also expands, since "uno" plus one blank reaches 4, and the CR
    // LF pair breaks the line.
    QStringList lines = cellLines(QStringLiteral("uno\tdos\r\n\ttres"), column("M", 40));
    for (QString& line : lines)
        line = line.trimmed();  // trailing blanks are not seen on paper
    EXPECT_EQ(lines, (QStringList{QStringLiteral("uno dos"), QStringLiteral("tres")}));
}

TEST(ListingCells, GroupLinesSkipEmptyEntriesAndSplit)
{
    const QString longLine(1500, u'g');
    // The empty entry is dropped and the CR LF entry splits in two. The 1500-character line is cut
    // into 1024 characters and the remaining 476.
    const QStringList lines =
        groupLines({QStringLiteral("Cuenta 430"), QString(), QStringLiteral("uno\r\ndos"), longLine});
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Cuenta 430"), QStringLiteral("uno"), QStringLiteral("dos"),
                                  QString(1024, u'g'), QString(476, u'g')}));
}

TEST(RecordingListingSink, KeepsWhatAReportWrote)
{
    RecordingListingSink sink;
    // The calls go through the ListingSink base reference, so the recorder is checked as a report
    // sees it.
    ListingSink& report = sink;
    // No width is given, so it comes from the picture: "999.99" after the "@E " prefix is 6
    // characters.
    report.AddColumn(QStringLiteral("Importe"), QStringLiteral("N"), {}, {}, QStringLiteral("@E 999.99"));
    report.AddGroup({QStringLiteral("Grupo")});
    report.AddRow({1.5});
    report.AddTotal({1.5});
    report.AddTotal(QStringLiteral("Suma"), {1.5});
    report.AddRow();
    report.End();
    ASSERT_EQ(sink.columns().size(), 1);
    EXPECT_EQ(sink.columns()[0].width, 6);
    // The AddRow call with no values is not kept among the rows.
    EXPECT_EQ(sink.rows(), QList<ValueList>{ValueList{1.5}});
    EXPECT_EQ(sink.groups(), QList<QStringList>{QStringList{QStringLiteral("Grupo")}});
    ASSERT_EQ(sink.totals().size(), 2);
    // A total added without texts records an empty optional, unlike the one given "Suma".
    EXPECT_FALSE(sink.totals()[0].texts.has_value());
    EXPECT_EQ(sink.totals()[1].texts, QStringList{QStringLiteral("Suma")});
    EXPECT_EQ(sink.count(RecordingListingSink::Kind::Header), 1);
    EXPECT_TRUE(sink.ended());
    EXPECT_FALSE(sink.isSpreadsheet());
}

}  // namespace
}  // namespace lodrix
