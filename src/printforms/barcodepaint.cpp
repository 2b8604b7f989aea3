/*
 * Chooses the barcode painter's style from the item's Tipo, or from the code itself for Auto. It
 * then paints the item through TBarcode with the item's colours and orientation.
 */
#include "printforms/barcodepaint.h"

#include "printforms/items.h"

#include "platform/tbarcode.h"

#include <algorithm>

namespace lodrix {

namespace {

bool allDigits(const QString& code)
{
    return !code.isEmpty() && std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int autoStyle(const QString& code)
{
    // Exactly 13 digits means EAN13, e.g. "4006381333931". An even number of digits from 6 up
    // means INTER25, e.g. "123456". "12345" falls through to CODE39 because every digit is in that
    // set. Lowercase letters lead to CODE128AUTO.
    if (code.size() == 13 && allDigits(code))
        return bcEAN13;
    if (code.size() >= 6 && code.size() % 2 == 0 && allDigits(code))
        return bcINTER25;
    static const QString code39 = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-.$/+%");
    if (std::all_of(code.begin(), code.end(), [](QChar c) { return code39.contains(c); }))
        return bcCODE39;
    return bcCODE128AUTO;
}

}  // namespace

int barcodeStyle(double tipo, const QString& code)
{
    // The value is truncated; 0 and any unlisted value choose by the code.
    switch (int(tipo)) {
    case 1: return bcEAN13;
    case 2: return bcINTER25;
    case 3: return bcCODE39;
    case 4: return bcCODE128AUTO;
    default: return autoStyle(code);
    }
}

void paintBarcodeItem(QPainter& painter, const QVImpresoItem& item, const QString& text, const QRect& rect)
{
    // Nothing is painted for an empty rectangle or empty text.
    if (rect.width() <= 0 || rect.height() <= 0 || text.isEmpty())
        return;
    TBarcode barcode;
    // A negative colour, such as -1 for no colour, paints black bars on a white pane.
    barcode.nClrText = item.Color >= 0 ? int(item.Color) : 0;
    barcode.nClrPane = item.ColorFondo >= 0 ? int(item.ColorFondo) : 0xFFFFFF;
    // Only exactly 90 turns the code vertical.
    barcode.nOrientation = int(item.Orientacion) == 90 ? orVERTICAL : orHORIZONTAL;
    barcode.setStyle(barcodeStyle(item.Tipo, text));
    barcode.setCode(text);
    barcode.Validate();
    barcode.DoPrint(&painter, rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height());
}

}  // namespace lodrix
