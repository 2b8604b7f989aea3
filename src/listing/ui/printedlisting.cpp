/*
 * Lays a listing out on paper pages and draws to the printer's PDF writer when it has one,
 * otherwise to its canvas. The first page runs measure, which takes the sheet's sizes and steps
 * the data font down from 11 points until the declared columns fit, turning a portrait sheet to
 * landscape once it would need less than 7 points. placeColumns then centres the table. Every page
 * opens with heading, title, legend and column header; rows, groups and totals then fill blocks
 * closed by rules, row_ holds the next y, and fits decides page breaks. Pages outside the chosen
 * range are laid out but not drawn, so the numbering stays right.
 */
#include "listing/ui/printedlisting.h"

#include "listing/listingcells.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "printing/pdfwriter.h"
#include "printing/tprinter.h"

#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace lodrix {

namespace {

constexpr int largestFont = 11;
constexpr int smallestFont = 4;
// Below this size a portrait sheet is turned to landscape, where possible, before the font shrinks
// further.
constexpr int smallestPortraitFont = 7;
const QColor headerGrey(160, 160, 160);
const QString headingFamily = QStringLiteral("Arial");

Qt::Alignment alignmentOf(ColumnAlign align)
{
    switch (align) {
    case ColumnAlign::Centre: return Qt::AlignHCenter;
    case ColumnAlign::Right: return Qt::AlignRight;
    case ColumnAlign::Left: break;
    }
    return Qt::AlignLeft;
}

}  // namespace

PrintedListing::PrintedListing(TPrinter& printer, const ListingSettings& settings)
    : printer_(printer), settings_(settings)
{
}

void PrintedListing::addColumn(const ListingColumn& column)
{
    // After newSection the first column added starts a fresh set, while a section that adds none
    // keeps the previous columns.
    if (columnsReplaced_) {
        columns_.clear();
        columnsReplaced_ = false;
    }
    columns_ << column;
}

// --- layout ---------------------------------------------------------------

