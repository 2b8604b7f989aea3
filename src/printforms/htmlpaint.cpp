/*
 * Draws the HTML text item. The item's mini-markup is turned into HTML and laid out by a
 * QTextDocument at kLayoutDpi, then scaled onto the device rectangle, so line breaks depend on the
 * layout resolution and not on the device. applySpacing sets the line height before the text width
 * is fixed. paintHtmlItem places the laid-out height vertically within the room and answers the
 * pixel row the text reached.
 */
#include "printforms/htmlpaint.h"

#include "printforms/itemfont.h"
#include "printforms/items.h"
#include "printforms/justification.h"
#include "printforms/minihtml.h"
#include "printforms/paintcontext.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace lodrix {

namespace {

// `Espaciado` as a proportional line height; only its low 10 bits count
// and 0 keeps the font's own spacing.
void applySpacing(QTextDocument& document, double espaciado)
{
    // Only the low 10 bits are kept, so 1124 gives 1124 & 1023 = 100, a 100% line height, and
    // whole multiples of 1024 give 0.
    const int percent = int(qint64(espaciado)) & 0x3FF;
    if (percent == 0)
        return;
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(percent, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(format);
}

}  // namespace

int paintHtmlItem(QPainter& painter, const QVImpresoItem& item, const QString& text, const QRect& rect,
                  const PaintContext& context)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return rect.top();
    painter.save();
    if (const QColor fill = windowsColor(item.Color); fill.isValid())
        painter.fillRect(rect, fill);
    // An empty text still gets its background fill and reaches no further than the rectangle's
    // top.
    if (text.isEmpty()) {
        painter.restore();
        return rect.top();
    }
    // Device pixels per layout unit; the width and height are divided by it, and the painter is
    // scaled back up by it.
    const double scale = context.dotsPerInch / kLayoutDpi;
    QTextDocument document;
    document.setDefaultFont(itemFont(item.Fuente, kLayoutDpi));
    document.setDocumentMargin(0);
    document.setHtml(miniHtmlToHtml(text));
    applySpacing(document, item.Espaciado);
    document.setTextWidth(rect.width() / scale);
    const double height = document.size().height();
    const double room = rect.height() / scale;
    // When the text is taller than the room, the offset is clamped to 0, so the text starts at the
    // top and the clip cuts its end.
    const double top = std::max(0.0, justified(room, height, item.JustifVertical));
    painter.setClipRect(rect);
    painter.translate(rect.topLeft());
    painter.scale(scale, scale);
    painter.translate(0, top);
    QAbstractTextDocumentLayout::PaintContext paint;
    const QColor color = windowsColor(item.ColorTexto);
    paint.palette.setColor(QPalette::Text, color.isValid() ? color : QColor(Qt::black));
    document.documentLayout()->draw(&painter, paint);
    painter.restore();
    // The answer is rounded up to device pixels; for example, top 10 plus height 40 at scale 2
    // answers rect.top() + 100.
    return rect.top() + int(std::ceil((top + height) * scale));
}

}  // namespace lodrix
