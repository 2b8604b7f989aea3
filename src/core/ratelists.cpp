/*
 * Builds, writes and reads the fixed-width rate lists. rateListsForYear picks the texts by year,
 * and formatRateList and parseRateList convert between a text and seven amounts. The older-layout
 * pair turns 4-character lists into 5-character ones.
 */
#include "core/ratelists.h"

#include <QStringList>
#include <algorithm>

namespace lodrix {

RateLists rateListsForYear(int year)
{
    RateLists r;
    // Bounds are inclusive: 2011 and 2012 take the second VAT list, while 2012 still takes the
    // first IGIC list.
    if (year <= 2010) {
        r.iva = QStringLiteral("16.00| 7.00| 4.00|     |     |     |     ");
        r.rec = QStringLiteral(" 4.00| 1.00| 0.50|     |     |     |     ");
    } else if (year <= 2012) {
        r.iva = QStringLiteral("18.00| 8.00| 4.00|     |     |     |     ");
        r.rec = QStringLiteral(" 4.00| 1.00| 0.50|     |     |     |     ");
    } else {
        r.iva = QStringLiteral("21.00|10.00| 4.00|     |     |     |     ");
        r.rec = QStringLiteral(" 5.20| 1.40| 0.50|     |     |     |     ");
    }
    if (year <= 2012) {
        r.igic = QStringLiteral("35.00|20.00|13.00| 9.00| 5.00| 2.00|     ");
        r.recIgic = QStringLiteral(" 4.00| 1.75| 1.00| 0.75| 0.50|     |     ");
    } else {
        r.igic = QStringLiteral("35.00|20.00|13.50| 9.50| 7.00| 3.00|     ");
        r.recIgic = QStringLiteral(" 3.50| 2.00| 1.35| 0.95| 0.70| 0.30|     ");
    }
    return r;
}

namespace {

constexpr int kRateWidth = 5;
constexpr qint64 kHighestRate = 9999;  // 99.99, the widest that fits

}  // namespace

QString formatRateList(const RateList& rates)
{
    QStringList parts;
    for (const Amount& rate : rates) {
        // Out-of-range rates are pinned: -1.00 writes " 0.00" and 123.45 writes "99.99".
        const qint64 cents = std::clamp<qint64>(rate.cents(), 0, kHighestRate);
        parts << Amount::fromCents(cents).toFixed().rightJustified(kRateWidth, QLatin1Char(' '));
    }
    return parts.join(QLatin1Char('|'));
}

RateList parseRateList(const QString& list)
{
    RateList rates{};
    for (int i = 0; i < int(rates.size()); ++i) {
        // Slot i starts at i × 6, five characters plus a "|", so the third rate is read from
        // characters 12 to 16.
        const QString slot = list.mid(i * (kRateWidth + 1), kRateWidth);
        // A list cut short stops here, and the remaining rates stay zero.
        if (slot.size() < kRateWidth)
            break;
        rates[i] = Amount::fromText(slot.trimmed()).value_or(Amount());
    }
    return rates;
}

bool isOlderRateLayout(const QString& list)
{
    return list.size() >= 5 && list[4] == QLatin1Char('|');
}

QString convertOlderRateLayout(const QString& list)
{
    QStringList rates;
    for (int i = 0; i < 7; ++i) {
        const QString old = list.mid(i * 5, 4).trimmed();
        // Each 4-character rate is widened to 5 with two decimals (" 7.5" becomes " 7.50"); a
        // blank one becomes five spaces.
        rates << (old.isEmpty() ? QStringLiteral("     ") : QStringLiteral("%1").arg(old.toDouble(), 5, 'f', 2));
    }
    return rates.join(QLatin1Char('|'));
}

}  // namespace lodrix
