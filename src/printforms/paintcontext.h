#pragma once
// What every item painter is told about its target: paper, a PDF, test
// images and the design canvas all go through the same painters, which take
// the item's rectangle in device pixels.

#include "platform/windowscolor.h"

#include <QColor>
#include <QPen>
#include <QString>
#include <functional>

namespace lodrix {

struct PaintContext {
    // Device pixels per inch (the design canvas: zoom x 25.4 / 25).
    double dotsPerInch = 254;
    // The design canvas rather than a printer.
    bool screen = false;
    // The design canvas's zoom in percent.
    int zoom = 100;
    // Substitutes fields while a form prints; empty otherwise, when texts
    // paint as stored.
    std::function<QString(const QString& text)> substitute;
    // Image names resolve against the form's folder.
    QString formFolder;

    bool printing() const { return bool(substitute); }
    // Millimetres to device pixels.
    double pixels(double mm) const { return mm * dotsPerInch / 25.4; }
};

// Texts are laid out at this resolution and scaled to the device's, so
// that lines break alike on every page and at every zoom.
constexpr double kLayoutDpi = 720;

// The context of the design canvas at a zoom: 1 mm is zoom / 25 pixels.
PaintContext screenContext(int zoom);

// The pen of lines, rectangles and shapes: `TipoLinea` style, `GrosorLinea`
// in screen pixels scaled to the device (0 the thinnest line), no pen when
// `ColorLinea` is negative.
QPen linePen(double colorLinea, double tipoLinea, double grosorLinea, const PaintContext& context);

}  // namespace lodrix
