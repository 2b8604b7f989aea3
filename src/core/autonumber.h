#pragma once
// Automatic numbering of a key typed as question marks: the highest key + 1,
// or, when the numbers are used up to the top, the lowest free number below
// the topmost run of used ones (after asking the user, before the save's
// transaction starts).

#include <QString>
#include <optional>

namespace lodrix {

class SqliteDataSource;

// Whether a key value asks for a number: only question marks, at least one.
bool asksForNumber(const QString& value);

// Whether the highest key has reached the top (all nines), so the next
// number needs the gap search.
bool numberingIsFull(SqliteDataSource& db, const QString& table, const QString& keyField, int length);
// The question whether to search a gap in the numbering ("No": the record goes).
extern const QString kGapQuestion;

// The key for a `length`-character key field of a table, zero-filled; none
// when the numbering is full and the gap search was not allowed, or every
// number is taken. Runs in the caller's transaction and asks nothing.
std::optional<QString> automaticKey(SqliteDataSource& db, const QString& table, const QString& keyField, int length,
                                    bool gapSearch);

// The lowest free number below the topmost run of keys that ends at the
// highest key (one query); none when every number up to it is taken.
std::optional<qint64> lowestFreeBelowTopRun(SqliteDataSource& db, const QString& table, const QString& keyField,
                                            int length);

}  // namespace lodrix
