#pragma once
// One backup as the backup window makes it: the archive written, the INI
// bookkeeping, the result text and the mail that sends the archive.

#include "lifecycle/backupwriter.h"

#include <QString>
#include <QStringList>

namespace lodrix {

struct BackupRequest {
    QStringList files;    // full names
    QString destination;  // the archive
    bool automatic = false;
};

// What is asked before a damaged company file goes into the archive.
QString backupDamagedText(const QString& code, const QString& reason);

// Checks every company file first (SQLite's quick check) and asks before
// archiving a damaged one (left out on "No"); then writes the archive. An
// interactive backup remembers its folder first, a successful one records
// when it was made.
BackupResult HacerCopia(const BackupRequest& request, BackupProgress& progress);

// The result page's text.
QString backupResultText(const BackupResult& result);

// Hands the archive to the desktop's mail program, the recipients left to
// the user; says so when no mail program can be started.
void mailBackup(const QString& archive);

}  // namespace lodrix
