#pragma once
// Amounts: rounded on their decimal value with halves away from zero
// (1.005 -> 1.01, -0.125 -> -0.13); compared in whole cents, never with ==
// on doubles.

#include <QtGlobal>

namespace lodrix {

double roundAmount(double value, int decimals = 2);
qint64 toCents(double amount);
double fromCents(qint64 cents);
inline bool sameAmount(double a, double b) { return toCents(a) == toCents(b); }

}  // namespace lodrix
