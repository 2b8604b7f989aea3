#include "tax/exportfile.h"

#include <QDir>
#include <QFileInfo>

namespace lodrix {

ExportFile::ExportFile(const QString& path) : path_(path), file_(path) {}

bool ExportFile::open()
{
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder)) {
        reason_ = QStringLiteral("no se puede crear la carpeta ") + QDir::toNativeSeparators(folder);
        return false;
    }
    if (!file_.open(QIODevice::WriteOnly)) {
        reason_ = file_.errorString();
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
