/*
 * Turns a form item's kind, rectangle and sizes into Qt paths and painter calls for lines,
 * rectangles, shapes and vertical gradients. Each paint function returns at once when the
 * rectangle has no width or height. Those that set a pen, brush or render hint wrap their drawing
 * in save and restore, so the next item starts from the painter's earlier state. paintShapeItem
 * converts the item's sizes to pixels and passes them to shapePath, which builds the outline for
 * the item's kind.
 */
#include "printforms/shapepaint.h"

#include "printforms/items.h"
#include "printforms/paintcontext.h"

#include <QLinearGradient>
#include <QPainter>
#include <array>
#include <cmath>
#include <span>

namespace lodrix {

namespace {

// Values of the item's Tipo that shapePath recognises; any other value gives an empty path.
enum ShapeKind {
    kDiagonal1 = 0, kDiagonal2 = 1, kDiagonalDoble = 2, kElipse = 10, kRombo = 11,
    kBocadillo1 = 30, kBocadillo2 = 31, kBocadillo3 = 32, kBocadillo4 = 33
};

// Points are fractions of the rectangle's width and height, and the last repeats the first. When
// curved, pointOutline takes them in pairs after the first, so 19 points make 9 cubic segments
// that end on the 19th.
constexpr std::array<QPointF, 19> kBocadillo3Points{{
    {0.182, 0.014}, {0.375, 0.130}, {0.540, 0.000}, {0.660, 0.150}, {0.815, 0.092}, {0.847, 0.280}, {1.000, 0.412},
    {0.870, 0.575}, {0.923, 0.836}, {0.730, 0.830}, {0.655, 1.000}, {0.485, 0.880}, {0.320, 0.934}, {0.205, 0.815},
    {0.020, 0.860}, {0.140, 0.565}, {0.000, 0.355}, {0.175, 0.200}, {0.182, 0.014}}};
// With 25 points, the curved outline is 12 cubic segments that end on the repeated first point.
constexpr std::array<QPointF, 25> kBocadillo4Points{{
    {0.019, 0.095}, {0.337, 0.272}, {0.386, 0.103}, {0.497, 0.248}, {0.670, 0.000}, {0.654, 0.232}, {0.846, 0.195},
    {0.771, 0.316}, {0.970, 0.350}, {0.813, 0.451}, {0.999, 0.573}, {0.774, 0.559}, {0.833, 0.776}, {0.645, 0.626},
    {0.608, 0.843}, {0.487, 0.649}, {0.391, 0.928}, {0.355, 0.673}, {0.219, 0.753}, {0.260, 0.600}, {0.012, 0.625},
    {0.170, 0.503}, {0.000, 0.371}, {0.208, 0.328}, {0.019, 0.095}}};

bool usable(const QRect& rect) { return rect.width() > 0 && rect.height() > 0; }

// An invalid colour gives no brush, so the outline is drawn hollow.
QBrush fillBrush(double color)
{
    const QColor fill = windowsColor(color);
    return fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush);
}

// A half circle from `from` to `to` bulging outwards, clockwise on the page.
void arcBetween(QPainterPath& path, QPointF from, QPointF to)
{
    const QPointF centre = (from + to) / 2;
    const double radius = std::hypot(from.x() - centre.x(), from.y() - centre.y());
    // Qt counts angles counter-clockwise with y upwards, hence the flipped y difference, and the
    // -180 sweep runs clockwise on the page. Example: from (0,0) to (10,0) gives centre (5,0),
    // radius 5 and start 180°, and the arc passes over the top to (10,0).
    const double start = std::atan2(centre.y() - from.y(), from.x() - centre.x()) * 180 / M_PI;
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), start, -180);
}

// The band from the top-left to the bottom-right corner; its mirror image
// gives the other diagonal, arcs then running counter-clockwise.
QPainterPath diagonalBand(const QRectF& r, double g, bool curved)
{
    const double w = r.width(), h = r.height();
    // Both long edges have the direction (w - dx, h - dy), so they are parallel. Example: w 100, h
    // 50, g 10 gives a denominator of 130, dx ≈ 3.08 and dy ≈ 6.92. The clamp in shapePath keeps g
    // below the smaller side, so the denominator stays positive.
    const double dx = g * (h - g) / (w + h - 2 * g), dy = g * (w - g) / (w + h - 2 * g);
    const QPointF a(r.left() + dx, r.top()), b(r.right(), r.bottom() - dy), c(r.right() - dx, r.bottom()),
        d(r.left(), r.top() + dy);
    QPainterPath path(a);
    path.lineTo(b);
    if (curved)
        arcBetween(path, b, c);
    else
        path.lineTo(c);
    path.lineTo(d);
    if (curved)
        arcBetween(path, d, a);
    path.closeSubpath();
    return path;
}

QPainterPath mirrored(const QPainterPath& path, const QRectF& r)
{
    QTransform flip;
    // Maps x to left + right - x, which puts the left edge where the right edge was and leaves y
    // unchanged.
    flip.translate(r.left() + r.right(), 0);
    flip.scale(-1, 1);
    return flip.map(path);
}

