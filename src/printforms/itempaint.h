#pragma once
// Painting one item of a print form on a print canvas. For now the text
// kinds paint their text; the other kinds take their place and draw
// nothing.

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace lodrix {

class QVImpresoItem;

// The font of a "Name, size, flags[, angle]" description at a resolution:
// size in points becomes size x dpi / 72 pixels; "N"/"B" bold, "I"/"C"
// italic, "U"/"S" underline.
QFont itemFont(const QString& fuente, int dotsPerInch);

// Paints the item with its text already substituted into `rect` (device
// pixels) and answers the lowest pixel its content reached, for items that
// grow with their text.
int paintItem(QPainter& painter, const QVImpresoItem& item, const QString& text, const QRect& rect, int dotsPerInch);

}  // namespace lodrix
