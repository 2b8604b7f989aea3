#pragma once
// Password hashes of company users, stored in Usuarios.Clave.
// New hashes: "PBKDF2$<iterations>$<salt hex>$<hash hex>" (PBKDF2-HMAC-SHA256,
// 600,000 iterations, 16 random bytes of salt). Hashes of the older 48-character form (8 hex
// characters of salt + 40 of digest) still verify, and are replaced by a new
// hash at the next successful login.

#include <QString>

namespace lodrix {

// A new salted hash of the password.
QString HASHCLAVE(const QString& password);
// Whether the password matches the stored hash, in either form; constant time.
bool verifyPassword(const QString& password, const QString& stored);
// Whether the stored hash is of the older form.
bool isLegacyHash(const QString& stored);
// Whether a stored hash that verified should be replaced by a new one: the
// older form, or fewer iterations than new hashes get.
bool needsRehash(const QString& stored);
// The older form, for a given 8-hex-character salt (kept so stored hashes
// keep verifying).
QString legacyPasswordHash(const QString& password, const QString& saltHex);

// Tests only: new hashes get this many iterations (0 restores the standard
// count), so suites that store passwords do not wait half a second a hash.
void setPasswordIterationsForTests(int count);

}  // namespace lodrix
