/*
 * Finds the working folder and makes files in it whose mode does not depend on the process's
 * umask: owner-only, or owner and group in a group-shared folder. createPrivateFile and both forms
 * of setPrivateFileMode take their mode from privateFileMode of the folder, and report failures
 * through fileErrorText.
 */
#include "platform/workdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lodrix {

QString workingFolder()
{
    QString dir = qEnvironmentVariable("LODRIX_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Made on every call, so callers can write into it at once; a failure to make it is not
    // reported here.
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
    // Both bits are needed. The mode is 0660 when the folder is set-group-ID and group-writable,
    // and 0600 otherwise, including when the folder cannot be read.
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

bool setPrivateFileMode(int fd, const QString& folder, QString* why)
{
    // Here folder names the folder itself, not a file in it, so its own absolute path is used.
    if (::fchmod(fd, privateFileMode(QFileInfo(folder).absoluteFilePath())) == 0)
        return true;
    if (why)
        *why = fileErrorText(errno);
    return false;
}

bool createPrivateFile(const QString& path, QString* why)
{
    // Opened with mode 0600, so a new file is never wider than owner-only. An existing file is
    // emptied and keeps its old mode until the fchmod below.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (why)
            *why = fileErrorText(errno);
        return false;
    }
    const bool set = setPrivateFileMode(fd, QFileInfo(path).absolutePath(), why);
    ::close(fd);
    return set;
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
        // Other codes keep the system's own message, decoded from the locale's encoding.
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

}  // namespace lodrix
