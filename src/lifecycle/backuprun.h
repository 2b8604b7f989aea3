#pragma once
// One backup as the backup window makes it: the archive written, the INI
// bookkeeping, the result text and the mail that sends the archive.

#include "lifecycle/backupwriter.h"
#include "platform/outcome.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace lodrix {

struct BackupRequest {
    QStringList files;    // full names
    QString destination;  // the archive
    bool automatic = false;
};

// What is asked before a damaged company file goes into the archive.
QString backupDamagedText(const QString& code, const QString& reason);

// The company files checked before a backup (SQLite's quick check), so that
// every question comes before the copy starts and the copy runs to its end
// without one.
class BackupCheck {
public:
    explicit BackupCheck(const QStringList& files) : files_(files) {}
    // Checks the files in turn up to a damaged one: the question whether to
    // archive it anyway; call again with the answer (left out on "No").
    // Done when every file is checked.
    Outcome next(std::optional<bool> answer = std::nullopt);
    // The files to archive: the sound ones and the damaged ones taken in.
    const QStringList& chosen() const { return chosen_; }

private:
    QStringList files_;
    qsizetype checked_ = 0;
    bool asked_ = false;   // the question about files_[checked_] is out
    QStringList chosen_;
};

// Writes the archive of the request's files, chosen by a BackupCheck
// (cancelled when none is left). An interactive backup remembers its folder
// first, a successful one records when it was made.
BackupResult HacerCopia(const BackupRequest& request, BackupProgress& progress);

// The result page's text.
QString backupResultText(const BackupResult& result);

// Hands the archive to the desktop's mail program, the recipients left to
// the user; refused when no mail program can be started.
Outcome mailBackup(const QString& archive);

}  // namespace lodrix
