#pragma once
// The page key of an enciphered company file, derived from the database key
// and the file's salt as the cipher derives it (PBKDF2-HMAC-SHA256), but on
// the processor's hashing instructions and once per process and file: a
// connection is then keyed with the derived key, and the cipher's own
// derivation, the costliest part of opening an enciphered file, is not run
// again for the file's later connections (its check, an attached second
// company, a reopening).

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace lodrix {

// PBKDF2-HMAC-SHA256 of `password` and `salt`, `iterations` rounds, 32 bytes.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations);

// The key to give sqlite3_key for the file of `db` (opened, not yet keyed):
// "raw:" and the derived page key when the file already has a salt and the
// connection's cipher is the one derived here; else `password` itself, and
// the cipher derives as it always did.
QByteArray connectionKey(sqlite3* db, const QByteArray& password);

// Starts deriving the page key of the file for `password` on a thread of its
// own, so that an opening does what needs no key meanwhile; the file's
// connection then takes the key, or waits for it, rather than derive it
// again. Nothing is derived for a plain or missing file. The file must be a
// regular file: it is opened (through SQLite's own file layer) to read its salt.
void derivePageKeyAhead(const QString& fileName, const QByteArray& password);

// The key to attach the enciphered file `fileName` to `db` with, as
// connectionKey gives it.
QByteArray attachKey(sqlite3* db, const QString& fileName, const QByteArray& password);

// How many page keys this process has derived.
int pageKeyDerivations();

}  // namespace lodrix
