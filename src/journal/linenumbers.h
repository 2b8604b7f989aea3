#pragma once
// Line and entry numbers: six zero-filled digits. Lines are appended in
// steps of 2 from "000002"; an inserted line takes the number of the line
// after it and pushes the run of consecutive numbers after it up by one, so
// numbers are never lowered.

#include "books/bookcodes.h"
#include "journal/journalline.h"

#include <QList>
#include <QString>

class QDate;

namespace lodrix {

class SqliteDataSource;

// The number a new entry of that date takes: one above the date's highest.
QString nextEntryNumber(SqliteDataSource& db, const QDate& fecha);

// Moves every row that points at a line of the entry (its invoice, its bill,
// a depreciation row) from the line's old number to its new one, so that a
// line renumbered by any writer keeps what hangs on it. Lines only move up:
// callers move the highest line first, so that a row just moved is never
// taken for one pointing at its new number.
void moveLinePointers(SqliteDataSource& db, const QDate& fecha, const QString& asiento, const QString& from,
                      const QString& to);

}  // namespace lodrix