QFont PrintedListing::makeFont(const QString& family, int points, bool bold) const
{
    // Sized in device pixels, so that measuring and drawing agree on any
    // device the page is replayed on.
    QFont font(family);
    // Points are converted to pixels at the printer's vertical resolution: 10 points at 600 dpi is
    // round(10 * 600 / 72) = 83 pixels.
    font.setPixelSize(qMax(1, qRound(points * printer_.Resolution().height() / 72.0)));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

int PrintedListing::lineHeightOf(const QFont& font) const
{
    return QFontMetrics(font).height();
}

void PrintedListing::takeSheetMeasures(int bottomMM)
{
    const QSize dpi = printer_.Resolution();
    // Device pixels per millimetre, rounded, so 600 dpi gives 24.
    xMM_ = qRound(dpi.width() / 25.4);
    yMM_ = qRound(dpi.height() / 25.4);
    const QSize paper = printer_.PaperRes();
    const QRect printable = printer_.PrintableRes();
    printableOrigin_ = printable.topLeft();
    // The content area starts 5 mm below the printable area's top and ends bottomMM above the
    // paper's bottom edge, and totalHeight_ is what lies between.
    top_ = 5 * yMM_ + printable.top();
    bottom_ = bottomMM * yMM_;
    totalWidth_ = paper.width();
    totalHeight_ = paper.height() - top_ - bottom_;
    offsetX_ = printable.left();
}

void PrintedListing::chooseDataFont(int points)
{
    fontSize_ = points;
    dataFont_ = makeFont(settings_.cFont, points);
    const int zero = QFontMetrics(dataFont_).horizontalAdvance(u'0');
    // A font whose name lacks "Courier" gets its zero's width plus 15%, as room for proportional
    // glyphs wider than that digit.
    charWidth_ = settings_.cFont.contains(QLatin1String("COURIER"), Qt::CaseInsensitive) ? zero : int(zero * 1.15);
    charWidth_ = qMax(1, charWidth_);
}

bool PrintedListing::tableFits() const
{
    int tableChars = settings_.nLMargin + settings_.nRMargin;
    for (const ListingColumn& c : columns_)
        tableChars += c.width + 1;
    // Each column counts its width plus one separating character, and the margins in characters
    // count too; the product is taken in 64 bits.
    return qint64(tableChars) * charWidth_ < totalWidth_;
}

bool PrintedListing::canTurnToLandscape() const
{
    const QSize paper = printer_.PaperRes();
    // Only a portrait setting (1) on a sheet taller than wide can turn; once turned the
    // orientation is 2, so the search in measure never turns twice.
    return printer_.nOrientation() == 1 && paper.height() > paper.width();
}

void PrintedListing::measure()
{
    // Portrait keeps 15 mm at the bottom and landscape 12 mm, which is where the page number is
    // drawn.
    takeSheetMeasures(15);
    int points = largestFont;
    for (;;) {
        chooseDataFont(points);
        if (tableFits())
            break;
        // On a portrait sheet sizes 11 down to 7 are tried; if 7 fails and the sheet can turn,
        // landscape starts again at 11, and if nothing fits there the font goes down to 4.
        if (points - 1 < smallestPortraitFont && canTurnToLandscape()) {
            printer_.setOrientation(2);
            takeSheetMeasures(12);
            points = largestFont;
            continue;
        }
        // Even the smallest size does not fit: it stays, cut at the edges.
        if (points == smallestFont)
            break;
        --points;
    }
    lineHeight_ = lineHeightOf(dataFont_);
    dateFont_ = makeFont(headingFamily, 8);
    titleFont_ = makeFont(headingFamily, 12);
    // Column headings are bold in the heading family at the data font's size, so they shrink along
    // with the table.
    headFont_ = makeFont(headingFamily, fontSize_, true);
    headHeight_ = lineHeightOf(headFont_);
    titleHeight_ = lineHeightOf(titleFont_);
    placeColumns();
}

void PrintedListing::placeColumns()
{
    int tableChars = 0;
    for (const ListingColumn& c : columns_)
        tableChars += c.width + 1;
    const int margins = settings_.nLMargin + settings_.nRMargin;
    // Centres margins plus table on the sheet, then shifts right by the left margin: with a sheet
    // 100 characters wide, a 60-character table and margins of 4 and 0, left_ falls at 4 + (100 -
    // 64) / 2 = 22 characters.
    left_ = settings_.nLMargin * charWidth_ + (totalWidth_ - (margins + tableChars) * charWidth_) / 2;
    right_ = left_ + tableChars * charWidth_;
    // Cell text is inset half a character from its column's left edge.
    sep_ = charWidth_ / 2;
    columnX_.clear();
    columnWidth_.clear();
    int x = left_;
    for (const ListingColumn& c : columns_) {
        columnX_ << x;
        columnWidth_ << c.width * charWidth_;
        x += (c.width + 1) * charWidth_;
    }
}

// --- drawing --------------------------------------------------------------

void PrintedListing::setFont(const QFont& font)
{
    currentFont_ = font;
    currentMetrics_ = QFontMetrics(font);
    currentMetricsF_ = QFontMetricsF(font);
    // The metrics are kept even when nothing is drawn, because say measures with them on pages
    // outside the range as well.
    if (pdf_) {
        pdf_->setFont(font);
        return;
    }
    if (canvas_)
        canvas_->setFont(font);
}

int PrintedListing::say(int x, int y, const QString& text, int width, Qt::Alignment align, bool wrap)
{
    const QFontMetrics& metrics = currentMetrics_;
    if (width <= 0)
        width = metrics.horizontalAdvance(text);
    const int flags = int(align | Qt::AlignTop) | (wrap ? Qt::TextWordWrap : 0);
    // A wrapped text's box reaches one line past the content area's bottom, so boundingRect
    // measures its full height, while a one-line text gets one line's height.
    const int boxHeight = wrap ? qMax(metrics.height(), top_ + totalHeight_ + metrics.height() - y) : metrics.height();
    const QRect box(x, y, width, boxHeight);
    const int height = wrap ? metrics.boundingRect(box, flags, text).height() : metrics.height();
    // The height is returned whether or not anything is drawn, so unprinted pages advance row_
    // exactly as printed ones do.
    if (drawing() && !text.isEmpty())
        wrap ? drawWrapped(box, flags, text) : drawLine(box, align, text);
    return height;
}

// One line of text in its box: the common case of a listing's cells, drawn
// without the general text layout; text wider than the box is cut off at
// the box's edges. On the canvas it goes as text, never as glyphs alone: a
// recorded page keeps glyphs only as outlines, and a PDF printed from the
// preview would hold no text. The fonts are sized in pixels and unhinted,
// so the width measured here is the width drawn when the page is replayed.
void PrintedListing::drawLine(const QRect& box, Qt::Alignment align, const QString& text)
{
    // The PDF writer measures with its own widths, so right and centre alignment match what it
    // draws.
    const qreal width = pdf_ ? pdf_->textWidth(text) : currentMetricsF_.horizontalAdvance(text);
    qreal x = box.left();
    // box.right() + 1 is the box's true right edge, since QRect::right is left + width - 1.
    if (align & Qt::AlignRight)
        x = box.right() + 1 - width;
    else if (align & Qt::AlignHCenter)
        x = box.left() + (box.width() - width) / 2;
    const bool clip = width > box.width();
    if (pdf_) {
        if (clip)
            pdf_->pushClip(box);
        pdf_->text(QPointF(x, box.top() + currentMetrics_.ascent()), text);
        if (clip)
            pdf_->popClip();
        return;
    }
    if (clip) {
        canvas_->save();
        canvas_->setClipRect(box);
    }
    canvas_->drawText(QPointF(x, box.top() + currentMetrics_.ascent()), text);
    if (clip)
        canvas_->restore();
}

// Text broken into lines at the box's width, as the canvas's own text
// drawing does it, each line placed like a one-line text.
void PrintedListing::drawWrapped(const QRect& box, int flags, const QString& text)
{
    if (!pdf_) {
        canvas_->drawText(box, flags, text);
        return;
    }
    QTextLayout layout(text, currentFont_);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const qreal leading = currentMetrics_.leading();
    // Starting at minus the leading makes n lines total n line heights plus n - 1 leadings.
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(box.width());
        height += leading;
        l.setPosition(QPointF(0, height));
        height += l.height();
    }
    layout.endLayout();
    qreal top = box.top();
    // The column header passes AlignCenter, which includes AlignVCenter, so its titles are centred
    // on this summed height.
    if (flags & Qt::AlignVCenter)
        top += (box.height() - height) / 2;
    else if (flags & Qt::AlignBottom)
        top += box.height() - height;
    // Clipping is needed when the lines overflow the box's height or any line is wider than the
    // box; trailing blanks are dropped first so they neither widen a line nor push right-aligned
    // text left.
    bool clip = height > box.height();
    QList<std::pair<QString, qreal>> lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine l = layout.lineAt(i);
        QString part = text.mid(l.textStart(), l.textLength());
        while (!part.isEmpty() && part.back().isSpace())
            part.chop(1);
        const qreal width = pdf_->textWidth(part);
        clip = clip || width > box.width();
        lines.append({part, width});
    }
    if (clip)
        pdf_->pushClip(box);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine l = layout.lineAt(i);
        const auto& [part, width] = lines[i];
        qreal x = box.left();
        if (flags & Qt::AlignRight)
            x = box.left() + box.width() - width;
        else if (flags & Qt::AlignHCenter)
            x = box.left() + (box.width() - width) / 2;
        pdf_->text(QPointF(x, top + l.y() + l.ascent()), part);
    }
    if (clip)
        pdf_->popClip();
}

