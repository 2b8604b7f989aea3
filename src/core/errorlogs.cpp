/*
 * Places both logs in the working folder and writes them as Windows-1252 bytes readable by their
 * owner only. Appending adds to the end of the file, while rewriting replaces the whole file
 * through a QSaveFile, so a failed rewrite leaves the old file in place.
 */
#include "core/errorlogs.h"

#include "platform/codec.h"
#include "platform/workdir.h"

#include <QFile>
#include <QSaveFile>

namespace lodrix {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

}  // namespace

QString errorLogPath()
{
    return workingFile(QStringLiteral("Error.log"));
}

QString sqlErrorLogPath()
{
    return workingFile(QStringLiteral("ErrorSql.log"));
}

bool appendToErrorLog(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, kOwnerOnly))
        return false;
    file.setPermissions(kOwnerOnly);  // an older file may have been wider
    const QByteArray bytes = toWindows1252(text);
    // A short write reports false, even though part of the text may already be in the file.
    return file.write(bytes) == bytes.size();
}

bool rewriteErrorLog(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(kOwnerOnly);
    file.write(toWindows1252(text));
    // Nothing replaces the file until commit, which returns false when any write failed.
    return file.commit();
}

QByteArray readErrorLog(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace lodrix
