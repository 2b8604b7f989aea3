/*
 * Supplies the current moment from the system clock, or from a function that setClockForTesting
 * stores in a function-local static and every reader checks on each call. The timestamp text for a
 * given millisecond caches the formatted local second per thread and appends three digits of
 * milliseconds.
 */
#include "platform/clock.h"

#include <limits>

namespace lodrix {

namespace {
std::function<QDateTime()>& clockFunction()
{
    static std::function<QDateTime()> now;
    return now;
}
}  // namespace

QDateTime currentDateTime()
{
    const auto& now = clockFunction();
    return now ? now() : QDateTime::currentDateTime();
}

QDate currentDate()
{
    return currentDateTime().date();
}

QByteArray localTimestampText(qint64 utcMsecs)
{
    // Per thread, since connections may run on worker threads.
    thread_local qint64 cachedSecond = std::numeric_limits<qint64>::min();
    thread_local QByteArray secondText;
    // Rounds toward minus infinity so the milliseconds stay in 0..999: -1 gives second -1 and ms
    // 999, and 1234 gives second 1 and ms 234.
    const qint64 second = utcMsecs >= 0 ? utcMsecs / 1000 : (utcMsecs - 999) / 1000;
    if (second != cachedSecond) {
        secondText = QDateTime::fromMSecsSinceEpoch(second * 1000, Qt::LocalTime)
                         .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss."))
                         .toLatin1();
        cachedSecond = second;
    }
    const int ms = int(utcMsecs - second * 1000);
    QByteArray text = secondText;
    text.append(char('0' + ms / 100)).append(char('0' + ms / 10 % 10)).append(char('0' + ms % 10));
    return text;
}

QByteArray localTimestampText()
{
    const auto& now = clockFunction();
    if (now)
        return now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toLatin1();
    return localTimestampText(QDateTime::currentMSecsSinceEpoch());
}

void setClockForTesting(std::function<QDateTime()> now)
{
    clockFunction() = std::move(now);
}

}  // namespace lodrix