void PrintedListing::line(int x1, int y1, int x2, int y2)
{
    if (!drawing())
        return;
    if (pdf_) {
        // Rules are two device pixels wide on both outputs.
        pdf_->line(QPointF(x1, y1), QPointF(x2, y2), 2);
        return;
    }
    canvas_->setPen(QPen(Qt::black, 2));
    canvas_->drawLine(x1, y1, x2, y2);
}

// --- pages ----------------------------------------------------------------

void PrintedListing::ensurePage()
{
    if (!pageOpen_)
        startPage();
}

void PrintedListing::startPage()
{
    if (!measured_) {
        measure();
        measured_ = true;
    }
    // The first page keeps page_'s starting value, and each later page adds one whether it is
    // printed or not.
    if (pagesLaidOut_ > 0)
        ++page_;
    ++pagesLaidOut_;
    // Pages whose number falls outside nFromPage to nToPage get printing_ false: nothing goes to
    // the printer, yet row_ and the numbering move on as if it did.
    printing_ = settings_.nFromPage <= page_ && page_ <= settings_.nToPage;
    // Pages outside the range are laid out (to number the rest) but drawn
    // on no sheet of paper.
    if (printing_) {
        ++pagesPrinted_;
        if (!printer_.lPage())
            printer_.StartPage();
        pdf_ = printer_.pdfWriter();
        canvas_ = pdf_ ? nullptr : printer_.oCanvas();
        // Moves the canvas by minus the printable area's origin, so drawing uses the paper
        // coordinates that the layout was computed in.
        if (canvas_)
            canvas_->setTransform(QTransform::fromTranslate(-printableOrigin_.x(), -printableOrigin_.y()));
    }
    pageOpen_ = true;
    linesOnPage_ = 0;
    row_ = top_;
    // These run in order because each one advances row_ for the next.
    printHeading();
    printTitleAndLegend();
    printColumnHeader();
}

