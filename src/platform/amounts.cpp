#include "platform/amounts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lodrix {

namespace {

// Rounds the shortest decimal text of the value, so 1.005 (stored as
// 1.00499999...) rounds as the 1.005 the user typed.
double roundDecimalText(double value, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", std::fabs(value));
    const double exact = std::strtod(buf, nullptr);
    const double scale = std::pow(10.0, decimals);
    // The 15-digit text times the scale is exact enough to see a half.
    char scaled[64];
    std::snprintf(scaled, sizeof scaled, "%.15g", exact * scale);
    const double s = std::strtod(scaled, nullptr);
    const double r = std::floor(s + 0.5);
    return std::copysign(r / scale, value);
}

}  // namespace

double roundAmount(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, decimals);
    const double s = value * scale;
    const double frac = std::fabs(s - std::trunc(s));
    // Far from a half the binary value decides alone; near one, the decimal text.
    const double rounded = std::fabs(frac - 0.5) > 1e-6 ? std::round(s) / scale : roundDecimalText(value, decimals);
    return rounded == 0 ? 0.0 : rounded;  // never -0, which would print as "-0,00"
}

qint64 toCents(double amount)
{
    // Far from a half, the hundredfold rounds alone, as roundAmount would
    // have it: the figures of every stored amount, without its divisions.
    const double hundredfold = amount * 100.0;
    if (std::fabs(hundredfold) < 1e15 && std::fabs(std::fabs(hundredfold - std::trunc(hundredfold)) - 0.5) > 1e-6)
        return std::llround(hundredfold);
    return std::llround(roundAmount(amount, 2) * 100.0);
}

double fromCents(qint64 cents)
{
    return double(cents) / 100.0;
}

}  // namespace lodrix
