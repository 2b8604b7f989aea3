#pragma once
// Lines, rectangles, the nine shapes and the vertical gradient.

#include <QPainterPath>
#include <QRect>

class QPainter;

namespace lodrix {

class QVImpresoItem;
struct PaintContext;

void paintLineItem(QPainter& painter, const QVImpresoItem& item, const QRect& rect, const PaintContext& context);
void paintRectangleItem(QPainter& painter, const QVImpresoItem& item, const QRect& rect, const PaintContext& context);
void paintShapeItem(QPainter& painter, const QVImpresoItem& item, const QRect& rect, const PaintContext& context);
void paintGradientItem(QPainter& painter, const QVImpresoItem& item, const QRect& rect);

// The outline of a shape kind (`Tipo`) in a rectangle, `diagonal` the width
// of a diagonal band in pixels and `curved` the rounded ends; empty for an
// unknown kind.
QPainterPath shapePath(int tipo, const QRectF& rect, double diagonal, bool curved, double bubbleRadius);

}  // namespace lodrix
