#include "core/soundfiles.h"

#include "core/companycheck.h"
#include "core/tsqlitedatasource.h"
#include "platform/sqlitedatasource.h"
#include "platform/workdir.h"
#include "platform/writtenpages.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <mutex>

namespace lodrix {

namespace {

// A stamp is some tens of characters; anything longer is not a record.
constexpr qint64 kLongestRecord = 256;

std::mutex soundMutex;

// This run's answers for files whose record could not be written (a folder
// that takes no writes), by file and stamp.
QSet<QString>& unrecorded()
{
    static QSet<QString> files;
    return files;
}

QString key(const QString& fileName, const QString& stamp)
{
    return QFileInfo(fileName).absoluteFilePath() + u'\n' + stamp;
}

QString recorded(const QString& fileName)
{
    QFile record(soundRecordFile(fileName));
    if (!record.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(record.read(kLongestRecord)).trimmed();
}

// Written whole under another name and renamed, so that a reader on any
// workstation finds the old stamp or the new one, never a part.
bool record(const QString& fileName, const QString& stamp)
{
    if (recorded(fileName) == stamp)
        return true;
    const QString path = soundRecordFile(fileName);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    setPrivateFileMode(file.handle(), QFileInfo(path).absolutePath());
    file.write(stamp.toLatin1() + '\n');
    return file.commit();
}

bool knownStamp(const QString& fileName, const QString& stamp)
{
    if (stamp.isEmpty())
        return false;
    if (recorded(fileName) == stamp)
        return true;
    const std::lock_guard lock(soundMutex);
    return unrecorded().contains(key(fileName, stamp));
}

}  // namespace

QString soundRecordFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".comprobada");
}

bool knownSound(SqliteDataSource& connection)
{
    if (!connection.handle())
        return false;
    return knownStamp(connection.connectionText(), contentStamp(connection.handle()));
}

bool knownSound(const QString& fileName)
{
    const std::unique_ptr<SqliteDataSource> connection =
        openCheckConnection(fileName, databaseKey(), TSQLITEDATASOURCE::isEnciphered(fileName));
    return connection && knownSound(*connection);
}

void noteSound(const QString& fileName, const QString& stamp)
{
    if (stamp.isEmpty() || record(fileName, stamp))
        return;
    const std::lock_guard lock(soundMutex);
    unrecorded().insert(key(fileName, stamp));
}

void noteSound(SqliteDataSource& connection)
{
    if (connection.handle())
        noteSound(connection.connectionText(), contentStamp(connection.handle()));
}

}  // namespace lodrix
