/*
 * Checks the small integer codes for Qt paragraph alignment, line spacing and list numbering. Each
 * known code maps to a format and back again. Unknown codes fall back to left alignment, or leave
 * the line spacing unchanged, and unlisted bullet styles read as code 1.
 */
#include "platform/rtfcodes.h"

#include <gtest/gtest.h>

using namespace lodrix;

TEST(RtfCodes, AlignmentBothWays)
{
    // Codes 1 to 4 index this array. Vertical flags are ignored, so HCenter with VCenter still
    // gives 3.
    const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
    for (int code = 1; code <= 4; ++code) {
        EXPECT_EQ(alignmentFromCode(code), alignments[code - 1]) << code;
        EXPECT_EQ(alignmentCode(alignments[code - 1]), code) << code;
    }
    EXPECT_EQ(alignmentCode(Qt::Alignment()), 1);  // a paragraph that never had one
    EXPECT_EQ(alignmentCode(Qt::AlignHCenter | Qt::AlignVCenter), 3);
    EXPECT_EQ(alignmentFromCode(9), Qt::AlignLeft);
}

TEST(RtfCodes, LineSpacingBothWays)
{
    EXPECT_EQ(lineSpacingCode(QTextBlockFormat()), 1);
    for (int code = 1; code <= 3; ++code) {
        QTextBlockFormat f;
        setLineSpacingCode(f, code);
        EXPECT_EQ(lineSpacingCode(f), code) << code;
    }
    QTextBlockFormat f;
    setLineSpacingCode(f, 3);
    // Code 3 stores a line height of 200. A fixed-height line matches no code, so it reports 0.
    EXPECT_EQ(f.lineHeight(), 200);
    setLineSpacingCode(f, 7);  // unknown: unchanged
    EXPECT_EQ(lineSpacingCode(f), 3);
    f.setLineHeight(20, QTextBlockFormat::FixedHeight);
    EXPECT_EQ(lineSpacingCode(f), 0);
}

TEST(RtfCodes, NumberingBothWaysWithTheClosingParenthesis)
{
    // Codes 1 to 6 index this array, and each numbered style from code 2 up gets a ")" suffix.
    // Code 0 is no list, and the square, which no code names, reads as 1.
    const QTextListFormat::Style styles[] = {QTextListFormat::ListDisc,       QTextListFormat::ListDecimal,
                                             QTextListFormat::ListLowerAlpha, QTextListFormat::ListUpperAlpha,
                                             QTextListFormat::ListLowerRoman, QTextListFormat::ListUpperRoman};
    for (int code = 1; code <= 6; ++code) {
        const QTextListFormat f = numberingFormat(code);
        EXPECT_EQ(f.style(), styles[code - 1]) << code;
        EXPECT_EQ(numberingCode(f), code) << code;
        if (code > 1) {
            EXPECT_EQ(f.numberSuffix(), QStringLiteral(")")) << code;
        }
    }
    EXPECT_EQ(numberingCode(numberingFormat(0)), 0);
    QTextListFormat square;
    square.setStyle(QTextListFormat::ListSquare);
    EXPECT_EQ(numberingCode(square), 1);
}
