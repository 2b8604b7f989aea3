#pragma once
// The release's version file as the update service publishes it: a fixed
// signature line, keyed fields each ended by a separator, then the list of
// improvements shown to the user. The file is only trusted after its
// detached signature checked (releasesignature.h).

#include <QByteArray>
#include <QString>

#include <optional>

namespace lodrix {

inline constexpr char kVersionFileSignature[] = "LODRIXUPD";  // 9 characters
inline constexpr char kVersionKey[] = "VERSION";               // 7 characters each
inline constexpr char kPackageSizeKey[] = "TAMANIO";
inline constexpr char kPackageHashKey[] = "SHA-256";
inline constexpr char kVersionFieldEnd = '|';
inline constexpr int kMaxVersionTextLength = 20;
// A real version file is a few kilobytes; anything far larger is refused
// before it is read.
inline constexpr qint64 kMaxVersionFileBytes = 256 * 1024;

struct VersionFile {
    QString version;
    qint64 packageSize = 0;
    QByteArray packageSha256;  // 32 raw bytes
    QString improvements;
};

// Nothing when the bytes are not a whole version file; `error` then says why.
std::optional<VersionFile> readVersionFile(const QByteArray& bytes, QString* error = nullptr);

// Versions compare as numbers (major, minor): "10.01" is newer than "9.05".
// Anything after the minor digits is ignored, so "8.02b" is not newer than
// "8.02"; a text that is not a version is never newer.
bool isNewerVersion(const QString& candidate, const QString& running);

// The improvements as the offer dialog shows them.
QString improvementsForDisplay(const QString& improvements);

}  // namespace lodrix
