/*
 * Converts between Qt paragraph and list formats and the editor's small integer codes, in both
 * directions. Each direction indexes the same constant table, so code N is element N-1 of
 * kAlignments, kSpacingPercent or kListStyles. The getters fold near-equal Qt values onto one code
 * before searching the table; the setters ignore, or default, any code outside 1 to the table's
 * size.
 */
#include "platform/rtfcodes.h"

#include <array>
#include <cmath>

namespace lodrix {

namespace {

constexpr std::array<Qt::Alignment::enum_type, 4> kAlignments = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                                                 Qt::AlignJustify};
constexpr std::array<int, 3> kSpacingPercent = {100, 150, 200};
constexpr std::array<QTextListFormat::Style, 6> kListStyles = {
    QTextListFormat::ListDisc,       QTextListFormat::ListDecimal,    QTextListFormat::ListLowerAlpha,
    QTextListFormat::ListUpperAlpha, QTextListFormat::ListLowerRoman, QTextListFormat::ListUpperRoman};

}  // namespace

int alignmentCode(Qt::Alignment alignment)
{
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    // Leading, absolute and no horizontal flag at all are folded into code 1 before the table is
    // searched.
    if (horizontal == Qt::AlignLeading || horizontal == Qt::AlignAbsolute || horizontal == Qt::Alignment())
        return 1;
    for (std::size_t i = 0; i < kAlignments.size(); ++i)
        if (horizontal == kAlignments[i])
            return int(i) + 1;
    // Trailing has no table entry, so it is mapped to right here; any other combination, such as
    // AlignLeft together with AlignRight, gives 0.
    return horizontal == Qt::AlignTrailing ? 2 : 0;
}

Qt::Alignment alignmentFromCode(int code)
{
    if (code < 1 || code > int(kAlignments.size()))
        return Qt::AlignLeft;
    return kAlignments[std::size_t(code - 1)];
}

int lineSpacingCode(const QTextBlockFormat& format)
{
    if (format.lineHeightType() == QTextBlockFormat::SingleHeight)
        return 1;
    if (format.lineHeightType() != QTextBlockFormat::ProportionalHeight)
        return 0;
    // The height is rounded before the comparison, so a proportional 149.6 % still gives code 2.
    for (std::size_t i = 0; i < kSpacingPercent.size(); ++i)
        if (std::lround(format.lineHeight()) == kSpacingPercent[i])
            return int(i) + 1;
    return 0;
}

void setLineSpacingCode(QTextBlockFormat& format, int code)
{
    if (code < 1 || code > int(kSpacingPercent.size()))
        return;
    format.setLineHeight(kSpacingPercent[std::size_t(code - 1)], QTextBlockFormat::ProportionalHeight);
}

int numberingCode(const QTextListFormat& format)
{
    switch (format.style()) {
    // Circle and square bullets have no table entry, so they share code 1 with the disc.
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare:
        return 1;
    default:
        break;
    }
    for (std::size_t i = 0; i < kListStyles.size(); ++i)
        if (format.style() == kListStyles[i])
            return int(i) + 1;
    return 0;
}

QTextListFormat numberingFormat(int code)
{
    QTextListFormat format;
    if (code < 1 || code > int(kListStyles.size()))
        return format;
    format.setStyle(kListStyles[std::size_t(code - 1)]);
    // Indent 1 places the list at the first indentation step.
    format.setIndent(1);
    // Codes 2 to 6 are the numbered styles and get ")" so code 2 reads "1)"; the bullet of code 1
    // keeps Qt's default suffix.
    if (code > 1)
        format.setNumberSuffix(QStringLiteral(")"));
    return format;
}

}  // namespace lodrix
