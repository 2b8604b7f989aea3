#pragma once
// The texts a printed listing puts into its cells, lines of long texts and
// group headings: pure functions, shared by the page layout and its tests.

#include "listing/listingcolumn.h"
#include "platform/value.h"

#include <QStringList>

namespace lodrix {

// A row's value through its column's picture ("" for nil).
QString rowCellText(const Value& value, const ListingColumn& column);
// A total's value: texts unchanged, anything else through the picture.
QString totalCellText(const Value& value, const ListingColumn& column);

// The printed lines of a row's cell: one line, or for a long-text column the
// text split into lines of at most the column's width, leading blanks
// removed, and a line that starts with a number re-formatted through an
// "@E" picture. Never empty.
QStringList cellLines(const Value& value, const ListingColumn& column);

// The lines of a group heading: null or empty entries skipped, each entry
// split at its line breaks and into pieces of at most 1024 characters.
QStringList groupLines(const QStringList& entries);

}  // namespace lodrix
