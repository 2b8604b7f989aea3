#include "platform/barcodesymbologies.h"

namespace lodrix::barcode {

namespace {

// Left-hand odd (L) and even (G) parity codes, and right-hand (R) codes.
constexpr const char16_t* kOddCodes[] = {u"0001101", u"0011001", u"0010011", u"0111101", u"0100011",
                                         u"0110001", u"0101111", u"0111011", u"0110111", u"0001011"};
constexpr const char16_t* kEvenCodes[] = {u"0100111", u"0110011", u"0011011", u"0100001", u"0011101",
                                          u"0111001", u"0000101", u"0010001", u"0001001", u"0010111"};
constexpr const char16_t* kRightCodes[] = {u"1110010", u"1100110", u"1101100", u"1000010", u"1011100",
                                           u"1001110", u"1010000", u"1000100", u"1001000", u"1110100"};

// EAN-13: the first digit gives the parity of the six left digits ("E" even).
constexpr const char16_t* kEan13Parity[] = {u"OOOOOO", u"OOEOEE", u"OOEEOE", u"OOEEEO", u"OEOOEE",
                                            u"OEEOOE", u"OEEEOO", u"OEOEOE", u"OEOEEO", u"OEEOEO"};

// EAN 5-digit add-on: the checksum gives the parity of the five digits.
constexpr const char16_t* kEan5Parity[] = {u"EEOOO", u"EOEOO", u"EOOEO", u"EOOOE", u"OEEOO",
                                           u"OOEEO", u"OOOEE", u"OEOEO", u"OEOOE", u"OOEOE"};

const QString kGuard = QStringLiteral("101");
const QString kCentre = QStringLiteral("01010");

// Blanks removed at both ends, cut or completed with zeros at the end.
QString rightFilledDigits(const QString& code, qsizetype length)
{
    return code.trimmed().left(length).leftJustified(length, u'0');
}

QString leftCode(QChar digit, bool even)
{
    const int value = digitValue(digit);
    return QString::fromUtf16(even ? kEvenCodes[value] : kOddCodes[value]);
}

QString rightCode(QChar digit)
{
    return QString::fromUtf16(kRightCodes[digitValue(digit)]);
}

// "101", the left half in odd parity, "01010", the right half, "101"; the
// guard string keeps only the guards, as long as the symbol.
BarcodeModules encodeHalves(const QString& code, qsizetype dataDigits)
{
    QString digits = rightFilledDigits(code, dataDigits);
    digits += QChar(u'0' + weightedCheckDigit(digits));
    const qsizetype half = digits.size() / 2;
    BarcodeModules result;
    result.bars = kGuard;
    for (qsizetype i = 0; i < half; ++i)
        result.bars += leftCode(digits[i], false);
    result.bars += kCentre;
    for (qsizetype i = half; i < digits.size(); ++i)
        result.bars += rightCode(digits[i]);
    result.bars += kGuard;

    const QString zeros(half * 7, u'0');
    result.guards = kGuard + zeros + kCentre + zeros + kGuard;
    return result;
}

}  // namespace

QString encodeEan13(const QString& code)
{
    QString digits = rightFilledDigits(code, 12);
    digits += EANCTRLDIG(digits);
    const QStringView parity = kEan13Parity[digitValue(digits[0])];
    QString modules = kGuard;
    for (int i = 0; i < 6; ++i)
        modules += leftCode(digits[1 + i], parity[i] == u'E');
    modules += kCentre;
    for (int i = 7; i < 13; ++i)
        modules += rightCode(digits[i]);
    modules += kGuard;
    return modules;
}

BarcodeModules encodeEan8(const QString& code) { return encodeHalves(code, 7); }

BarcodeModules encodeUpcA(const QString& code) { return encodeHalves(code, 11); }

QString encodeEan5(const QString& code)
{
    const QString digits = rightFilledDigits(code, 5);
    int sum = 0;
    for (int i = 0; i < 5; ++i)
        sum += digitValue(digits[i]) * (i % 2 == 0 ? 3 : 9);
    const QStringView parity = kEan5Parity[sum % 10];
    QString modules = QStringLiteral("1011");
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            modules += QStringLiteral("01");
        modules += leftCode(digits[i], parity[i] == u'E');
    }
    return modules;
}

}  // namespace lodrix::barcode
