#pragma once
// Trust in a downloaded release: the version file carries a detached
// Ed25519 signature made with the maker's release key, and the package must
// match the size and SHA-256 the signed file names. The public key is built
// into the program on purpose: whoever could write a settings file holding
// it could sign releases of their own.

#include <QByteArray>
#include <QString>

namespace lodrix {

inline constexpr int kReleaseSignatureBytes = 64;

// True only for a good signature of exactly these bytes under the key in use.
bool verifyReleaseSignature(const QByteArray& bytes, const QByteArray& signature);

// Tests sign with a key of their own: a raw 32-byte Ed25519 public key;
// an empty one restores the built-in key.
void setReleasePublicKeyForTests(const QByteArray& rawKey);

// Streams the file: true when it has exactly `size` bytes and that SHA-256.
bool packageMatches(const QString& path, qint64 size, const QByteArray& sha256);

}  // namespace lodrix
