#pragma once
// Dates as the company files store them: whole days counted from 1899-12-30.
// Shown and typed as dd/mm/yyyy; two-digit years fall in the window from 50
// years before to 49 years after the current year.

#include <QDate>
#include <QString>

namespace lodrix {

qint64 dayNumber(const QDate& date);           // invalid date -> 0
QDate dateFromDayNumber(qint64 days);          // 0 -> invalid (empty) date

QString dateToText(const QDate& date);         // "dd/mm/yyyy", "" for an empty date
QDate dateFromText(QStringView text);          // dd/mm/yy[yy]; invalid when it is not a date
int expandTwoDigitYear(int yy);

}  // namespace lodrix
