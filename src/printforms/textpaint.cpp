#include "printforms/textpaint.h"

#include "printforms/itemfont.h"
#include "printforms/items.h"
#include "printforms/justification.h"
#include "printforms/paintcontext.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

namespace lodrix {

namespace {

constexpr double kUnbrokenWidth = 1e7;

// Laid-out lines of a text in a box of a given width.
struct TextBlock {
    std::unique_ptr<QTextLayout> layout;
    double height = 0;
    double width = 0;
};

QString withLineSeparators(QString text)
{
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\n', QChar::LineSeparator);
    text.replace(u'\r', QChar::LineSeparator);
    return text;
}

Qt::Alignment horizontalAlignment(double justificacion)
{
    if (int(justificacion) == 1)
        return Qt::AlignHCenter;
    if (int(justificacion) == 2)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// Lays the text out in lines of `width` pixels (one line when `wrap` is off)
// with tab stops every eight average characters, as the platform expands tabs.
TextBlock layOut(const QString& text, const QFont& font, double width, Qt::Alignment alignment, bool wrap)
{
    TextBlock block;
    block.layout = std::make_unique<QTextLayout>(wrap ? withLineSeparators(text) : text, font);
    QTextOption option(alignment);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    option.setTabStopDistance(8 * QFontMetricsF(font).averageCharWidth());
    block.layout->setTextOption(option);
    block.layout->beginLayout();
    double y = 0;
    while (true) {
        QTextLine line = block.layout->createLine();
        if (!line.isValid())
            break;
        // An unbroken line still needs a width before it is measured.
        line.setLineWidth(wrap ? width : kUnbrokenWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        block.width = std::max(block.width, line.naturalTextWidth());
    }
    block.layout->endLayout();
    block.height = y;
    return block;
}

// The glyph outlines of the laid-out text at `origin`.
QPainterPath glyphPath(const QTextLayout& layout, QPointF origin)
{
    QPainterPath path;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            path.addPath(raw.pathForGlyph(glyphs[i]).translated(origin + positions[i]));
    }
    return path;
}

struct TextStyle {
    QColor color;
    QColor outline;
    double outlineWidth = 0;
};

void drawBlock(QPainter& painter, const TextBlock& block, QPointF origin, const TextStyle& style)
{
    if (!style.outline.isValid()) {
        painter.setPen(style.color);
        block.layout->draw(&painter, origin);
        return;
    }
    QPen pen(style.outline);
    pen.setWidthF(style.outlineWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(style.color);
    painter.drawPath(glyphPath(*block.layout, origin));
}

// Moves the painter so that a box of the rotated text's own axes starts at
// its origin: 90 runs upwards from the bottom-left corner, 180 upside down
// from the bottom-right, 270 downwards from the top-right. Answers the
// box's size along and across the text.
QSizeF rotateInto(QPainter& painter, const QRectF& rect, int tenths)
{
    switch (tenths) {
    case 900:
        painter.translate(rect.left(), rect.bottom());
        painter.rotate(-90);
        return {rect.height(), rect.width()};
    case 1800:
        painter.translate(rect.right(), rect.bottom());
        painter.rotate(180);
        return rect.size();
    default:
        painter.translate(rect.right(), rect.top());
        painter.rotate(90);
        return {rect.height(), rect.width()};
    }
}

}  // namespace

int paintTextItem(QPainter& painter, const QVImpresoItem& item, const QString& text, const QRect& rect,
                  const PaintContext& context)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return rect.top();
    // Laid out at one resolution and scaled to the device's, so that lines
    // break alike on every page and at every zoom.
    const ItemFont font = parseItemFont(item.Fuente, kLayoutDpi);
    const int tenths = font.angleTenths.value_or(orientationTenths(item.Orientacion)) % 3600;
    if (tenths != 0 && tenths != 900 && tenths != 1800 && tenths != 2700)
        return rect.top();
    painter.save();
    if (const QColor fill = windowsColor(item.Color); fill.isValid())
        painter.fillRect(rect, fill);
    if (text.isEmpty()) {
        painter.restore();
        return rect.top();
    }
    painter.setClipRect(rect);
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = context.dotsPerInch / kLayoutDpi;
    painter.translate(rect.topLeft());
    painter.scale(scale, scale);
    const QRectF area(0, 0, rect.width() / scale, rect.height() / scale);
    const QColor color = windowsColor(item.ColorTexto);
    const TextStyle style{color.isValid() ? color : QColor(Qt::black), windowsColor(item.ColorBorde),
                          std::max(0.0, item.GrosorBorde) * kLayoutDpi / 72};
    int reached = rect.top();
    if (tenths == 0) {
        const TextBlock block = layOut(text, font.font, area.width(), horizontalAlignment(item.Justificacion), true);
        const double top = std::max(0.0, justified(area.height(), block.height, item.JustifVertical));
        drawBlock(painter, block, QPointF(0, top), style);
        reached = rect.top() + int(std::ceil((top + block.height) * scale));
    } else {
        const QSizeF box = rotateInto(painter, area, tenths);
        const TextBlock block = layOut(text, font.font, box.width(), Qt::AlignLeft, false);
        const QPointF origin(justified(box.width(), block.width, item.Justificacion),
                             justified(box.height(), block.height, item.JustifVertical));
        drawBlock(painter, block, origin, style);
    }
    painter.restore();
    return reached;
}

}  // namespace lodrix
