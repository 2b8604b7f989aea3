#pragma once
// The HTML text item: the mini-markup drawn through QTextDocument.

#include <QRect>
#include <QString>

class QPainter;

namespace lodrix {

class QVImpresoItem;
struct PaintContext;

// Answers the lowest pixel row the text reached.
int paintHtmlItem(QPainter& painter, const QVImpresoItem& item, const QString& text, const QRect& rect,
                  const PaintContext& context);

}  // namespace lodrix
