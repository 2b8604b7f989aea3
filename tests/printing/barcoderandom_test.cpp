// Random texts through every encoder: no crash, only module strings of the
// length their symbology allows, and Code 128 reads back to its text.

#include "platform/barcodeencoder.h"
#include "code128reader.h"
#include "qstringprinter.h"

#include <gtest/gtest.h>

#include <random>

using namespace lodrix;
using namespace code128reader;

namespace {

QString randomText(std::mt19937& rng)
{
    // Mixes Code 39 characters, lower case, non-ASCII letters and control characters, so every
    // encoder meets input it has to clean, drop or refuse.
    static const QString alphabet =
        QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcxyz-. $/+%*:ñÁ€\t\r\x01\x1f\x7f");
    // Lengths start at 0, so empty text is covered, and go past Code 39's 32-character cut.
    std::uniform_int_distribution<int> length(0, 60);
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    std::uniform_int_distribution<int> anyChar(1, 0xFFFF);
    // About 2% of characters are any 16-bit code unit, which may be unpaired surrogates or other
    // unprintable values.
    std::bernoulli_distribution wild(0.02);
    QString text;
    for (int n = length(rng); n > 0; --n)
        text += wild(rng) ? QChar(char16_t(anyChar(rng))) : alphabet[pick(rng)];
    return text;
}

qsizetype countIf(const QString& text, const std::function<bool(QChar)>& pred)
{
    return std::count_if(text.begin(), text.end(), pred);
}

bool isCode39Char(QChar ch) { return QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%").contains(ch); }

// The module count each symbology must give for the text, -1 when only the
// Code 128 reader can tell.
qsizetype expectedLength(int style, const QString& code)
{
    // The whole length counts as digits because the two-of-five encoders read non-digits as zero
    // instead of dropping them.
    const qsizetype digits = code.size();
    switch (style) {
    // Only characters in the Code 39 set among the first 32 upper-cased ones are encoded, plus
    // start and stop, at 16 modules each; the check version adds one symbol.
    case bcCODE39: return 16 * (countIf(code.toUpper().left(32), isCode39Char) + 2);
    case bcCODE39CHECK: return 16 * (countIf(code.toUpper().left(32), isCode39Char) + 3);
    case bcEAN8: return 67;
    case bcEAN13:
    case bcUPCA: return 95;
    case bcSUPLEMENTO5: return 47;
    case bcINDUST25: return 20 + 14 * digits;
    case bcINDUST25CHECK: return 20 + 14 * (digits + 1);
    // Digits are paired, so an odd count rounds up: 3 digits give 9 + 18 × 2 = 45. With a check
    // digit, 4 digits become 5 and give 9 + 18 × 3 = 63.
    case bcINTER25: return 9 + 18 * ((digits + 1) / 2);
    case bcINTER25CHECK: return 9 + 18 * ((digits + 2) / 2);
    case bcMATRIX25: return 15 + 10 * digits;
    case bcMATRIX25CHECK: return 15 + 10 * (digits + 1);
    default: return -1;
    }
}

bool hasCharAbove127(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() > 127; });
}

}  // namespace

TEST(BarcodeRandom, EveryEncoderGivesValidModuleStrings)
{
    // The fixed seed makes every run draw the same texts, so a failure can be reproduced.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 3000; ++round) {
        const QString code = randomText(rng);
        // The range runs past the known styles at both ends, so values with no symbology reach the
        // last branch and must give empty bars.
        for (int style = -1; style <= 18; ++style) {
            const BarcodeModules modules = encodeBarcode(style, code);
            SCOPED_TRACE(testing::Message() << "style " << style << " code " << code.toStdString());
            ASSERT_EQ(countIf(modules.bars, [](QChar ch) { return ch != u'0' && ch != u'1'; }), 0);
            // Guards are either absent or one mask position per bar module.
            ASSERT_TRUE(modules.guards.isEmpty() || modules.guards.size() == modules.bars.size());
            const qsizetype expected = expectedLength(style, code);
            if (expected >= 0) {
                ASSERT_EQ(modules.bars.size(), expected);
            } else if (style >= bcCODE128AUTO && style <= bcCODE128C) {
                if (hasCharAbove127(code)) {
                    ASSERT_TRUE(modules.bars.isEmpty());
                } else {
                    const QList<int> values = code128Values(modules.bars);
                    ASSERT_GE(values.size(), 2);
                    ASSERT_EQ(code128Text(values), code);
                    // The last symbol must equal the check value the reader computes from the
                    // start and data values.
                    ASSERT_EQ(values.back(), code128Check(values));
                }
            } else if (style == bcCODABAR) {
                // Codabar length varies with the text, so only the outer modules are checked.
                ASSERT_TRUE(modules.bars.isEmpty() || (modules.bars.startsWith(u'1') && modules.bars.endsWith(u'0')));
            } else {
                ASSERT_TRUE(modules.bars.isEmpty());
            }
        }
    }
}
