/*
 * Keeps a failure count and the earliest next-attempt time for each company, in one table that
 * lasts for the whole process and is keyed by the code in upper case. failed raises the count and
 * moves the time on, remainingMs measures the time left until then, and succeeded removes the
 * entry.
 */
#include "admin/loginthrottle.h"

#include "platform/clock.h"

#include <QDateTime>
#include <QHash>

namespace lodrix {

namespace {

constexpr qint64 kFirstWaitMs = 1000;
constexpr qint64 kLongestWaitMs = 30000;

struct Failures {
    int count = 0;
    QDateTime nextAttempt;
};

// Companies by code in upper case, so "a01" and "A01" share their count.
QHash<QString, Failures>& failures()
{
    static QHash<QString, Failures> byCompany;
    return byCompany;
}

// Starts at 1000 ms and doubles once for each failure after the first, then caps the result. Count
// 3 gives 4000 ms; count 6 would give 32000 ms and is cut to 30000.
qint64 waitAfter(int count)
{
    qint64 wait = kFirstWaitMs;
    for (int i = 1; i < count && wait < kLongestWaitMs; ++i)
        wait *= 2;
    return qMin(wait, kLongestWaitMs);
}

}  // namespace

qint64 LoginThrottle::remainingMs(const QString& companyCode)
{
    const auto it = failures().constFind(companyCode.toUpper());
    if (it == failures().cend() || it->count == 0)
        return 0;
    // A time already passed gives a negative span, which is clamped to 0 (no wait).
    return qMax<qint64>(0, currentDateTime().msecsTo(it->nextAttempt));
}

void LoginThrottle::failed(const QString& companyCode)
{
    Failures& f = failures()[companyCode.toUpper()];
    ++f.count;
    f.nextAttempt = currentDateTime().addMSecs(waitAfter(f.count));
}

void LoginThrottle::succeeded(const QString& companyCode)
{
    failures().remove(companyCode.toUpper());
}

void LoginThrottle::reset()
{
    failures().clear();
}

}  // namespace lodrix
