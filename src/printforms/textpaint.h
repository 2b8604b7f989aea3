#pragma once
// The text item: wrapped or rotated text, filled or outlined.

#include <QRect>
#include <QString>

class QPainter;

namespace lodrix {

class QVImpresoItem;
struct PaintContext;

// Paints the text into `rect` (device pixels) and answers the lowest pixel
// row the text reached, for items that grow with their text; a rotation
// other than 0, 90, 180 or 270 draws nothing and answers the top.
int paintTextItem(QPainter& painter, const QVImpresoItem& item, const QString& text, const QRect& rect,
                  const PaintContext& context);

}  // namespace lodrix
