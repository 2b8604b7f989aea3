/*
 * Builds the list of date and time texts offered for insertion. It gives the date in the given
 * locale's short and long formats and then in fixed Spanish patterns, followed by the time in the
 * same way. Empty results and repeats are dropped, so each text appears once, at its first
 * position.
 */
#include "editor/datetimelines.h"

namespace lodrix {

namespace {

const QStringList kSpanishDateFormats = {
    QStringLiteral("dd/MM/yyyy"),
    QStringLiteral("dd/MM/yy"),
    QStringLiteral("d/M/yyyy"),
    QStringLiteral("dd-MM-yyyy"),
    QStringLiteral("yyyy-MM-dd"),
    QStringLiteral("d 'de' MMMM 'de' yyyy"),
    QStringLiteral("dddd, d 'de' MMMM 'de' yyyy"),
};

const QStringList kSpanishTimeFormats = {
    QStringLiteral("HH:mm"),
    QStringLiteral("HH:mm:ss"),
    QStringLiteral("H:mm"),
};

void addOnce(QStringList* lines, const QString& line)
{
    if (!line.isEmpty() && !lines->contains(line))
        lines->append(line);
}

}  // namespace

QStringList dateTimeLines(const QDateTime& now, const QLocale& locale)
{
    // A fixed Spanish locale, so the month and weekday names from the extra patterns are Spanish
    // whatever the user's locale is.
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    const QDate date = now.date();
    const QTime time = now.time();
    QStringList lines;
    addOnce(&lines, locale.toString(date, QLocale::ShortFormat));
    addOnce(&lines, locale.toString(date, QLocale::LongFormat));
    for (const QString& format : kSpanishDateFormats)
        addOnce(&lines, spanish.toString(date, format));
    addOnce(&lines, locale.toString(time, QLocale::ShortFormat));
    addOnce(&lines, locale.toString(time, QLocale::LongFormat));
    for (const QString& format : kSpanishTimeFormats)
        addOnce(&lines, spanish.toString(time, format));
    return lines;
}

}  // namespace lodrix
