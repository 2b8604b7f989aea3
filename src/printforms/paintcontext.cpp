/*
 * Builds the design canvas's paint context and the pen that lines, rectangles and shapes share.
 */
#include "printforms/paintcontext.h"

namespace lodrix {

PaintContext screenContext(int zoom)
{
    PaintContext context;
    context.screen = true;
    context.zoom = zoom;
    // At zoom 100 this is 101.6 dpi, that is 4 pixels per millimetre.
    context.dotsPerInch = zoom * 25.4 / 25;
    return context;
}

QPen linePen(double colorLinea, double tipoLinea, double grosorLinea, const PaintContext& context)
{
    const QColor color = windowsColor(colorLinea);
    if (!color.isValid())
        return QPen(Qt::NoPen);
    QPen pen(color);
    // For example, GrosorLinea 2 at 254 dpi gives about 5.3 pixels; 0 gives Qt's cosmetic
    // one-pixel line.
    pen.setWidthF(std::max(0.0, grosorLinea) * context.dotsPerInch / 96);
    switch (int(tipoLinea)) {
    case 1: pen.setStyle(Qt::DotLine); break;
    case 2: pen.setStyle(Qt::DashLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    return pen;
}

}  // namespace lodrix
