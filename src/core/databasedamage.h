#pragma once
// What SQLite's own check says of a company file, in the words the program
// shows: below both the company and the list of open companies, which
// report it, and the file's check, which runs it.

#include <QString>
#include <QStringList>

namespace lodrix {

class SqliteDataSource;

// The reason, in Spanish, for SQLite's primary result code of a failed open.
QString damageReason(int sqliteCode);

// What SQLite's own check of a connected company file found: nothing when
// it is sound; else the parts it names ("la tabla Diario", "el índice
// Diario1 de la tabla Diario", "la lista de páginas libres"). The full check
// also compares every index with its table; the quick one reads every page
// and is the one cheap enough for each opening. A check that cannot run
// (busy elsewhere, cancelled) throws.
struct DatabaseDamage {
    bool damaged = false;
    QStringList parts;
    // The reason in the words of damageReason, with the parts named.
    QString reason() const;
};
DatabaseDamage checkDatabase(SqliteDataSource& db, bool full);

}  // namespace lodrix
