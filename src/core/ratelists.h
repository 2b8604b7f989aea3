#pragma once
// The VAT, surcharge and IGIC rate lists of the settings row: seven rates,
// each 5 characters with two decimals, right-aligned, separated by "|".

#include <QString>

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
bool isOlderRateLayout(const QString& list);
QString convertOlderRateLayout(const QString& list);

}  // namespace lodrix
