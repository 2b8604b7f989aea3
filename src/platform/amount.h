#pragma once
// An amount of money in whole cents. Engines add, compare and store amounts
// through this type only, so a sum of a million lines is exact and "debit
// equals credit" never depends on binary fractions.

#include "platform/value.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <compare>
#include <optional>

namespace lodrix {

class Amount {
public:
    constexpr Amount() = default;

    static constexpr Amount fromCents(qint64 cents) { return Amount(cents); }
    // Halves away from zero on the decimal value: 1.005 -> 1.01.
    static Amount fromDouble(double value);
    // "1234.56", "-0,005", blanks around; more than two decimals round.
    // Thousands separators are not accepted: "1.234,56" is refused.
    static std::optional<Amount> fromText(QStringView text);
    // Nil and empty values read as zero, as the runtime's numbers did.
    static Amount fromValue(const Value& value);

    constexpr qint64 cents() const { return cents_; }
    double toDouble() const { return double(cents_) / 100.0; }
    Value toValue() const { return Value(toDouble()); }

    // The audit form: no trailing zero decimals ("12.5", "12", "-0.5").
    QString toText() const;
    // Always two decimals ("12.00").
    QString toFixed() const;

    // base x rate / 100, rounded once: 0.50 at 21 gives 0.11. Exact for rates
    // with up to four decimals.
    Amount percent(double ratePercent) const;

    constexpr bool isZero() const { return cents_ == 0; }
    constexpr Amount abs() const { return Amount(cents_ < 0 ? -cents_ : cents_); }

    constexpr Amount operator-() const { return Amount(-cents_); }
    constexpr Amount operator+(Amount o) const { return Amount(cents_ + o.cents_); }
    constexpr Amount operator-(Amount o) const { return Amount(cents_ - o.cents_); }
    constexpr Amount operator*(qint64 factor) const { return Amount(cents_ * factor); }
    constexpr Amount& operator+=(Amount o) { cents_ += o.cents_; return *this; }
    constexpr Amount& operator-=(Amount o) { cents_ -= o.cents_; return *this; }
    constexpr auto operator<=>(const Amount&) const = default;

private:
    constexpr explicit Amount(qint64 cents) : cents_(cents) {}
    qint64 cents_ = 0;
};

}  // namespace lodrix
