#pragma once
// The program's clock, replaceable so tests can fix "today" and "now".

#include <QByteArray>
#include <QDateTime>
#include <functional>

namespace lodrix {

QDateTime currentDateTime();
QDate currentDate();

// The local time as "yyyy-MM-dd hh:mm:ss.zzz", the text of the change log's
// time stamps. Cheap enough to run once per logged row: the text of the
// local second is made again only when the second changes (an offset change
// of the zone falls on a whole second), the milliseconds are appended.
QByteArray localTimestampText();
// The same text for a moment given in milliseconds since the epoch (UTC).
QByteArray localTimestampText(qint64 utcMsecs);

// Tests set a fixed moment; an empty function restores the system clock.
void setClockForTesting(std::function<QDateTime()> now);

}  // namespace lodrix
