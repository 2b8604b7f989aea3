#pragma once
// The files an import reads: found from the name the settings give, read
// whole with a size limit, and put away once their data is committed.

#include <QByteArray>
#include <QString>

namespace lodrix {

// The largest file an import reads.
inline constexpr qint64 kMaxImportFileBytes = qint64(256) * 1024 * 1024;

// The file the name stands for: a relative name is taken in the working
// folder, "\" separates folders, and each part is found without regard to
// case. Empty when there is no such file.
QString findImportFile(const QString& name);

// Ctrl-Z: left out when it is the last byte of a file an import reads.
inline constexpr char kEndOfFileMark = 26;

enum class ImportRead { Read, Empty, TooLarge };
// The file's bytes, without an end-of-file mark in the last byte; Empty
// also for a file that cannot be read.
ImportRead readImportFile(const QString& path, QByteArray& bytes);

// Moves the file to the user's trash, or deletes it where it cannot go
// there (no trash folder, another disk, a name too long); false when it
// stays.
bool discardImportedFile(const QString& path);

// What tells one imported file from another: its size and the SHA-256 of
// its bytes. A file whose bytes changed is another file.
struct ImportedFileIdentity {
    qint64 size = 0;
    QString sha256;  // lower-case hexadecimal
};
ImportedFileIdentity importedFileIdentity(const QByteArray& bytes);

// The statuses an import shows.
extern const QString kNotFoundText;
extern const QString kUnreadableText;
extern const QString kTooLargeText;
extern const QString kFailedText;
extern const QString kImportedText;
extern const QString kImportedWithErrorsText;
extern const QString kNotDiscardedText;
extern const QString kNotChosenText;
extern const QString kNothingImportedText;
extern const QString kLineTooLongText;

}  // namespace lodrix
