#pragma once
// Painting one item of a print form: each kind has its painter, all taking
// the item's rectangle in device pixels so paper, PDF, preview pages, test
// images and the design canvas share one path.

#include "printforms/itemfont.h"
#include "printforms/paintcontext.h"

#include <QRect>
#include <QString>

class QPainter;

namespace lodrix {

class QVImpresoItem;

// Paints the item with its text (substituted while printing) into `rect`
// and answers the lowest pixel row its content reached, for items that grow
// with their text.
int paintItem(QPainter& painter, const QVImpresoItem& item, const QString& text, const QRect& rect,
              const PaintContext& context);

// The design canvas at a zoom (1 mm = zoom / 25 pixels): texts and QR codes
// are drawn at 300 dpi x zoom / 100 into an enlarged image and scaled down
// smoothly, so that lines break as they will on paper.
int paintItemOnScreen(QPainter& painter, const QVImpresoItem& item, const QRect& rect, int zoom);

}  // namespace lodrix
