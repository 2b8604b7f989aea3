#include "core/tsqlitedatasource.h"

#include "platform/sqldataset.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>

namespace lodrix {

namespace {

constexpr const char* kDefaultKey = "L0dr1xC0nt@2008!";

// Files connected in this process, with whether they are enciphered. Closing
// any descriptor of a file drops every POSIX lock the process holds on it,
// SQLite's included, so a connected file is never opened again to read its
// header: its state is taken from here.
struct OpenFile {
    int connections = 0;
    bool enciphered = false;
};

QHash<QString, OpenFile>& openFiles()
{
    static QHash<QString, OpenFile> files;
    return files;
}

QString canonical(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString path = info.canonicalFilePath();
    return path.isEmpty() ? info.absoluteFilePath() : path;
}

}  // namespace

QByteArray databaseKey()
{
    QSettings settings;
    const QByteArray key = settings.value(QStringLiteral("Config/ClaveBaseDatos"), QString::fromLatin1(kDefaultKey))
                               .toString()
                               .toLatin1();
    return key.size() == 16 ? key : QByteArray(kDefaultKey);
}

int databasePageCacheMB()
{
    QSettings settings;
    bool valid = false;
    const int mb = settings.value(QStringLiteral("Config/CacheBaseDatos")).toInt(&valid);
    return valid && mb > 0 ? mb : SqliteDataSource::kDefaultPageCacheMB;
}

TSQLITEDATASOURCE::TSQLITEDATASOURCE()
{
    setKey(databaseKey());
    setPageCacheMB(databasePageCacheMB());
}

bool TSQLITEDATASOURCE::isEnciphered(const QString& fileName)
{
    const auto open = openFiles().constFind(canonical(fileName));
    if (open != openFiles().constEnd())
        return open->enciphered;
    QFile file(fileName);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(15);
    return head != QByteArray(kPlainHeader);
}

bool TSQLITEDATASOURCE::isConnected(const QString& fileName)
{
    return openFiles().contains(canonical(fileName));
}

bool TSQLITEDATASOURCE::CONNECT(const QString& fileName)
{
    Disconnect();
    LENCRYPTED = isEnciphered(fileName);
    if (!Connect(fileName, LENCRYPTED))
        return false;
    registeredPath_ = canonical(fileName);
    OpenFile& entry = openFiles()[registeredPath_];
    ++entry.connections;
    entry.enciphered = LENCRYPTED;
    return true;
}

void TSQLITEDATASOURCE::Disconnect()
{
    SqliteDataSource::Disconnect();
    if (registeredPath_.isEmpty())
        return;
    auto it = openFiles().find(registeredPath_);
    if (it != openFiles().end() && --it->connections <= 0)
        openFiles().erase(it);
    registeredPath_.clear();
}

TSQLITEDATASOURCE::~TSQLITEDATASOURCE()
{
    Disconnect();
}

bool TSQLITEDATASOURCE::ENCRYPT()
{
    if (LENCRYPTED)
        return true;
    if (!Rekey(key()))
        return false;
    LENCRYPTED = true;
    openFiles()[registeredPath_].enciphered = true;
    return true;
}

std::unique_ptr<SqliteDataset> TSQLITEDATASOURCE::OPENTABLE(const QString& tableOrStatement, const ValueList& params)
{
    auto ds = Table(tableOrStatement, params);
    return ds->lOpen() ? std::move(ds) : nullptr;
}

std::unique_ptr<SqliteDataset> TSQLITEDATASOURCE::OPENQUERY(const QString& statement, const ValueList& params)
{
    auto ds = Query(statement, params);
    return ds->lOpen() ? std::move(ds) : nullptr;
}

}  // namespace lodrix
