#include "platform/barcodesymbologies.h"

namespace lodrix::barcode {

namespace {

// Five elements per digit, two of them wide ("1").
constexpr const char16_t* kTwoOfFive[] = {u"00110", u"10001", u"01001", u"11000", u"00101",
                                          u"10100", u"01100", u"00011", u"10010", u"01010"};

QStringView patternOf(QChar digit) { return kTwoOfFive[digitValue(digit)]; }

QString withOptionalCheck(const QString& code, bool withCheck)
{
    return withCheck ? code + QChar(u'0' + weightedCheckDigit(code)) : code;
}

}  // namespace

QString encodeIndustrial25(const QString& code, bool withCheck)
{
    // Only the bars carry the pattern: every element is a bar and a narrow space.
    QString elements = QStringLiteral("110");
    for (QChar digit : withOptionalCheck(code, withCheck))
        elements += patternOf(digit);
    elements += QStringLiteral("101");
    QString modules;
    for (QChar element : elements)
        modules += element == u'1' ? QStringLiteral("1110") : QStringLiteral("10");
    return modules;
}

QString encodeInterleaved25(const QString& code, bool withCheck)
{
    QString digits = withOptionalCheck(code, withCheck);
    if (digits.size() % 2 != 0)
        digits += u'0';
    QString elements = QStringLiteral("0000");
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const QStringView bars = patternOf(digits[i]);
        const QStringView spaces = patternOf(digits[i + 1]);
        for (int k = 0; k < 5; ++k) {
            elements += bars[k];
            elements += spaces[k];
        }
    }
    elements += QStringLiteral("100");
    return elementsToModules(elements);
}

QString encodeMatrix25(const QString& code, bool withCheck)
{
    // The start character is followed by a narrow space like every digit, so
    // that each digit begins with a bar.
    QString elements = QStringLiteral("100000");
    for (QChar digit : withOptionalCheck(code, withCheck)) {
        elements += patternOf(digit);
        elements += u'0';
    }
    elements += QStringLiteral("10000");
    return elementsToModules(elements);
}

}  // namespace lodrix::barcode
