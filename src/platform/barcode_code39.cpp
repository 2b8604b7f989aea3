/*
 * Builds Code 39 module strings from a start character, each recognised character of the
 * upper-cased text, an optional modulo-43 check character, and the stop character. Every character
 * is followed by one narrow space.
 */
#include "platform/barcodesymbologies.h"

namespace lodrix::barcode {

namespace {

// The character set in check-value order (0..42), then the start/stop "*".
constexpr char16_t kCode39Chars[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";

// Nine elements per character, bar first: "1" wide, "0" narrow.
constexpr const char16_t* kCode39Patterns[] = {
    u"000110100", u"100100001", u"001100001", u"101100000", u"000110001", u"100110000", u"001110000",
    u"000100101", u"100100100", u"001100100", u"100001001", u"001001001", u"101001000", u"000011001",
    u"100011000", u"001011000", u"000001101", u"100001100", u"001001100", u"000011100", u"100000011",
    u"001000011", u"101000010", u"000010011", u"100010010", u"001010010", u"000000111", u"100000110",
    u"001000110", u"000010110", u"110000001", u"011000001", u"111000000", u"010010001", u"110010000",
    u"011010000", u"010000101", u"110000100", u"011000100", u"010101000", u"010100010", u"010001010",
    u"000101010", u"010010100",
};

constexpr int kStartStop = 43;
constexpr int kMaxCharacters = 32;

QString characterModules(int index)
{
    // One narrow space follows every character: 16 modules each.
    return elementsToModules(kCode39Patterns[index]) + u'0';
}

}  // namespace

QString encodeCode39(const QString& code, bool withCheck)
{
    // The view ends before "*", so an asterisk in the text is skipped rather than encoded as data.
    const QStringView set(kCode39Chars, kStartStop);
    QString modules = characterModules(kStartStop);
    int sum = 0;
    // The 32-character limit is applied before unknown characters are skipped, so skipped
    // characters still use up the limit.
    for (QChar ch : code.toUpper().left(kMaxCharacters)) {
        const qsizetype index = set.indexOf(ch);
        if (index < 0)
            continue;
        // The check value is the sum of the encoded indices: "AB" gives 10 + 11 = 21, and 21 % 43
        // selects "L".
        sum += int(index);
        modules += characterModules(int(index));
    }
    if (withCheck)
        modules += characterModules(sum % 43);
    modules += characterModules(kStartStop);
    return modules;
}

}  // namespace lodrix::barcode
