#include "platform/barcodesymbologies.h"

namespace lodrix::barcode {

namespace {

// Characters and their seven elements (bar first; "1" wide, "0" narrow).
// "T", "N", "*" and "E" are other names of the start/stop "A" to "D".
struct CodabarChar {
    char16_t ch;
    const char16_t* elements;
};

constexpr CodabarChar kCodabar[] = {
    {u'0', u"0000011"}, {u'1', u"0000110"}, {u'2', u"0001001"}, {u'3', u"1100000"}, {u'4', u"0010010"},
    {u'5', u"1000010"}, {u'6', u"0100001"}, {u'7', u"0100100"}, {u'8', u"0110000"}, {u'9', u"1001000"},
    {u'-', u"0001100"}, {u'$', u"0011000"}, {u':', u"1000101"}, {u'/', u"1010001"}, {u'.', u"1010100"},
    {u'+', u"0010101"}, {u'A', u"0011010"}, {u'B', u"0101001"}, {u'C', u"0001011"}, {u'D', u"0001110"},
    {u'T', u"0011010"}, {u'N', u"0101001"}, {u'*', u"0001011"}, {u'E', u"0001110"},
};

const char16_t* elementsOf(QChar ch)
{
    for (const CodabarChar& entry : kCodabar) {
        if (entry.ch == ch.unicode())
            return entry.elements;
    }
    return nullptr;
}

}  // namespace

QString encodeCodabar(const QString& code)
{
    QString modules;
    for (QChar ch : code.toUpper()) {
        if (const char16_t* elements = elementsOf(ch))
            modules += elementsToModules(elements) + u'0';
    }
    return modules;
}

}  // namespace lodrix::barcode
