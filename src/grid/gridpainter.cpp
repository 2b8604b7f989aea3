/*
 * Paints the editable grid for one paint pass, using the grid's properties and a state snapshot:
 * palette, focus, enablement, style, hot and pressed header column, and scroll bar width.
 * paintClient fills the background, paints lines from Line2Row until the rows or the client height
 * run out, then paints the column lines, the panes under the rows and the margin with its row
 * marker. paintHeader and paintFooter share paintBand, which lays titles or footers out as spans
 * per header line and draws each through paintHeaderCell and paintBandText. Colours come from the
 * grid's Windows colour values, falling back to palette roles.
 */
#include "grid/gridpainter.h"

#include "core/ui/displayscale.h"
#include "grid/celltext.h"
#include "grid/gridcolors.h"
#include "grid/gridglyphs.h"
#include "grid/xeditbrowse.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTextLayout>
#include <qdrawutil.h>

namespace lodrix {

namespace {

// Memo cells wrap at most this many characters.
constexpr int kMemoChars = 1023;
// The longest the shaded line under a level-one group caption gets, in pixels.
constexpr int kGroupLineLength = 400;

Qt::Alignment horizontalOf(int alignment)
{
    // Any value other than taRIGHT or taCENTER aligns left.
    return alignment == taRIGHT ? Qt::AlignRight : alignment == taCENTER ? Qt::AlignHCenter : Qt::AlignLeft;
}

// A memo's text, word-wrapped into the width; the last line that fits ends
// with an ellipsis when text is left over.
QStringList wrappedLines(const QString& text, const QFont& font, int width, int maxLines)
{
    const QFontMetrics metrics(font);
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Once one line is left, the rest of the text is elided into it; with maxLines 3 that
        // gives two wrapped lines and then the elided remainder, and with maxLines 1 only the
        // elided start.
        if (lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart());
            lines << metrics.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        // Trimming drops the space at which the line broke.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// The caption of a group row loses its tree-level character.
QString captionText(const QString& caption)
{
    // A first character below code 32 marks the tree level and is not shown.
    return !caption.isEmpty() && caption.at(0).unicode() < 32 ? caption.mid(1) : caption;
}

bool isLevelOne(const QString& caption)
{
    // Level one means no level character or character code 1; an empty caption counts too.
    return caption.isEmpty() || caption.at(0).unicode() >= 32 || caption.at(0).unicode() == 1;
}

}  // namespace

struct GridPainter::Line {
    int row = 0;
    QRect rect;
    QColor text;
    bool hilite = false;  // drawn by a selection style
};

GridPainter::GridPainter(XEditBrowse& grid, const GridPaintState& state) : grid_(grid), state_(state)
{
    // A null style in the snapshot becomes the application style, so the drawing code can call it
    // directly.
    if (!state_.style)
        state_.style = QApplication::style();
}

QColor GridPainter::textColor() const
{
    // With nClrText -1 the palette's Text colour is used; the pane falls back to Base.
    return gridColor(grid_.nClrText, state_.palette.color(QPalette::Active, QPalette::Text));
}

QColor GridPainter::paneColor() const
{
    return gridColor(grid_.nClrPane, state_.palette.color(QPalette::Active, QPalette::Base));
}

QColor GridPainter::selectionTextColor() const
{
    const QColor windowText = state_.palette.color(QPalette::Active, QPalette::Text);
    // The focused and unfocused selection text colours both fall back to the palette's Text
    // colour.
    return state_.focused ? gridColor(grid_.nClrSelFocusText, windowText) : gridColor(grid_.nClrSelText, windowText);
}

QColor GridPainter::selectionPaneColor() const
{
    // The unfocused selection pane falls back to the inactive Window colour, not Highlight.
    return state_.focused ? gridColor(grid_.nClrSelFocusPane, state_.palette.color(QPalette::Active, QPalette::Highlight))
                          : gridColor(grid_.nClrSelPane, state_.palette.color(QPalette::Inactive, QPalette::Window));
}

// --- Client area -----------------------------------------------------------

void GridPainter::paintClient(QPainter& painter) const
{
    const QRect client(0, 0, grid_.clientWidth(), grid_.clientHeight());
    painter.save();
    painter.fillRect(client, paneColor());
    painter.setFont(grid_.oFont);
    int top = 0;
    // Line2Row gives 0 past the last row; each line takes its own height from lineHeight.
    for (int line = 1; top < client.height(); ++line) {
        const int row = grid_.Line2Row(line);
        if (row == 0)
            break;
        const QRect rect(0, top, client.width(), grid_.lineHeight(row));
        paintLine(painter, row, rect);
        top = rect.bottom() + 1;
    }
    // Panes and lines follow the rows so that they can fill the empty strip below the last row,
    // which starts at top.
    paintColumnLinesAndPanes(painter, top);
    paintMargin(painter, top);
    painter.restore();
}

int GridPainter::rowsRight() const
{
    // Returns the right edge of the painted cells, capped at the client width; the Office 2007
    // selection box ends there.
    int x = grid_.nMarginWidth;
    for (int p : paintedColumns(grid_.nColumns(), grid_.nFixedColumns(), grid_.nFirstCol())) {
        if (x >= grid_.clientWidth())
            break;
        if (grid_.column(p)->lVisible)
            x += qMax(0, grid_.column(p)->nWidth);
    }
    return qMin(x, grid_.clientWidth());
}

void GridPainter::paintLine(QPainter& painter, int row, const QRect& rect) const
{
    const bool current = row == grid_.nRow();
    const bool lineSelection = current && grid_.nSelMode == smLINE;
    // The line's rectangle leaves out the margin; the current row takes the selection text colour
    // in cell mode as well as line mode.
    Line line{row, rect.adjusted(grid_.nMarginWidth, 0, 0, 0), current ? selectionTextColor() : textColor(),
              lineSelection};
    painter.save();
    painter.setClipRect(rect);
    // In msDEFAULT a line selection is a flat fill here; the other styles are drawn only when the
    // line's draw flags ask for a background.
    if (lineSelection && grid_.nSelStyle == msDEFAULT)
        painter.fillRect(line.rect, selectionPaneColor());

    LineDraw draw;
    // OnDrawLine may change the font and colours and picks which parts are drawn; a colour left at
    // -1 keeps the default.
    if (grid_.OnDrawLine) {
        DrawLineArgs args{grid_.dataRow(row), line.rect, &painter, painter.font(), -1, -1, lineSelection};
        draw = grid_.OnDrawLine(grid_, args);
        painter.setFont(args.hFont);
        if (args.nClrText >= 0)
            line.text = gridColor(args.nClrText, line.text);
        if (args.nClrPane >= 0)
            painter.fillRect(line.rect, gridColor(args.nClrPane, {}));
    }
    if (draw.flags & LineDraw::background && lineSelection && grid_.nSelStyle != msDEFAULT) {
        QRect box = line.rect;
        // In Office 2007 the box ends at the right edge of the last painted cell instead of the
        // client width.
        if (grid_.nSelStyle == msOFFICE2007)
            box.setRight(rowsRight() - 1);
        // On the row being edited the selection's inside is refilled with the pane colour.
        paintSelection(painter, box, grid_.nEditRow() == row);
    }
    if (draw.flags & LineDraw::contents) {
        if (grid_.isGroupRow(row))
            paintGroupRow(painter, row, line.rect, painter.font());
        else
            paintCells(painter, line);
    }
    // The row line lies on the line's bottom pixel, inside its clip.
    if (grid_.lRowLines) {
        painter.setPen(state_.palette.color(QPalette::Active, QPalette::Dark));
        painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    }
    painter.restore();
    // The after-callback runs after restore(), on the painter's state from before the line.
    if (draw.after)
        draw.after();
}

void GridPainter::paintSelection(QPainter& painter, const QRect& rect, bool editing) const
{
    const SelectionLook look = selectionLook(grid_.nSelStyle, state_.focused, selectionPaneColor());
    painter.save();
    // Clipping is off because the XP box reaches one pixel beyond the rectangle on each side, past
    // the line's clip.
    painter.setClipping(false);
    if (look.rounded) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(look.outline);
        painter.setBrush(look.fill);
        // The half-pixel inset puts the antialiased one-pixel outline on pixel centres.
        painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        QLinearGradient gradient(0, rect.top() + 2, 0, rect.bottom() - 2);
        gradient.setColorAt(0, look.gradientTop);
        gradient.setColorAt(1, look.gradientBottom);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // The gradient covers the inside, 2 pixels in from the outline, with antialiasing off so
        // its edges stay sharp.
        painter.fillRect(rect.adjusted(2, 2, -2, -2), gradient);
    } else if (look.outline.isValid()) {
        // For a 100 by 20 box, drawRect of the box narrowed by one pixel outlines exactly the
        // box's 100 by 20 pixels, because a one-pixel pen adds a pixel.
        const QRect box = rect.adjusted(-1, -1, 1, 1);
        painter.fillRect(box, look.fill);
        painter.setPen(look.outline);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    } else {
        painter.fillRect(rect, look.fill);
    }
    // Only the top and bottom pixel rows of the selection stay visible around the row's editor.
    if (editing)
        painter.fillRect(rect.adjusted(0, 1, 0, -1), paneColor());
    painter.restore();
}

void GridPainter::paintGroupRow(QPainter& painter, int row, const QRect& rect, const QFont& font) const
{
    const QString caption = grid_.groupCaption(row);
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(textColor());
    // The caption is drawn bold, single-line, 4 pixels in.
    painter.drawText(rect.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     captionText(caption));
    if (isLevelOne(caption)) {
        // The shaded line runs 2 pixels above the bottom, at most 400 pixels or the row's width.
        const int length = qMin(kGroupLineLength, rect.width());
        QLinearGradient shade(rect.left(), 0, rect.left() + length, 0);
        shade.setColorAt(0, Qt::blue);
        shade.setColorAt(1, Qt::white);
        painter.fillRect(QRect(rect.left(), rect.bottom() - 2, length, 1), shade);
    }
    // The caller's font is put back for the later lines, which start from painter.font().
    painter.setFont(font);
}

void GridPainter::paintCells(QPainter& painter, const Line& line) const
{
    int x = grid_.nMarginWidth;
    for (int p : paintedColumns(grid_.nColumns(), grid_.nFixedColumns(), grid_.nFirstCol())) {
        if (x >= grid_.clientWidth())
            break;  // columns further right are not formatted at all
        const TEditBrwCol& c = *grid_.column(p);
        // Hidden and zero-width columns take no horizontal room.
        if (!c.takesRoom())
            continue;
        // The cell is one pixel narrower than the column, leaving the last pixel for the column
        // line.
        paintCell(painter, line, p, QRect(x, line.rect.top(), c.nWidth - 1, line.rect.height()));
        x += c.nWidth;
    }
}

void GridPainter::paintCell(QPainter& painter, const Line& line, int column, const QRect& cell) const
{
    TEditBrwCol& c = *grid_.column(column);
    // In cell mode only the current cell is highlighted; a line selection was drawn in paintLine.
    const bool currentCell = grid_.nSelMode == smCELL && line.row == grid_.nRow() && column == grid_.nCol();
    if (currentCell)
        paintSelection(painter, cell, false);
    const bool hilite = line.hilite || currentCell;

    const Value value = grid_.cellValue(line.row, column);
    // An image column takes its image number from the value as an integer and gets no text.
    DrawCellArgs args{c.lImage ? QString() : grid_.cellDisplayText(line.row, column),
                      c.lImage ? int(value.toInt()) : 0,
                      grid_.dataRow(line.row),
                      cell,
                      &painter,
                      painter.font(),
                      -1,
                      c.nClrPane,
                      c.nAlignment,
                      c.nVAlignment,
                      hilite};
    if (c.OnDrawCell) {
        // Only an answer of logical .F. stops the cell; nil or any other answer goes on.
        const Value answer = c.OnDrawCell(c, args);
        if (answer.isLogical() && !answer.toBool())
            return;
    }
    // The cell's own pane colour is not painted over a highlighted cell, so the selection stays
    // visible.
    if (args.nClrPane >= 0 && !hilite)
        painter.fillRect(cell, gridColor(args.nClrPane, {}));

    // Text is inset 2 pixels on the left and 4 on the right.
    QRect textRect = cell.adjusted(2, 0, -4, 0);
    // nImage is 1-based in the grid's images; 0 or a number past the list draws no image.
    if (args.nImage > 0 && args.nImage <= grid_.images().size()) {
        const int size = SCALEIMAGESIZE(16, grid_.nScale());
        const QPixmap image = grid_.images().at(args.nImage - 1).pixmap(size, size);
        // For example, a right-aligned 16-pixel image in a cell from x 100 with width 60 is placed
        // at 160 - 2 - 16 = 142.
        const int x = args.nAlignment == taRIGHT    ? cell.right() + 1 - 2 - size
                      : args.nAlignment == taCENTER ? cell.left() + (cell.width() - size) / 2
                                                    : cell.left() + 2;
        const int y = args.nVAlignment == vaTOP      ? cell.top() + 2
                      : args.nVAlignment == vaBOTTOM ? cell.bottom() + 1 - 2 - size
                                                     : cell.top() + (cell.height() - size) / 2;
        painter.drawPixmap(x, y, image);
        // Left-aligned text starts 2 pixels after the image and right-aligned text ends 3 pixels
        // before it.
        if (args.nAlignment == taLEFT)
            textRect.setLeft(x + size + 2);
        else if (args.nAlignment == taRIGHT)
            textRect.setRight(x - 3);
    }
    // An image-only cell, or one that OnDrawCell emptied, ends here.
    if (args.cText.isEmpty())
        return;
    painter.save();
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.setFont(args.hFont);
    painter.setPen(args.nClrText >= 0 ? gridColor(args.nClrText, {}) : line.text);
    const QFontMetrics metrics(args.hFont);
    const Qt::Alignment horizontal = horizontalOf(args.nAlignment);
    if (c.lMemo) {
        // Line breaks become spaces, so wrapping alone decides where lines break.
        QString text = args.cText.left(kMemoChars);
        text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
        // scrollBarWidth pixels on the right are kept clear of the text.
        const QRect area(cell.left() + 2, cell.top() + 1, cell.width() - 2 - state_.scrollBarWidth - 1,
                         cell.height() - 1);
        const QStringList lines =
            wrappedLines(text, args.hFont, area.width(), qMax(1, area.height() / qMax(1, metrics.height())));
        const int height = int(lines.size()) * metrics.height();
        int top = area.top();
        // Only text shorter than the area is centred or moved down; taller text starts at the top.
        if (height < area.height() && args.nVAlignment == vaCENTER)
            top += (area.height() - height) / 2;
        else if (height < area.height() && args.nVAlignment == vaBOTTOM)
            top = cell.bottom() + 1 - 2 - height;
        for (const QString& l : lines) {
            painter.drawText(QRect(area.left(), top, area.width(), metrics.height()), horizontal, l);
            top += metrics.height();
        }
    } else {
        // Single-line text keeps 1 pixel from the top or 2 from the bottom.
        const int y = args.nVAlignment == vaTOP      ? cell.top() + 1
                      : args.nVAlignment == vaBOTTOM ? cell.bottom() + 1 - 2 - metrics.height()
                                                     : cell.top() + (cell.height() - metrics.height()) / 2;
        // A text cut by its cell ends in an ellipsis, so the cut shows; its
        // tooltip holds it whole. The right margin is only a margin: a text
        // that reaches into it is not cut.
        const int room = cell.right() + 1 - textRect.left();
        // Only left-aligned text is elided; for example, 70 pixels of text with 50 of room is cut
        // to 50 with an ellipsis, while centred or right-aligned text is just clipped.
        const bool cut = horizontal == Qt::AlignLeft && metrics.horizontalAdvance(args.cText) > room;
        painter.drawText(QRect(textRect.left(), y, textRect.width(), metrics.height()),
                         horizontal | Qt::AlignTop | Qt::TextSingleLine,
                         cut ? metrics.elidedText(args.cText, Qt::ElideRight, room) : args.cText);
    }
    painter.restore();
}

void GridPainter::paintColumnLinesAndPanes(QPainter& painter, int rowsBottom) const
{
    const int bottom = grid_.clientHeight();
    int x = grid_.nMarginWidth;
    painter.setPen(state_.palette.color(QPalette::Active, QPalette::Dark));
    for (int p : paintedColumns(grid_.nColumns(), grid_.nFixedColumns(), grid_.nFirstCol())) {
        if (x >= grid_.clientWidth())
            break;
        const TEditBrwCol& c = *grid_.column(p);
        if (!c.takesRoom())
            continue;
        // Below the last row, a column with its own pane colour fills the rest of the client
        // height.
        if (c.nClrPane >= 0 && rowsBottom < bottom)
            painter.fillRect(QRect(x, rowsBottom, c.nWidth - 1, bottom - rowsBottom), gridColor(c.nClrPane, {}));
        x += c.nWidth;
        // The column line sits on the column's last pixel and runs the full client height, empty
        // area included.
        if (grid_.lColLines)
            painter.drawLine(x - 1, 0, x - 1, bottom - 1);
    }
}

void GridPainter::paintMargin(QPainter& painter, int rowsBottom) const
{
    if (grid_.nMarginWidth <= 0)
        return;
    const QRect strip(0, 0, grid_.nMarginWidth, grid_.clientHeight());
    // The margin strip is drawn as one header cell the full height of the client area.
    paintHeaderCell(painter, strip, false, false);
    if (!grid_.lRecordSelector)
        return;
    const int top = grid_.rowTop(grid_.nRow());
    // A current row that is not on screen gets no marker.
    if (top < 0 || top >= rowsBottom)
        return;
    // The star marks a new record that is pending at the current row; otherwise it is the
    // triangle.
    const QPixmap& glyph = grid_.nNewRecord() && grid_.newRowAt() == grid_.nRow() ? newRowGlyph() : currentRowGlyph();
    const int height = grid_.lineHeight(grid_.nRow());
    // The marker sits 10 pixels in from the margin's right edge and is centred on the row.
    painter.drawPixmap(grid_.nMarginWidth - 10, top + (height - glyph.height()) / 2, glyph);
}

// --- Header and footer bands ------------------------------------------------

void GridPainter::paintHeader(QPainter& painter, const QRect& band) const
{
    paintBand(painter, band, false);
}

void GridPainter::paintFooter(QPainter& painter, const QRect& band) const
{
    paintBand(painter, band, true);
}

int GridPainter::headerStyle() const
{
    // Any style value that is neither flat nor default is drawn as classic.
    return grid_.nHeaderStyle == hsFLAT ? hsFLAT : grid_.nHeaderStyle == hsDEFAULT ? hsDEFAULT : hsCLASSIC;
}

void GridPainter::paintHeaderCell(QPainter& painter, const QRect& cell, bool hot, bool pressed) const
{
    const QPalette& pal = state_.palette;
    switch (headerStyle()) {
    // The platform style draws the section; it is sunken only when it is both hot and pressed.
    case hsDEFAULT: {
        QStyleOptionHeader option;
        option.rect = cell;
        option.palette = pal;
        option.state = QStyle::State_Raised | QStyle::State_Horizontal;
        if (state_.enabled)
            option.state |= QStyle::State_Enabled;
        if (hot)
            option.state |= QStyle::State_MouseOver;
        if (hot && pressed)
            option.state |= QStyle::State_Sunken;
        option.position = QStyleOptionHeader::Middle;
        state_.style->drawControl(QStyle::CE_HeaderSection, &option, &painter, nullptr);
        break;
    }
    case hsFLAT:
        // Flat cells are a fill with dark lines on the right and bottom, in the hot colour while
        // hovered.
        painter.fillRect(cell, hot ? gridColor(grid_.nClrPaneHeaderHot, pal.color(QPalette::Active, QPalette::Dark))
                                   : gridColor(grid_.nClrPaneHeader, pal.color(QPalette::Active, QPalette::Button)));
        painter.setPen(pal.color(QPalette::Active, QPalette::Dark));
        painter.drawLine(cell.topRight(), cell.bottomRight());
        painter.drawLine(cell.bottomLeft(), cell.bottomRight());
        break;
    default:
        // Classic pressed cells are a flat button fill with a plain frame; otherwise a raised
        // Windows button.
        if (pressed) {
            painter.fillRect(cell, pal.color(QPalette::Active, QPalette::Button));
            qDrawPlainRect(&painter, cell, pal.color(QPalette::Active, QPalette::Dark));
        } else {
            qDrawWinButton(&painter, cell, pal, false, &pal.brush(QPalette::Active, QPalette::Button));
        }
        break;
    }
}

void GridPainter::paintBandText(QPainter& painter, const QRect& cell, const QString& text, const TEditBrwCol& column,
                                bool footer, bool hot, bool pressed) const
{
    if (text.isEmpty())
        return;
    QRect area = cell.adjusted(2, 0, -2, 0);
    Qt::Alignment horizontal = Qt::AlignLeft;
    // Only a right-aligned footer keeps right alignment, with a 4-pixel margin; a right-aligned
    // header title is centred, like any other non-left column.
    if (footer && column.nAlignment == taRIGHT) {
        area.setRight(cell.right() - 4);
        horizontal = Qt::AlignRight;
    } else if (column.nAlignment != taLEFT) {
        horizontal = Qt::AlignHCenter;
    }
    if (!footer && column.nAlignment != taLEFT) {
        // centred, but never closer than 2 pixels to the left edge
        const int width = painter.fontMetrics().horizontalAdvance(text);
        // Centred text wider than the area is left-aligned, so it starts 2 pixels in and is cut on
        // the right.
        if (width > area.width())
            horizontal = Qt::AlignLeft;
    }
    // Classic pressed headers shift their text 1 pixel right and down.
    if (pressed && headerStyle() == hsCLASSIC)
        area.translate(1, 1);
    QColor color = gridColor(column.nClrText, state_.palette.color(QPalette::Active, QPalette::ButtonText));
    // A hot header title uses the Link colour, except in the platform style.
    if (hot && !footer && headerStyle() != hsDEFAULT)
        color = state_.palette.color(QPalette::Active, QPalette::Link);
    painter.save();
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.setPen(color);
    painter.drawText(area, horizontal | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
}

void GridPainter::paintSortArrow(QPainter& painter, const QRect& cell, int sort) const
{
    const int right = cell.right() + 1;
    const int middle = cell.top() + cell.height() / 2;
    // A positive sort (ascending) puts the apex above the base; the 8-pixel-wide triangle lies 6
    // to 14 pixels from the right edge.
    const int base = sort > 0 ? middle + 2 : middle - 2;
    const int apex = sort > 0 ? middle - 2 : middle + 2;
    const QPoint triangle[3] = {QPoint(right - 14, base), QPoint(right - 6, base), QPoint(right - 10, apex)};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor shadow = state_.palette.color(QPalette::Active, QPalette::Dark);
    painter.setPen(shadow);
    painter.setBrush(shadow);
    painter.drawPolygon(triangle, 3);
    painter.restore();
}

void GridPainter::paintOptionButton(QPainter& painter, const QRect& band) const
{
    // The button is at least 18 pixels wide, or as wide as the scroll bar.
    const int width = qMax(18, state_.scrollBarWidth);
    const QRect button(band.right() + 1 - width, band.top(), width, band.height());
    const bool hot = state_.colHot == -2;
    paintHeaderCell(painter, button, hot, hot && state_.colPressed == -2);
    // A light line on the button's left edge sets it apart from the titles beside it.
    painter.setPen(state_.palette.color(QPalette::Active, QPalette::Light));
    painter.drawLine(button.topLeft(), button.bottomLeft());
    if (!grid_.oOptionBitmap.isNull()) {
        // The icon mode follows, in order: disabled, pressed, hovered.
        const QIcon::Mode mode = !state_.enabled                       ? QIcon::Disabled
                                 : hot && state_.colPressed == -2 ? QIcon::Selected
                                 : hot                            ? QIcon::Active
                                                                  : QIcon::Normal;
        grid_.oOptionBitmap.paint(&painter, button, Qt::AlignCenter, mode);
        return;
    }
    const QPoint c = button.center();
    // With no bitmap, a small downward triangle is drawn at the centre.
    const QPoint arrow[3] = {QPoint(c.x() - 3, c.y() - 1), QPoint(c.x() + 3, c.y() - 1), QPoint(c.x(), c.y() + 2)};
    painter.setPen(state_.palette.color(QPalette::Active, QPalette::Dark));
    painter.setBrush(state_.palette.color(QPalette::Active, QPalette::Dark));
    painter.drawPolygon(arrow, 3);
}

// One drawn cell of a band line; position is the column's grid position, matched against the hot
// and pressed column.
struct GridPainter::BandSpan {
    QRect rect;
    QString text;
    const TEditBrwCol* column;
    int position;
};

// Header titles may have several lines; a line left empty lets the title
// of the column before it run on over this cell, so a caption can span
// the columns beneath it. A column's last line fills the band's height.
QList<QList<GridPainter::BandSpan>> GridPainter::bandSpans(const QRect& band, bool footer, int* right) const
{
    // A footer always has one line.
    const int lines = footer ? 1 : qMax(1, grid_.nHeaderLines());
    // For example, a 50-pixel band with 3 lines gives 16 pixels per line; a column's last line
    // runs on to the band's bottom, so a 2-line title takes 0 to 15 and 16 to 49.
    const int lineHeight = band.height() / lines;
    QList<QList<BandSpan>> spans(lines);
    int x = band.left() + qMax(0, grid_.nMarginWidth);
    for (int p : paintedColumns(grid_.nColumns(), grid_.nFixedColumns(), grid_.nFirstCol())) {
        if (x > band.right())
            break;
        const TEditBrwCol& c = *grid_.column(p);
        if (!c.takesRoom())
            continue;
        // A text footer shows as it is, and any other footer goes through cellText with the
        // column's picture; a column with no title still gets one empty line.
        const QStringList texts =
            footer ? QStringList{c.cFooter.isText() ? c.cFooter.toText() : cellText(c.cFooter, c.cPicture)}
                   : c.cTitle().isEmpty() ? QStringList{QString()} : c.cTitle();
        // Title lines past the header's line count are not drawn.
        const int own = qMin(int(texts.size()), lines);
        for (int i = 0; i < own; ++i) {
            const int top = band.top() + i * lineHeight;
            const int bottom = i == own - 1 ? band.bottom() : top + lineHeight - 1;
            const QRect rect(x, top, c.nWidth, bottom - top + 1);
            QList<BandSpan>& line = spans[i];
            if (!footer && texts.at(i).isEmpty() && own > 1 && !line.isEmpty() &&
                line.last().rect.right() + 1 == x && line.last().rect.bottom() == rect.bottom()) {
                line.last().rect.setRight(rect.right());
                continue;
            }
            line << BandSpan{rect, texts.at(i), &c, p};
        }
        x += c.nWidth;
    }
    *right = x;
    return spans;
}

void GridPainter::paintBand(QPainter& painter, const QRect& band, bool footer) const
{
    painter.save();
    painter.setClipRect(band);
    // Without a header font the grid's font is used.
    painter.setFont(grid_.oFontHeader().value_or(grid_.oFont));
    const QColor shadow = state_.palette.color(QPalette::Active, QPalette::Dark);
    if (footer) {
        // The footer background uses nClrPaneHeader only in the flat style; a dark line along its
        // top separates it from the rows.
        painter.fillRect(band, headerStyle() == hsFLAT
                                   ? gridColor(grid_.nClrPaneHeader, state_.palette.color(QPalette::Active,
                                                                                           QPalette::Button))
                                   : state_.palette.color(QPalette::Active, QPalette::Button));
        painter.setPen(shadow);
        painter.drawLine(band.topLeft(), band.topRight());
    }
    if (grid_.nMarginWidth > 0) {
        const QRect margin(band.left(), band.top(), grid_.nMarginWidth, band.height());
        // Over the margin, a footer gets a plain frame and a header an empty header cell.
        footer ? qDrawPlainRect(&painter, margin, shadow) : paintHeaderCell(painter, margin, false, false);
    }
    int right = 0;
    for (const QList<BandSpan>& line : bandSpans(band, footer, &right)) {
        for (const BandSpan& span : line) {
            // Only header cells become hot or pressed, matched by grid position.
            const bool hot = !footer && state_.colHot == span.position;
            const bool pressed = hot && state_.colPressed == span.position;
            footer ? qDrawPlainRect(&painter, span.rect, shadow) : paintHeaderCell(painter, span.rect, hot, pressed);
            paintBandText(painter, span.rect, span.text, *span.column, footer, hot, pressed);
            // The sort arrow is drawn only on a span that reaches the band's bottom, centred over
            // the band's full height.
            if (!footer && span.column->nSort != bsNONE && span.rect.bottom() == band.bottom())
                paintSortArrow(painter, QRect(span.rect.left(), band.top(), span.rect.width(), band.height()),
                               span.column->nSort);
        }
    }
    // The header to the right of the last column is filled with an empty cell that ends 2 pixels
    // past the band, so its right edge falls outside the clip.
    if (!footer && right <= band.right() + 2)
        paintHeaderCell(painter, QRect(right, band.top(), band.right() + 3 - right, band.height()), false, false);
    // The option button is painted last, over whatever title reaches the band's right end.
    if (!footer && grid_.lOptionButton)
        paintOptionButton(painter, band);
    painter.restore();
}

}  // namespace lodrix
