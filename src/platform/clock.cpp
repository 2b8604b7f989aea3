#include "platform/clock.h"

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

void setClockForTesting(std::function<QDateTime()> now)
{
    clockFunction() = std::move(now);
}

}  // namespace lodrix
