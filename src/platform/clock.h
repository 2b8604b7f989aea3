#pragma once
// The program's clock, replaceable so tests can fix "today" and "now".

#include <QDateTime>
#include <functional>

namespace lodrix {

QDateTime currentDateTime();
QDate currentDate();

// Tests set a fixed moment; an empty function restores the system clock.
void setClockForTesting(std::function<QDateTime()> now);

}  // namespace lodrix
