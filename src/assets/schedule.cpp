#include "assets/schedule.h"

#include <numeric>

namespace lodrix {

namespace {

__extension__ typedef __int128 Wide;

// n / d rounded half away from zero; d > 0.
qint64 roundedQuotient(Wide n, Wide d)
{
    Wide q = n / d;
    const Wide r = n % d;
    if (2 * (r < 0 ? -r : r) >= d)
        q += n < 0 ? -1 : 1;
    return qint64(q);
}

bool isFirstOfYear(const QDate& date)
{
    return date.month() == 1 && date.day() == 1;
}

QDate endOfYear(const QDate& date)
{
    return QDate(date.year(), 12, 31);
}

// Days from `from` to `to`, both included.
qint64 daysThrough(const QDate& from, const QDate& to)
{
    return from.daysTo(to) + 1;
}

// The years left, a fraction once a prorated year is taken off: kept exact
// so the quota of a later year is the same on every machine.
struct YearsLeft {
    qint64 num;
    qint64 den = 1;

    void subtractShare(qint64 part, qint64 whole)
    {
        num = num * whole - part * den;
        den *= whole;
        const qint64 g = std::gcd(num, den);
        if (g > 1) {
            num /= g;
            den /= g;
        }
    }
};

// The quota of a year that starts at d: the amount left over the years
// left, prorated by the share of the year's days from d to its end.
Amount yearQuota(Amount left, const YearsLeft& years, const QDate& d)
{
    qint64 cents = years.num > 0 ? roundedQuotient(Wide(left.cents()) * years.den, years.num) : left.cents();
    if (!isFirstOfYear(d)) {
        const QDate yearEnd = endOfYear(d);
        cents = roundedQuotient(Wide(cents) * daysThrough(d, yearEnd), daysThrough(QDate(d.year(), 1, 1), yearEnd));
    }
    return Amount::fromCents(cents);
}

}  // namespace

std::optional<Schedule> CalcularTabla(const ScheduleTerms& terms, const Schedule& current)
{
    if (terms.periodo <= 0 || !terms.fechaInicio.isValid()) {
        for (const ScheduleRow& row : current)
            if (row.posted())
                return std::nullopt;
        return Schedule{};
    }
    const qsizetype rowCount = terms.periodo + (isFirstOfYear(terms.fechaInicio) ? 0 : 1);
    for (qsizetype k = rowCount; k < current.size(); ++k)
        if (current[k].posted())
            return std::nullopt;

    const Amount total = terms.valorInicial - terms.valorResidual;
    Amount left = total;
    YearsLeft years{terms.periodo};
    QDate d = terms.fechaInicio;
    Schedule rows;
    for (qsizetype k = 0; k < rowCount; ++k) {
        if (k < current.size() && current[k].posted()) {
            const ScheduleRow& kept = current[k];
            left -= kept.cuota;
            if (isFirstOfYear(d))
                years.subtractShare(1, 1);
            else
                years.subtractShare(daysThrough(d, kept.fecha), daysThrough(QDate(d.year(), 1, 1), kept.fecha));
            rows << kept;
            d = kept.fecha.addDays(1);
        } else {
            rows << ScheduleRow{endOfYear(d), yearQuota(left, years, d), {}, {}, {}};
            d = endOfYear(d).addDays(1);
        }
    }
    // The last unposted row takes the remainder, so the quotas always add
    // up to the amount to depreciate while a row is still free to change.
    for (qsizetype k = rows.size() - 1; k >= 0; --k) {
        if (rows[k].posted())
            continue;
        rows[k].cuota = Amount();
        rows[k].cuota = total - scheduleSum(rows);
        break;
    }
    return rows;
}

Amount scheduleSum(const Schedule& schedule)
{
    Amount sum;
    for (const ScheduleRow& row : schedule)
        sum += row.cuota;
    return sum;
}

Amount postedSum(const Schedule& schedule)
{
    Amount sum;
    for (const ScheduleRow& row : schedule)
        sum += row.amortizado;
    return sum;
}

bool scheduleBalances(const ScheduleTerms& terms, const Schedule& schedule)
{
    return scheduleSum(schedule) == terms.valorInicial - terms.valorResidual;
}

Amount pendingDepreciation(Amount valorInicial, Amount valorResidual, Amount acumulado)
{
    return valorInicial - valorResidual - acumulado;
}

}  // namespace lodrix
