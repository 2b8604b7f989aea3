#pragma once
// The rich-text item: RTF flowing from the item's rectangle on into the
// column rectangles its "[[col:l,t,w,h]]" markers define; any other text in
// the item's font, aligned to the top.

#include <QList>
#include <QRect>
#include <QString>

class QPainter;

namespace lodrix {

class QVImpresoItem;
struct PaintContext;

// A substituted value that reads back as typed inside RTF.
QString escapeRtf(const QString& value);

// Paints the text and answers the lowest pixel row reached in the item's
// own rectangle.
int paintRichTextItem(QPainter& painter, const QVImpresoItem& item, const QString& text, const QRect& rect,
                      const PaintContext& context);

}  // namespace lodrix
