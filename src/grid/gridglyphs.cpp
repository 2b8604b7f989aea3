/*
 * Draws the margin's two 8 by 8 row markers as antialiased black shapes on transparent pixmaps.
 * Each is built on first use in a function-local static, and every later call returns that same
 * pixmap by reference.
 */
#include "grid/gridglyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace lodrix {

namespace {

QPixmap glyph(const QPainterPath& shape)
{
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(shape, Qt::black);
    return pixmap;
}

QPainterPath triangle()
{
    QPainterPath path;
    path.moveTo(2, 0);
    path.lineTo(6, 4);
    path.lineTo(2, 8);
    path.closeSubpath();
    return path;
}

QPainterPath star()
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        // Ten points, 36 degrees apart and starting straight up, alternate between radius 4 and
        // 1.7 around (4,4), which makes a five-pointed star.
        const double radius = i % 2 == 0 ? 4.0 : 1.7;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(4 + radius * std::cos(angle), 4 + radius * std::sin(angle));
        i == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

}  // namespace

const QPixmap& currentRowGlyph()
{
    static const QPixmap pixmap = glyph(triangle());
    return pixmap;
}

const QPixmap& newRowGlyph()
{
    static const QPixmap pixmap = glyph(star());
    return pixmap;
}

}  // namespace lodrix
