/*
 * Decides which company files a backup offers and which archive paths it uses, and keeps the
 * backup settings in the program's INI file. backupCandidates lists a folder's files readable as
 * companies. proposedArchive and automaticArchive build archive paths, and the last three
 * functions read and write the "COPIAS" keys.
 */
#include "lifecycle/backupplan.h"

#include "core/companycodes.h"
#include "core/empresas.h"
#include "platform/inifile.h"
#include "platform/workdir.h"

#include <QDir>
#include <QFileInfo>

namespace lodrix {

namespace {

const QString kSection = QStringLiteral("COPIAS");
const QString kFolderKey = QStringLiteral("Dir");
const QString kLastKey = QStringLiteral("UltimaCopia");

}  // namespace

QList<BackupCandidate> backupCandidates(const QString& folder)
{
    QList<BackupCandidate> candidates;
    for (const QString& code : companyCodesIn(folder)) {
        const QString file = companyFile(code, folder);
        // What cannot be read as a company is not offered (the company
        // list shows it as damaged, to be recovered).
        const CompanyFileInfo info = GETEMPRE(file);
        if (!info.entry.isEmpty() && !info.damaged)
            candidates << BackupCandidate{file, QStringLiteral("  ") + info.entry};
    }
    return candidates;
}

QString proposedArchive(const QString& folder, const QStringList& files)
{
    QString path = folder;
    if (!path.endsWith(u'/'))
        path += u'/';
    if (files.size() == 1)
        return path + QStringLiteral("Lodrix") + companyCodeOfFile(files.first()) + QStringLiteral(".zip");
    return path + QStringLiteral("Lodrix.zip");
}

QString automaticArchive(const QString& destinoCopia, bool fecharCopia, const QDate& today)
{
    if (!fecharCopia)
        return destinoCopia;
    const int slash = destinoCopia.lastIndexOf(u'/');
    const int dot = destinoCopia.lastIndexOf(u'.');
    // "/b/copia.zip" becomes "/b/copia_<yyyyMMdd>.zip". A dot only in a folder name, as in
    // "/b.d/copia", lies before the last slash, so the date goes at the end.
    const int at = dot > slash ? dot : destinoCopia.size();
    return destinoCopia.left(at) + u'_' + today.toString(QStringLiteral("yyyyMMdd")) + destinoCopia.mid(at);
}

QString lastBackupFolder()
{
    return IniFile::program().readString(kSection, kFolderKey, workingFolder());
}

void rememberBackupFolder(const QString& archive)
{
    // Stores the archive's absolute folder, not the archive itself.
    IniFile::program().writeString(kSection, kFolderKey, QFileInfo(archive).absolutePath());
}

void recordBackupMade(const QDateTime& when)
{
    IniFile::program().writeString(kSection, kLastKey, when.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
}

}  // namespace lodrix
