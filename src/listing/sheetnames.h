#pragma once
// Names on a spreadsheet: column letters, sheet names and the number
// formats of listing columns.

#include "listing/listingcolumn.h"

#include <QString>
#include <QStringList>

namespace lodrix {

// The letters of a 1-based column: 1 "A", 26 "Z", 27 "AA", 53 "BA".
QString CCOL2LETRA(int column);

// A title made into a sheet name: "/" and "\" become "-", the other
// characters the format forbids (: * ? [ ] and control characters) are
// removed, blanks and apostrophes trimmed from both ends, at most 31
// characters, "Hoja" when nothing is left, and made unique (without regard
// to case) among the names already taken by adding " (n)".
QString sheetName(const QString& title, const QStringList& taken);
// The name of a further sheet without a title of its own: the title
// shortened so that "(" + number + ")" fits into 31 characters.
QString numberedSheetTitle(const QString& title, int sheetNumber);

// The spreadsheet number format of a column: "#,##0" with its decimals for
// numbers (negative with "-", zero shown blank with "Z" in the picture), the
// same with "%" for percentages, "dd-mm-yyyy" for dates, text ("@") for the
// rest.
QString columnNumberFormat(const ListingColumn& column);

}  // namespace lodrix
