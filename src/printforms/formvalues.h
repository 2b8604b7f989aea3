#pragma once
// How values are written as text in form files and read back.

#include <QString>

namespace lodrix {

// Numbers keep at most four decimals in a file, so a value written and read
// back is written again the same.
double roundedFormNumber(double value);
// "190", "163.5", "-1": no decimal point for a whole number, no trailing zeros.
QString formatFormNumber(double value);
// A sign, digits, one ".", digits, up to the first other character
// ("190.00" is 190, "abc" 0); "#" or "0x" (either case) start hexadecimal
// digits. Leading blanks are skipped.
double parseFormNumber(QStringView text);

// NUL, TAB, LF, CR and the backslash become "\0", "\t", "\n", "\r", "\\";
// other control characters are dropped, as XML cannot hold them.
QString escapeFormText(QStringView text);
// Undoes escapeFormText; a backslash before a double quote gives the quote,
// before any other character it stays.
QString unescapeFormText(QStringView text);

// The five XML special characters as entities and every character outside
// ISO-8859-1 as a character reference ("&#8364;").
QString xmlText(QStringView text);

}  // namespace lodrix
