#pragma once
// The lines "Fecha y hora" offers: the date in the locale's short and long
// formats and the usual Spanish ones, then the time likewise; each line once.

#include <QDateTime>
#include <QLocale>
#include <QStringList>

namespace lodrix {

QStringList dateTimeLines(const QDateTime& now, const QLocale& locale = QLocale());

}  // namespace lodrix
