#pragma once
// The SQL functions and collations every company connection registers:
// date functions on day numbers, text helpers, and an upper() and collations
// that know the Windows-1252 letters.

struct sqlite3;

namespace lodrix {

// Returns the SQLite result code of the first registration that fails.
int registerSqlFunctions(sqlite3* db);

}  // namespace lodrix
