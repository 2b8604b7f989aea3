#pragma once
// The fields of a delimited text line, numbers and dates as imported files
// write them.

#include "platform/value.h"

#include <QDate>
#include <QString>

namespace lodrix {

// The longest line an imported text file may have.
inline constexpr int kMaxImportLineLength = 8192;

// The next field of the line from `pos` (0-based): the characters up to the
// separator or the end of the line, CR and LF dropped, without trailing
// blanks; `pos` moves past the separator. An exhausted line gives "". Fields
// have no quoting.
QString NEXTWORD(const QString& line, qsizetype& pos, const QString& separator);

// The number a field writes ("1234.56", "-12,5", blanks around): a decimal
// point or comma, the last one of them being the decimal mark when both
// appear. Nothing, text that is not a number and magnitudes of 10^12 or more
// (which no amount column holds) read as 0.
double TONUM(const QString& text);
double TONUM(const Value& value);
// A VAT, surcharge or withholding rate read as TONUM does: beyond 100 per
// cent either way it reads as 0, so no figure worked out from a rate
// outgrows its base.
double importRate(double percent);

// A date value, or text as dd/mm/yyyy (or yy), yyyymmdd or yyyy-mm-dd, each
// also with "/", "-" or "." between its parts; an empty date when it is
// none of these or no real date.
QDate TODATE(const Value& value);

}  // namespace lodrix
