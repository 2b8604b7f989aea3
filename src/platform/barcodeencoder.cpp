/*
 * Holds the helpers shared by the symbology encoders and the public entry points. encodeBarcode
 * maps a style number to its family encoder, and EANCTRLDIG and validateBarcodeCode compute and
 * complete EAN check digits. Every check digit here comes from weightedCheckDigit. Every
 * wide/narrow pattern becomes modules through elementsToModules: a wide element spans three
 * modules and a narrow element one.
 */
#include "platform/barcodeencoder.h"

#include "platform/barcodesymbologies.h"

namespace lodrix {

namespace barcode {

int digitValue(QChar ch)
{
    return ch >= u'0' && ch <= u'9' ? ch.unicode() - u'0' : 0;
}

int weightedCheckDigit(QStringView digits)
{
    int sum = 0;
    int weight = 3;
    // Weight 3 falls on the rightmost digit: "123" sums 3x3 + 2x1 + 1x3 = 14, giving (10 - 4) % 10
    // = 6.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += digitValue(digits[i]) * weight;
        weight = weight == 3 ? 1 : 3;
    }
    // The outer % 10 turns a sum ending in 0 into check digit 0, not 10.
    return (10 - sum % 10) % 10;
}

QString elementsToModules(QStringView elements)
{
    QString modules;
    modules.reserve(elements.size() * 3);
    bool bar = true;
    for (QChar element : elements) {
        // The "1" and "0" in the output mean bar and space; width comes from the element: "10"
        // gives "111" then "0".
        modules += QString(element == u'1' ? 3 : 1, bar ? u'1' : u'0');
        bar = !bar;
    }
    return modules;
}

}  // namespace barcode

using namespace barcode;

BarcodeModules encodeBarcode(int style, const QString& code)
{
    switch (style) {
    case bcCODE39: return {encodeCode39(code, false), {}};
    case bcCODE39CHECK: return {encodeCode39(code, true), {}};
    case bcCODE128AUTO: return {encodeCode128(code, Code128Set::Auto), {}};
    case bcCODE128A: return {encodeCode128(code, Code128Set::A), {}};
    case bcCODE128B: return {encodeCode128(code, Code128Set::B), {}};
    case bcCODE128C: return {encodeCode128(code, Code128Set::C), {}};
    case bcEAN8: return encodeEan8(code);
    case bcEAN13: return {encodeEan13(code), {}};
    case bcUPCA: return encodeUpcA(code);
    case bcCODABAR: return {encodeCodabar(code), {}};
    case bcSUPLEMENTO5: return {encodeEan5(code), {}};
    case bcINDUST25: return {encodeIndustrial25(code, false), {}};
    case bcINDUST25CHECK: return {encodeIndustrial25(code, true), {}};
    case bcINTER25: return {encodeInterleaved25(code, false), {}};
    case bcINTER25CHECK: return {encodeInterleaved25(code, true), {}};
    case bcMATRIX25: return {encodeMatrix25(code, false), {}};
    case bcMATRIX25CHECK: return {encodeMatrix25(code, true), {}};
    // bcNONE and unknown styles give empty bars and guards.
    default: return {};
    }
}

QChar EANCTRLDIG(QStringView digits)
{
    // Text longer than 9 characters is taken as EAN-13 data (first 12 digits), otherwise as EAN-8
    // (first 7); shorter text uses what it has.
    const qsizetype count = digits.size() > 9 ? 12 : 7;
    return QChar(u'0' + weightedCheckDigit(digits.left(count)));
}

namespace {

// The code as exactly `length` digits: zeros on the left when shorter, the
// first digits when longer, anything but a digit read as 0.
QString leftPaddedDigits(const QString& code, qsizetype length)
{
    // Trimming and cutting come before padding: "  123 " for EAN-8 becomes "0000123".
    QString digits = code.trimmed().left(length).rightJustified(length, u'0');
    for (QChar& ch : digits) {
        // Non-digits become 0, the same value digitValue gives them in the check digit.
        if (ch < u'0' || ch > u'9')
            ch = u'0';
    }
    return digits;
}

}  // namespace

QString validateBarcodeCode(int style, const QString& code)
{
    // Only EAN-13 and EAN-8 are completed; every other style returns its code unchanged.
    const qsizetype length = style == bcEAN13 ? 12 : style == bcEAN8 ? 7 : 0;
    if (length == 0)
        return code;
    const QString digits = leftPaddedDigits(code, length);
    return digits + EANCTRLDIG(digits);
}

}  // namespace lodrix
