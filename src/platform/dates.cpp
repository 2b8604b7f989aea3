#include "platform/dates.h"

#include "platform/clock.h"

namespace lodrix {

namespace {
const qint64 kEpochJulianDay = QDate(1899, 12, 30).toJulianDay();
// Beyond this a stored number is damage, not a date: it lies past the years
// a date can hold. The bound also keeps the sum below from overflowing.
constexpr qint64 kMaxDayNumber = 1'000'000'000'000;
}

qint64 dayNumber(const QDate& date)
{
    return date.isValid() ? date.toJulianDay() - kEpochJulianDay : 0;
}

QDate dateFromDayNumber(qint64 days)
{
    if (days == 0 || days > kMaxDayNumber || days < -kMaxDayNumber)
        return QDate();
    return QDate::fromJulianDay(days + kEpochJulianDay);
}

QString dateToText(const QDate& date)
{
    if (!date.isValid())
        return {};
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

int expandTwoDigitYear(int yy)
{
    const int first = currentDate().year() - 50;
    int year = (first / 100) * 100 + yy;
    if (year < first)
        year += 100;
    return year;
}

QDate dateFromText(QStringView text)
{
    const auto parts = text.trimmed().split(u'/');
    if (parts.size() != 3)
        return {};
    bool okD = false, okM = false, okY = false;
    const int d = parts[0].trimmed().toInt(&okD);
    const int m = parts[1].trimmed().toInt(&okM);
    const QStringView y = parts[2].trimmed();
    int year = y.toInt(&okY);
    if (!okD || !okM || !okY)
        return {};
    if (y.size() <= 2)
        year = expandTwoDigitYear(year);
    return QDate(year, m, d);
}

}  // namespace lodrix
