#pragma once
// The barcode item, painted by the barcode painter.

#include <QRect>
#include <QString>

class QPainter;

namespace lodrix {

class QVImpresoItem;

// The painter's style for the item's `Tipo` ("Auto" 0, "EAN13" 1,
// "INTER25" 2, "CODE39" 3, "CODE128" 4); "Auto" chooses by the code.
int barcodeStyle(double tipo, const QString& code);

void paintBarcodeItem(QPainter& painter, const QVImpresoItem& item, const QString& text, const QRect& rect);

}  // namespace lodrix
