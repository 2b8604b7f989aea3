#pragma once
// What a backup copies and where: the company files offered, the archive's
// name, and the section "COPIAS" of "Lodrix.ini" ("Dir": folder of the last
// interactive backup; "UltimaCopia": when the last one succeeded).

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace lodrix {

struct BackupCandidate {
    QString file;  // full name
    QString text;  // as listed: two blanks, code, separator, name
};

// The company files of a folder (default: the working folder), by name;
// files that are not readable company databases are left out.
QList<BackupCandidate> backupCandidates(const QString& folder = {});

// The archive proposed in a folder: "Lodrix" + code + ".zip" for one
// company, "Lodrix.zip" for several.
QString proposedArchive(const QString& folder, const QStringList& files);

// The automatic backup's archive: the destination setting, with "_" and the
// date as yyyymmdd before the extension when dated.
QString automaticArchive(const QString& destinoCopia, bool fecharCopia, const QDate& today);

// The folder remembered in "Dir" (default: the working folder).
QString lastBackupFolder();
void rememberBackupFolder(const QString& archive);
// "UltimaCopia" as "dd/mm/yyyy hh:mm".
void recordBackupMade(const QDateTime& when);

}  // namespace lodrix
