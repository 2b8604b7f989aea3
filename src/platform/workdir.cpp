#include "platform/workdir.h"

#include <QDir>
#include <QStandardPaths>

namespace lodrix {

QString workingFolder()
{
    QString dir = qEnvironmentVariable("LODRIX_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

QString workingFile(const QString& name)
{
    return QDir(workingFolder()).filePath(name);
}

}  // namespace lodrix
