#include "platform/workdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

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

unsigned privateFileMode(const QString& folder)
{
    struct stat info {};
    const bool shared = ::stat(QFile::encodeName(folder).constData(), &info) == 0 && (info.st_mode & S_ISGID)
                        && (info.st_mode & S_IWGRP);
    return shared ? 0660 : 0600;
}

bool setPrivateFileMode(const QString& path, QString* why)
{
    if (::chmod(QFile::encodeName(path).constData(), privateFileMode(QFileInfo(path).absolutePath())) == 0)
        return true;
    if (why)
        *why = fileErrorText(errno);
    return false;
}

QString fileErrorText(int error)
{
    switch (error) {
    case EROFS:
    case EACCES:
    case EPERM:
        return QStringLiteral("la carpeta es de solo lectura o no tiene permiso para escribir en ella");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("el disco está lleno");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("la carpeta no existe");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

}  // namespace lodrix
