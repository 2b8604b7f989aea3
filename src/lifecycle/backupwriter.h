#pragma once
// Copies company files into one zip archive: one deflated entry per file,
// named as the file, dated as the file, with the file's DOS attributes.
// Each file is streamed through one buffer while its company's lock is held
// exclusively, so nobody has it open meanwhile. The archive is written
// beside the destination and takes its place only when every file is in it:
// a failed, cancelled or killed backup leaves an older archive as it was.

#include <QString>
#include <QStringList>

namespace lodrix {

// The system's code for a file in use by another process.
constexpr int kFileInUseCode = 32;

// Receives the progress (0 to 100) after each block; cancelled() is asked
// after each block as well.
class BackupProgress {
public:
    virtual ~BackupProgress() = default;
    virtual void progress(int percent) = 0;
    virtual bool cancelled() = 0;
};

enum class BackupOutcome { Done, Cancelled, Failed };

struct BackupResult {
    BackupOutcome outcome = BackupOutcome::Failed;
    QString errorText;  // of a failure
    int errorCode = 0;  // the system's, or kFileInUseCode
};

class BackupWriter {
public:
    static constexpr qint64 kBlockSize = 262144;
    static constexpr int kLevel = 7;

    // files: full names; destination: the archive's full name.
    BackupWriter(QString destination, QStringList files);

    BackupResult run(BackupProgress& progress);

private:
    QString destination_;
    QStringList files_;
};

}  // namespace lodrix
