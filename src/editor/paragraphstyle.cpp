/*
 * Reads and sets the alignment, line spacing and list numbering of the paragraphs under a
 * QTextCursor, mapping the editor's numeric codes onto Qt block and list formats. Each enum value
 * minus one indexes a table, so the tables must keep the enum's order. The two functions at the
 * end decide what a numbering menu item or the bullets button turns the current numbering into.
 */
#include "editor/paragraphstyle.h"

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextList>

#include <array>
#include <utility>

namespace lodrix {

namespace {

// Proportional line heights of the three spacings, in per cent.
constexpr std::array<int, 3> kLineHeights = {100, 150, 200};

// Links each numbering except None to its Qt list style; reading searches it by style, writing by
// code.
constexpr std::array<std::pair<Numbering, QTextListFormat::Style>, 6> kListStyles = {{
    {Numbering::Bullet, QTextListFormat::ListDisc},
    {Numbering::Arabic, QTextListFormat::ListDecimal},
    {Numbering::LowerLetter, QTextListFormat::ListLowerAlpha},
    {Numbering::UpperLetter, QTextListFormat::ListUpperAlpha},
    {Numbering::LowerRoman, QTextListFormat::ListLowerRoman},
    {Numbering::UpperRoman, QTextListFormat::ListUpperRoman},
}};

}  // namespace

Alignment paragraphAlignment(const QTextCursor& cursor)
{
    const Qt::Alignment a = cursor.blockFormat().alignment();
    // Justify is tested first and right last, so a mixed flag set reads as the first of these it
    // holds; anything else, AlignLeft included, reads as Left.
    if (a & Qt::AlignJustify)
        return Alignment::Justify;
    if (a & Qt::AlignHCenter)
        return Alignment::Center;
    if (a & Qt::AlignRight)
        return Alignment::Right;
    return Alignment::Left;
}

void setParagraphAlignment(QTextCursor* cursor, Alignment alignment)
{
    // AlignAbsolute keeps left and right from swapping in right-to-left text.
    static constexpr std::array<Qt::Alignment::Int, 4> flags = {
        Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignRight | Qt::AlignAbsolute, Qt::AlignHCenter, Qt::AlignJustify};
    QTextBlockFormat format;
    format.setAlignment(Qt::Alignment(flags[int(alignment) - 1]));
    cursor->mergeBlockFormat(format);
}

LineSpacing paragraphSpacing(const QTextCursor& cursor)
{
    const QTextBlockFormat format = cursor.blockFormat();
    if (format.lineHeightType() != QTextBlockFormat::ProportionalHeight)
        return LineSpacing::Single;
    // Thresholds round down: 175 reads as one and a half, 250 as double, 120 as single.
    const int height = int(format.lineHeight());
    if (height >= kLineHeights[2])
        return LineSpacing::Double;
    return height >= kLineHeights[1] ? LineSpacing::OneAndHalf : LineSpacing::Single;
}

void setParagraphSpacing(QTextCursor* cursor, LineSpacing spacing)
{
    QTextBlockFormat format;
    format.setLineHeight(kLineHeights[int(spacing) - 1], QTextBlockFormat::ProportionalHeight);
    cursor->mergeBlockFormat(format);
}

Numbering paragraphNumbering(const QTextCursor& cursor)
{
    const QTextList* list = cursor.currentList();
    if (!list)
        return Numbering::None;
    for (const auto& [numbering, style] : kListStyles)
        if (list->format().style() == style)
            return numbering;
    return Numbering::Bullet;  // other list marks show as bullets
}

void setParagraphNumbering(QTextCursor* cursor, Numbering numbering)
{
    cursor->beginEditBlock();
    // Out of the old list first, so a new style starts a list of its own.
    QTextBlock block = cursor->document()->findBlock(cursor->selectionStart());
    const QTextBlock last = cursor->document()->findBlock(cursor->selectionEnd());
    for (;; block = block.next()) {
        if (QTextList* list = block.textList())
            list->remove(block);
        QTextBlockFormat format = block.blockFormat();
        format.setIndent(0);
        QTextCursor(block).setBlockFormat(format);
        // The last block is handled before the loop stops, so a single-block selection is
        // processed exactly once.
        if (block == last || !block.isValid())
            break;
    }
    if (numbering != Numbering::None) {
        for (const auto& [code, style] : kListStyles)
            if (code == numbering) {
                QTextListFormat format;
                format.setStyle(style);
                format.setIndent(1);
                // Numbered styles end in ")" as the menu captions show; bullets keep their mark
                // alone.
                if (style != QTextListFormat::ListDisc)
                    format.setNumberSuffix(QStringLiteral(")"));
                cursor->createList(format);
            }
    }
    cursor->endEditBlock();
}

Numbering numberingAfterChoice(Numbering current, Numbering chosen)
{
    // Choosing the active style again turns it off: Arabic then Arabic gives None, Bullet then
    // Arabic gives Arabic.
    return current == chosen ? Numbering::None : chosen;
}

Numbering bulletsAfterToggle(Numbering current)
{
    // Any numbered style counts as on, so the button clears it rather than switching to bullets.
    return current == Numbering::None ? Numbering::Bullet : Numbering::None;
}

}  // namespace lodrix
