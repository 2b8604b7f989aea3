// The fields of the agency's files from any number and any text: numbers
// come out at the length asked or stop with their field named, VALIDSTR
// keeps to the agency's alphabet, GETNIF always gives 9 characters.

#include "tax/taxfields.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace lodrix;

namespace {

const QString kAlphabet = QStringLiteral(" &',-./0123456789:;ABCDEFGHIJKLMNOPQRSTUVWXYZ_\u00B4\u00C7\u00D1");

void checkNumber(double value, int length, int decimals)
{
    try {
        if (NUM(value, length, decimals).size() != length)
            std::abort();
    } catch (const TaxFieldError&) {
    }
    try {
        const QString s = NUMSIG(value, length, decimals);
        if (s.size() != length || (s[0] != u' ' && s[0] != u'N'))
            std::abort();
    } catch (const TaxFieldError&) {
    }
}

void checkText(const QString& text)
{
    for (QChar c : VALIDSTR(text))
        if (!kAlphabet.contains(c))
            std::abort();
    if (GETNIF(text).size() != 9)
        std::abort();
    FixedRecord r(40);
    r.text(1, 20, text).text(21, 20, text);
    if (r.bytes().size() != 40)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size >= sizeof(double) + 2) {
        double number = 0;
        std::memcpy(&number, data, sizeof number);
        checkNumber(number, data[sizeof number] % 20, data[sizeof number + 1] % 4);
    }
    checkText(QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size)));
    checkText(QString::fromUtf16(reinterpret_cast<const char16_t*>(data), qsizetype(size / 2)));
    return 0;
}