void PrintedListing::printHeading()
{
    if (settings_.cHeading.isEmpty() && !settings_.lFecha)
        return;
    setFont(dateFont_);
    // The heading is indented at least 5 mm, or to the printable area's left edge when that lies
    // further in.
    const int indent = qMax(offsetX_, 5 * xMM_);
    if (!settings_.cHeading.isEmpty())
        say(indent, row_, settings_.cHeading, 0, Qt::AlignLeft);
    if (settings_.lFecha)
        say(0, row_, dateToText(currentDate()), totalWidth_ - indent, Qt::AlignRight);
    row_ += titleHeight_;
}

void PrintedListing::printTitleAndLegend()
{
    setFont(titleFont_);
    say(0, row_, settings_.cTitle, totalWidth_, Qt::AlignHCenter);
    // Only the first laid-out page gets the legend, wrapped across the sheet less both indents;
    // other pages leave 1.8 title heights, close to the 1.2 + 0.6 that surround a legend.
    if (pagesLaidOut_ == 1 && !settings_.cLegend.isEmpty()) {
        row_ += qRound(1.2 * titleHeight_);
        setFont(dateFont_);
        const int indent = qMax(offsetX_, 5 * xMM_);
        row_ += say(indent, row_, settings_.cLegend, totalWidth_ - 2 * indent, Qt::AlignHCenter, true);
        row_ += qRound(0.6 * titleHeight_);
    } else {
        row_ += qRound(1.8 * titleHeight_);
    }
}

void PrintedListing::printColumnHeader()
{
    rowTop_ = row_;
    // The header band is two heading lines tall, so a title can wrap onto a second line.
    const int band = 2 * headHeight_;
    const int third = qRound(xMM_ / 3.0);
    const int thirdDown = qRound(yMM_ / 3.0);
    setFont(headFont_);
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        const int x = columnX_[i];
        const int width = (columns_[i].width + 1) * charWidth_;
        if (drawing()) {
            // The grey starts a third of a millimetre in from the column's top-left corner, which
            // leaves a thin unshaded gap between neighbouring columns.
            const QRect shade(QPoint(x + third, row_ + thirdDown), QPoint(x + width, row_ + band));
            if (pdf_)
                pdf_->fillRect(shade, headerGrey);
            else
                canvas_->fillRect(shade, headerGrey);
            drawWrapped(QRect(x, row_, width, band), Qt::AlignCenter | Qt::TextWordWrap, columns_[i].title);
        }
    }
    line(left_, row_, right_, row_);
    line(left_, row_ + band, right_, row_ + band);
    row_ += band;
    setFont(dataFont_);
    // fromRow_ marks where the current block's vertical rules begin.
    fromRow_ = row_;
    rows_ = 0;
}

void PrintedListing::closeBlock(bool closePage)
{
    // A block that has rows gets a quarter line of space under its last row.
    if (rows_ > 0)
        row_ += lineHeight_ / 4;
    // Column rules and the closing rule are drawn only for a block taller than one line, so a
    // block with no rows adds none.
    if (row_ - fromRow_ > lineHeight_) {
        for (qsizetype i = 1; i < columnX_.size(); ++i)
            line(columnX_[i], fromRow_, columnX_[i], row_);
        line(left_, row_, right_, row_);
    }
    if (closePage) {
        // Closing the page also draws the table's outer edges, from the top of the column header
        // down to row_.
        line(left_, rowTop_, left_, row_);
        line(right_, rowTop_, right_, row_);
        // In the data font: the number's four places keep their width.
        setFont(dataFont_);
        // With page_ 3 and nFirstPageNumber 41 the page shows 43, padded to four places.
        say(0, top_ + totalHeight_ + headHeight_,
            QStringLiteral("Página ") + QString::number(page_ + settings_.nFirstPageNumber - 1).rightJustified(4),
            totalWidth_, Qt::AlignHCenter);
    }
    fromRow_ = row_;
    rows_ = 0;
}

void PrintedListing::endPage()
{
    if (!pageOpen_)
        return;
    closeBlock(true);
    // Only a printed page was started on the printer, so only a printed page is ended there.
    if (printing_) {
        printer_.EndPage();
        canvas_ = nullptr;
        pdf_ = nullptr;
    }
    pageOpen_ = false;
}

void PrintedListing::breakPage()
{
    endPage();
    startPage();
}

bool PrintedListing::fits(int height) const
{
    // The page number below the content area's end is left out of this test.
    return row_ + height <= top_ + totalHeight_;
}

void PrintedListing::beginRowBlock()
{
    closeBlock(false);
    // Adds a quarter line of space above the block's first row, matching the quarter line added
    // under its last.
    row_ += lineHeight_ / 4;
}

