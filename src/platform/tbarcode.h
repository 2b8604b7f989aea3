#pragma once
// Paints a linear barcode into a rectangle: the background, then one bar per
// "1" module. The module strings come from barcodeencoder.h.

#include "platform/barcodeencoder.h"

#include <QColor>
#include <QString>
#include <optional>

class QPainter;

namespace lodrix {

enum BarcodeOrientation : int {
    orHORIZONTAL = 4,  // vertical bars side by side
    orVERTICAL = 5,    // the code runs top to bottom in horizontal stripes
};

// How modules fill an extent: each module is extent / count pixels wide
// (integer part) and the first starts half the remainder in.
struct ModuleLayout {
    int moduleWidth = 0;
    int offset = 0;
};
ModuleLayout layoutModules(int extent, int moduleCount);

// The module strings are encoded when first needed after a change, so that
// a style, a code and Validate before one paint cost one encoding.
class TBarcode {
public:
    const QString& cCode() const { return cCode_; }
    void setCode(const QString& code);
    int nStyle() const { return nStyle_; }
    void setStyle(int style);

    int nWidth = 120;
    int nHeight = 40;
    int nClrText = 0;         // bars
    int nClrPane = 0xFFFFFF;  // background
    int nOrientation = orHORIZONTAL;
    int nPinWidth = 1;  // kept for the forms that store it; painting ignores it

    const QString& cBarcode() const { return modules().bars; }
    const QString& cBarcode2() const { return modules().guards; }

    // Completes EAN-13 and EAN-8 codes with zeros and their check digit.
    void Validate();
    void SetBarcode();

    // Paints at (left, top) with the given size, nWidth x nHeight by default,
    // in the painter's device pixels.
    void Print(QPainter* painter, int left, int top, int width = -1, int height = -1) const;
    void DoPrint(QPainter* painter, int left, int top, int right, int bottom) const;

    static QChar EANCTRLDIG(QStringView digits) { return lodrix::EANCTRLDIG(digits); }

private:
    void paintModules(QPainter& painter, const QString& modules, const QColor& color, int left, int top,
                      int right, int bottom) const;

    const BarcodeModules& modules() const;

    QString cCode_;
    int nStyle_ = bcNONE;
    mutable std::optional<BarcodeModules> modules_;
};

}  // namespace lodrix
