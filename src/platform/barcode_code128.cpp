#include "platform/barcodesymbologies.h"

#include <vector>

namespace lodrix::barcode {

namespace {

// Element widths (bar, space, bar, space, bar, space) of symbols 0..105,
// then the stop symbol with its final bar.
constexpr const char* kCode128Widths[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

constexpr int kCodeB = 100;  // code change to set B, in sets A and C
constexpr int kCodeA = 101;  // code change to set A, in sets B and C
constexpr int kStartA = 103;
constexpr int kStop = 106;

bool isDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

// Set C suits a text of even length that reads exactly as a whole number
// written right-aligned in that length: blanks, then digits without a
// leading zero.
bool readsAsWholeNumber(const QString& code)
{
    if (code.isEmpty() || code.size() % 2 != 0)
        return false;
    qsizetype first = 0;
    while (first < code.size() && code[first] == u' ')
        ++first;
    const QStringView digits = QStringView(code).sliced(first);
    if (digits.isEmpty() || (digits.size() > 1 && digits.front() == u'0'))
        return false;
    for (QChar ch : digits) {
        if (!isDigit(ch.unicode()))
            return false;
    }
    return true;
}

Code128Set chooseStartSet(const QString& code)
{
    if (readsAsWholeNumber(code))
        return Code128Set::C;
    qsizetype printable = 0;
    for (QChar ch : code)
        printable += ch.unicode() > 31 ? 1 : 0;
    return printable * 2 < code.size() ? Code128Set::A : Code128Set::B;
}

// Appends the symbol values of the text; false when a character lies
// outside the symbol table.
bool encodeValues(const QString& code, Code128Set set, std::vector<int>& values)
{
    qsizetype i = 0;
    while (i < code.size()) {
        const char16_t ch = code[i].unicode();
        if (ch > 127)
            return false;
        switch (set) {
        case Code128Set::C:
            if (i + 1 < code.size() && isDigit(ch) && isDigit(code[i + 1].unicode())) {
                values.push_back((ch - u'0') * 10 + (code[i + 1].unicode() - u'0'));
                i += 2;
            } else {
                set = ch < 32 ? Code128Set::A : Code128Set::B;
                values.push_back(set == Code128Set::A ? kCodeA : kCodeB);
            }
            break;
        case Code128Set::A:
            if (ch < 96) {
                values.push_back(ch < 32 ? ch + 64 : ch - 32);
                ++i;
            } else {
                set = Code128Set::B;
                values.push_back(kCodeB);
            }
            break;
        default:  // set B
            if (ch >= 32) {
                values.push_back(ch - 32);
                ++i;
            } else {
                set = Code128Set::A;
                values.push_back(kCodeA);
            }
            break;
        }
    }
    return true;
}

}  // namespace

QString encodeCode128(const QString& code, Code128Set set)
{
    if (set == Code128Set::Auto)
        set = chooseStartSet(code);
    const int start = kStartA + (set == Code128Set::A ? 0 : set == Code128Set::B ? 1 : 2);
    std::vector<int> values{start};
    if (!encodeValues(code, set, values))
        return {};
    long long sum = start;
    for (size_t position = 1; position < values.size(); ++position)
        sum += static_cast<long long>(values[position]) * static_cast<long long>(position);
    values.push_back(int(sum % 103));
    values.push_back(kStop);

    QString modules;
    modules.reserve(qsizetype(values.size()) * 11 + 2);
    for (int value : values) {
        bool bar = true;
        for (const char* width = kCode128Widths[value]; *width; ++width) {
            modules += QString(*width - '0', bar ? u'1' : u'0');
            bar = !bar;
        }
    }
    return modules;
}

}  // namespace lodrix::barcode
