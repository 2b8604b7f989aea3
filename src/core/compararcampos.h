#pragma once
// The texts of the audit register: the changed fields of a row being
// saved, the values of its key fields and the values of a deleted row.
// Values are written as audit texts (Value::toDisplayText).

#include <QString>
#include <QStringList>

namespace lodrix {

class SqliteDataset;

// One line per field written since the row was loaded whose value differs
// from the one it had (by type or value): name + ": " + old + " -> " + new,
// joined with CR LF; "" when nothing changed. With `fields` only those are
// examined (names that do not exist are skipped).
QString COMPARARCAMPOS(const SqliteDataset& table, const QStringList& fields = {});

// The values of the key fields (names separated by commas), joined with ",".
QString keyValuesText(const SqliteDataset& table, const QString& keyFields);

// One line per field in field order, name + ": " + value, joined with CR LF.
QString fieldValuesText(const SqliteDataset& table);

}  // namespace lodrix
