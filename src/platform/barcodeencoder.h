#pragma once
// Turns a code text into the module string of a linear barcode: "1" a bar
// module, "0" a space module. No quiet zone and no human-readable text; the
// painter (TBarcode) only fills what these strings say.

#include <QString>

namespace lodrix {

// Symbologies, as stored in print forms and in the printer's escape codes.
enum BarcodeStyle : int {
    bcNONE = 0,
    bcCODE39 = 1,
    bcCODE39CHECK = 2,
    bcCODE128AUTO = 3,
    bcCODE128A = 4,
    bcCODE128B = 5,
    bcCODE128C = 6,
    bcEAN8 = 7,
    bcEAN13 = 8,
    bcUPCA = 9,
    bcCODABAR = 10,
    bcSUPLEMENTO5 = 11,
    bcINDUST25 = 12,
    bcINDUST25CHECK = 13,
    bcINTER25 = 14,
    bcINTER25CHECK = 15,
    bcMATRIX25 = 16,
    bcMATRIX25CHECK = 17,
};

struct BarcodeModules {
    QString bars;    // the symbol
    QString guards;  // EAN-8 and UPC-A: the guard bars alone, same length; else empty
};

// An unknown style, or a Code 128 text with a character above 127, gives
// empty strings: only the background is painted.
BarcodeModules encodeBarcode(int style, const QString& code);

// The EAN check digit of the first 12 digits (text longer than 9) or of the
// first 7; weights 3 and 1 alternate from the rightmost of those digits, and
// a character that is not a digit counts as 0.
QChar EANCTRLDIG(QStringView digits);

// The completed code of an EAN-13 or EAN-8 (zeros on the left, the check
// digit recomputed); other styles keep their code.
QString validateBarcodeCode(int style, const QString& code);

}  // namespace lodrix