// A line of a group or total text across the table; a page that is full
// moves it to the next page, but a fresh page always takes it, so nothing
// taller than a page can loop.
void PrintedListing::printFullWidthLine(const QString& text)
{
    if (!fits(lineHeight_) && linesOnPage_ > 0)
        breakPage();
    say(left_ + sep_, row_, text, right_ - left_ - sep_, Qt::AlignLeft);
    row_ += lineHeight_;
    ++linesOnPage_;
}

// --- content --------------------------------------------------------------

void PrintedListing::addHeader()
{
    ensurePage();
}

void PrintedListing::addRow(const ValueList& values)
{
    ensurePage();
    QList<QStringList> cells;
    qsizetype lineCount = 1;
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        // values.value(i) gives a nil Value for a column the row lacks, which prints as an empty
        // cell.
        cells << cellLines(values.value(i), columns_[i]);
        lineCount = qMax(lineCount, cells.last().size());
    }
    if (rows_ == 0)
        beginRowBlock();
    // A row of several lines moves to a new page as a whole when it does not fit, unless the page
    // has no lines yet.
    if (!fits(int(lineCount) * lineHeight_) && linesOnPage_ > 0) {
        breakPage();
        beginRowBlock();
    }
    for (qsizetype l = 0; l < lineCount; ++l) {
        // A row taller than a page goes on over the next pages.
        if (!fits(lineHeight_) && linesOnPage_ > 0) {
            breakPage();
            beginRowBlock();
        }
        // cells[i].value(l) is empty for a cell that has fewer lines than the row's tallest cell.
        for (qsizetype i = 0; i < columns_.size(); ++i)
            say(columnX_[i] + sep_, row_, cells[i].value(l), columnWidth_[i], alignmentOf(columns_[i].align));
        row_ += lineHeight_;
        ++rows_;
        ++linesOnPage_;
    }
}

void PrintedListing::addGroup(const QStringList& entries)
{
    ensurePage();
    const QStringList lines = groupLines(entries);
    // A group needs room for its lines plus the blank line above and the one below them.
    if (!fits(int(2 + lines.size()) * lineHeight_) && linesOnPage_ > 0)
        breakPage();
    closeBlock(false);
    // With no entries only the rule is drawn; entries that all turn out empty still get both blank
    // lines.
    if (!entries.isEmpty()) {
        row_ += lineHeight_;
        for (const QString& text : lines)
            printFullWidthLine(text);
        row_ += lineHeight_;
    }
    line(left_, row_, right_, row_);
    fromRow_ = row_;
    rows_ = 0;
}

void PrintedListing::addTotal(const std::optional<QStringList>& texts, const ValueList& values)
{
    ensurePage();
    // nullopt becomes the single line "* Total", while an empty list stays empty and prints no
    // text line.
    const QStringList lines = texts.value_or(QStringList{QStringLiteral("* Total")});
    if (!fits(int(lines.size() + 1) * lineHeight_) && linesOnPage_ > 0)
        breakPage();
    closeBlock(false);
    row_ += lineHeight_ / 2;
    for (const QString& text : lines)
        printFullWidthLine(text);
    // The value line is checked again because the text lines may already have moved the page on.
    if (!fits(lineHeight_) && linesOnPage_ > 0)
        breakPage();
    for (qsizetype i = 0; i < columns_.size(); ++i)
        say(columnX_[i] + sep_, row_, totalCellText(values.value(i), columns_[i]), columnWidth_[i],
            alignmentOf(columns_[i].align));
    // The extra quarter line leaves space under the total's values.
    row_ += qRound(1.25 * lineHeight_);
    ++linesOnPage_;
    fromRow_ = row_;
    rows_ = 0;
}

void PrintedListing::separator()
{
    // With no rows since the last block this does nothing, so repeated calls leave a single rule.
    if (pageOpen_ && rows_ > 0)
        closeBlock(false);
}

// A section that adds no columns of its own goes on with the previous ones
// (the ledger starts each subaccount on a new page), as a new sheet of a
// spreadsheet does.
void PrintedListing::newSection()
{
    // The new section's columns may need another font size or orientation, so the page is ended
    // and the column set and measures are marked to be redone.
    endPage();
    columnsReplaced_ = true;
    // With measured_ false, the next startPage runs measure again on whichever columns are current
    // by then.
    measured_ = false;
}

void PrintedListing::finish()
{
    // A listing with no output still produces one page, with its heading and column header.
    if (pagesLaidOut_ == 0)
        startPage();
    endPage();
}

}  // namespace lodrix
