#pragma once
// The VAT, surcharge and IGIC rate lists of the settings row: seven rates,
// each 5 characters with two decimals, right-aligned, separated by "|".

#include "platform/amount.h"

#include <QString>
#include <array>

namespace lodrix {

struct RateLists {
    QString iva;
    QString rec;
    QString igic;
    QString recIgic;
};

// The lists in force in a fiscal year.
RateLists rateListsForYear(int year);

// The older layout had 4-character rates, so its fifth character is "|".
// Seven rates in hundredths (21 % is 2100).
using RateList = std::array<Amount, 7>;

// "21.00|10.00| 4.00| 0.00| 0.00| 0.00| 0.00": 41 characters; a rate that
// does not fit in 5 characters is written as 99.99 or 0.00, never widening
// the list.
QString formatRateList(const RateList& rates);
// The 5 characters of each rate read as a number; a null, short, blank or
// unreadable slot reads as zero.
RateList parseRateList(const QString& list);

bool isOlderRateLayout(const QString& list);
QString convertOlderRateLayout(const QString& list);

}  // namespace lodrix
