/*
 * Converts whole-cent Amount values to and from doubles, text and Value, and computes percentages,
 * doing the integer arithmetic in a 128-bit type. fromText parses the digits itself instead of
 * going through double, then scales by 100 and rounds once with divideRounded. fromDouble hands
 * the rounding to toCents, and toText is toFixed with its trailing zeros stripped.
 */
#include "platform/amount.h"

#include "platform/amounts.h"

#include <cmath>

namespace lodrix {

namespace {

// GCC's 128-bit integer holds every product of an amount and a scale.
__extension__ typedef __int128 Wide;

// n / d with halves away from zero; d > 0.
Wide divideRounded(Wide n, Wide d)
{
    const Wide q = n / d;
    const Wide r = n % d;
    // Tests for a half by doubling the remainder: n = -7, d = 2 gives q = -3, r = -1 and twice = 2
    // >= 2, so -4.
    const Wide twice = (r < 0 ? -r : r) * 2;
    if (twice >= d)
        return n < 0 ? q - 1 : q + 1;
    return q;
}

}  // namespace

Amount Amount::fromDouble(double value)
{
    // NaN and infinities become zero.
    if (!std::isfinite(value))
        return Amount();
    return Amount(toCents(value));
}

std::optional<Amount> Amount::fromText(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    Wide units = 0;
    int digits = 0;
    for (; i < t.size() && t[i].isDigit(); ++i, ++digits) {
        units = units * 10 + t[i].digitValue();
        // Refuses an 18th integer digit, so at most 17 are accepted.
        if (digits > 16)
            return std::nullopt;
    }
    // Fraction digits past the second only decide the rounding.
    Wide fraction = 0;
    Wide scale = 1;
    int fractionDigits = 0;
    if (i < t.size() && (t[i] == u'.' || t[i] == u',')) {
        for (++i; i < t.size() && t[i].isDigit(); ++i, ++fractionDigits) {
            // Fraction digits past the 18th are consumed but dropped, so they are neither an error
            // nor part of the value.
            if (fractionDigits < 18) {
                fraction = fraction * 10 + t[i].digitValue();
                scale *= 10;
            }
        }
    }
    // Refuses trailing characters and texts with no digit at all such as "-" or "."; "5." and ".5"
    // pass.
    if (i != t.size() || digits + fractionDigits == 0)
        return std::nullopt;
    const Wide scaled = units * scale + fraction;  // value x scale
    // For "1.005": scaled = 1005 and scale = 1000, so 100500 / 1000 is 100 remainder 500, a half,
    // giving 101 cents.
    Wide cents = divideRounded(scaled * 100, scale);
    return Amount(qint64(negative ? -cents : cents));
}

Amount Amount::fromValue(const Value& value)
{
    // Text that fails to parse reads as zero.
    if (value.isText())
        return fromText(value.toText()).value_or(Amount());
    return fromDouble(value.toNumber());
}

QString Amount::toFixed() const
{
    const qint64 a = cents_ < 0 ? -cents_ : cents_;
    return QStringLiteral("%1%2.%3")
        .arg(cents_ < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QChar(u'0'));
}

QString Amount::toText() const
{
    QString s = toFixed();
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

Amount Amount::percent(double ratePercent) const
{
    // The rate in ten-thousandths, so 5.2 and 1.75 are whole numbers.
    const Wide rate = std::llround(ratePercent * 10000.0);
    // 50 cents at 21: rate = 210000, 50 x 210000 = 10500000, / 1000000 = 10.5, rounded to 11
    // cents.
    return Amount(qint64(divideRounded(Wide(cents_) * rate, 1000000)));
}

}  // namespace lodrix
