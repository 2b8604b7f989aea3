#pragma once
// The page key of an enciphered company file, derived from the database key
// and the file's salt as the cipher derives it (PBKDF2-HMAC-SHA256), but on
// the processor's hashing instructions and once per process and file: a
// connection is then keyed with the derived key, and the cipher's own
// derivation, the costliest part of opening an enciphered file, is not run
// again for the file's later connections (its check, an attached second
// company, a reopening).

#include <QByteArray>

struct sqlite3;

namespace lodrix {

// PBKDF2-HMAC-SHA256 of `password` and `salt`, `iterations` rounds, 32 bytes.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations);

// The key to give sqlite3_key for the file of `db` (opened, not yet keyed):
// "raw:" and the derived page key when the file already has a salt and the
// connection's cipher is the one derived here; else `password` itself, and
// the cipher derives as it always did.
QByteArray connectionKey(sqlite3* db, const QByteArray& password);

}  // namespace lodrix