QPainterPath bubble(const QRectF& r, bool tailRight, bool curved, double radius)
{
    // The tail fills the bottom fifth, one tenth of the width in from a side. Example: 100 by 50
    // gives a = 10 and b = 10, a body 40 high, and a left tail at (20,40), (10,50), (10,40) from
    // the top-left.
    const double a = r.width() / 10, b = r.height() / 5;
    const QRectF body(r.left(), r.top(), r.width(), r.height() - b);
    QPainterPath path;
    if (curved)
        path.addRoundedRect(body, radius, radius);
    else
        path.addRect(body);
    QPainterPath tail;
    const double bodyBottom = r.bottom() - b;
    if (tailRight)
        tail.addPolygon(QPolygonF{{r.right() - a, bodyBottom}, {r.right() - a, r.bottom()}, {r.right() - 2 * a, bodyBottom}});
    else
        tail.addPolygon(QPolygonF{{r.left() + 2 * a, bodyBottom}, {r.left() + a, r.bottom()}, {r.left() + a, bodyBottom}});
    tail.closeSubpath();
    return path.united(tail);
}

QPainterPath pointOutline(const QRectF& r, std::span<const QPointF> fractions, bool curved)
{
    const auto at = [&r](QPointF f) { return QPointF(r.left() + r.width() * f.x(), r.top() + r.height() * f.y()); };
    QPainterPath path(at(fractions[0]));
    if (curved) {
        for (size_t i = 1; i + 1 < fractions.size(); i += 2)
            path.cubicTo(at(fractions[i]), at(fractions[i]), at(fractions[i + 1]));
    } else {
        for (size_t i = 1; i < fractions.size(); ++i)
            path.lineTo(at(fractions[i]));
    }
    path.closeSubpath();
    return path;
}

}  // namespace

QPainterPath shapePath(int tipo, const QRectF& r, double diagonal, bool curved, double bubbleRadius)
{
    // A diagonal as wide as the smaller side would divide by zero.
    const double g = std::clamp(diagonal, 0.0, std::max(0.0, std::min(r.width(), r.height()) - 1));
    QPainterPath path;
    switch (tipo) {
    case kDiagonal1: return diagonalBand(r, g, curved);
    case kDiagonal2: return mirrored(diagonalBand(r, g, curved), r);
    // Uniting the two bands fills their crossing once and outlines them as one shape.
    case kDiagonalDoble: return diagonalBand(r, g, curved).united(mirrored(diagonalBand(r, g, curved), r));
    case kElipse: path.addEllipse(r); return path;
    case kRombo:
        path.addPolygon(QPolygonF{{r.center().x(), r.top()}, {r.right(), r.center().y()}, {r.center().x(), r.bottom()},
                                  {r.left(), r.center().y()}});
        path.closeSubpath();
        return path;
    case kBocadillo1: return bubble(r, false, curved, bubbleRadius);
    case kBocadillo2: return bubble(r, true, curved, bubbleRadius);
    case kBocadillo3: return pointOutline(r, kBocadillo3Points, curved);
    case kBocadillo4: return pointOutline(r, kBocadillo4Points, curved);
    default: return path;
    }
}

void paintLineItem(QPainter& painter, const QVImpresoItem& item, const QRect& rect, const PaintContext& context)
{
    if (!usable(rect))
        return;
    const QRectF r(rect);
    painter.save();
    painter.setPen(linePen(item.ColorLinea, item.TipoLinea, item.GrosorLinea, context));
    // An orientation of 90 draws a vertical line through the centre; any other value draws a
    // horizontal one.
    if (int(item.Orientacion) == 90)
        painter.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    else
        painter.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    painter.restore();
}

void paintRectangleItem(QPainter& painter, const QVImpresoItem& item, const QRect& rect, const PaintContext& context)
{
    if (!usable(rect))
        return;
    painter.save();
    painter.setPen(linePen(item.ColorLinea, item.TipoLinea, item.GrosorLinea, context));
    painter.setBrush(fillBrush(item.Color));
    const QRectF r(rect);
    // Antialiasing is switched on only for a bevelled rectangle. Half of Bisel, in pixels, is the
    // corner radius.
    if (item.Bisel > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        const double radius = context.pixels(item.Bisel) / 2;
        painter.drawRoundedRect(r, radius, radius);
    } else {
        painter.drawRect(r);
    }
    painter.restore();
}

void paintShapeItem(QPainter& painter, const QVImpresoItem& item, const QRect& rect, const PaintContext& context)
{
    if (!usable(rect))
        return;
    // Grosor sets the band width and an ExtremoLinea of 1 asks for rounded ends. The bubble radius
    // is a tenth of the smaller of Ancho and Alto.
    const QPainterPath path = shapePath(int(item.Tipo), QRectF(rect), context.pixels(item.Grosor),
                                        int(item.ExtremoLinea) == 1,
                                        context.pixels(std::min(item.Ancho, item.Alto) / 10));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(linePen(item.ColorLinea, item.TipoLinea, item.GrosorLinea, context));
    painter.setBrush(fillBrush(item.Color));
    painter.drawPath(path);
    painter.restore();
}

void paintGradientItem(QPainter& painter, const QVImpresoItem& item, const QRect& rect)
{
    const QColor top = windowsColor(item.Color);
    // Without a valid start colour nothing is painted. An invalid end colour gives a solid fill in
    // the start colour.
    if (!usable(rect) || !top.isValid())
        return;
    const QColor bottom = windowsColor(item.ColorFinal);
    // top() + height() is one row past QRect's bottom(), so the full end colour falls just below
    // the last row.
    QLinearGradient gradient(QPointF(0, rect.top()), QPointF(0, rect.top() + rect.height()));
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom.isValid() ? bottom : top);
    painter.fillRect(rect, gradient);
}

}  // namespace lodrix
