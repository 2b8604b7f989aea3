#include "tax/exportfile.h"

#include "platform/workdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace lodrix {

namespace {

// Makes the folder and those above it that are missing; one made in a
// group's shared folder is shared the same way, so the group can write the
// next file in it too.
bool makeFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    const QString parent = info.absolutePath();
    if (parent == info.absoluteFilePath() || !makeFolder(parent) || !QDir().mkdir(folder))
        return false;
    if (privateFileMode(parent) == 0660)
        ::chmod(QFile::encodeName(folder).constData(), 02770);
    return true;
}

}  // namespace

ExportFile::ExportFile(const QString& path) : path_(path), file_(path) {}

bool ExportFile::open()
{
    const QString folder = QFileInfo(path_).absolutePath();
    if (!makeFolder(folder)) {
        reason_ = QStringLiteral("no se puede crear la carpeta ") + QDir::toNativeSeparators(folder);
        return false;
    }
    if (!file_.open(QIODevice::WriteOnly)) {
        reason_ = file_.errorString();
        return false;
    }
    // Tax data: the mode of the company files it comes from.
    if (!setPrivateFileMode(file_.handle(), folder, &reason_)) {
        file_.cancelWriting();
        return false;
    }
    return true;
}

bool ExportFile::write(const QByteArray& bytes)
{
    if (file_.write(bytes) == bytes.size())
        return true;
    reason_ = file_.errorString();
    file_.cancelWriting();
    return false;
}

bool ExportFile::commit()
{
    if (file_.commit())
        return true;
    reason_ = file_.errorString();
    return false;
}

QString ExportFile::failure() const
{
    return QStringLiteral("No se ha podido crear el fichero ") + QDir::toNativeSeparators(path_) + QStringLiteral(": ")
           + reason_;
}

ExportOutcome exportFailed(const QString& message)
{
    return {ExportOutcome::Failed, message};
}

ExportOutcome exportCancelled()
{
    return {ExportOutcome::Cancelled, kExportCancelled};
}

}  // namespace lodrix
