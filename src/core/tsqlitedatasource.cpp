#include "core/tsqlitedatasource.h"

#include "platform/sqldataset.h"
#include "platform/sqlitebytes.h"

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

// A rollback journal: its header, then records of a page number, the page
// as it was and a checksum.
constexpr char kJournalMagic[] = "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7";
// Enciphering writes page 1 first, so its record is among the first.
constexpr int kJournalRecordsLooked = 8;

quint32 bigEndian32(const QByteArray& bytes, qsizetype at)
{
    if (at + 4 > bytes.size())
        return 0;
    return get4(reinterpret_cast<const std::uint8_t*>(bytes.constData() + at));
}

// Whether a journal holds page 1 in the clear: the file beside it was plain
// when the interrupted transaction began. An enciphered file's journal
// never holds a plain page.
bool journalHoldsPlainFirstPage(const QString& journal)
{
    QFile file(journal);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(28);
    if (header.size() < 28 || !header.startsWith(QByteArray(kJournalMagic, 8)))
        return false;
    const quint32 sectorSize = bigEndian32(header, 20);
    const quint32 pageSize = bigEndian32(header, 24);
    if (sectorSize < 32 || sectorSize > 65536 || pageSize < 512 || pageSize > 65536)
        return false;
    const QByteArray plainHeader = QByteArray(TSQLITEDATASOURCE::kPlainHeader) + '\0';
    for (int i = 0; i < kJournalRecordsLooked; ++i) {
        if (!file.seek(qint64(sectorSize) + qint64(i) * (pageSize + 8)))
            return false;
        const QByteArray record = file.read(4 + plainHeader.size());
        if (record.size() < 4 + plainHeader.size())
            return false;
        if (bigEndian32(record, 0) == 1)
            return record.mid(4) == plainHeader;
    }
    return false;
}

QString canonical(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString path = info.canonicalFilePath();
    return path.isEmpty() ? info.absoluteFilePath() : path;
}

}  // namespace

namespace {

QString databaseKeySetting()
{
    return QSettings().value(QStringLiteral("Config/ClaveBaseDatos"), QString::fromLatin1(kDefaultKey)).toString();
}

}  // namespace

QByteArray databaseKey()
{
    return databaseKeySetting().toLatin1();
}

QString databaseKeyProblem()
{
    // A wrong setting never falls back to the built-in key: files would be
    // enciphered with a key the installation did not choose.
    if (databaseKeySetting().size() == 16)
        return {};
    return QStringLiteral("La clave de la base de datos (\"Config/ClaveBaseDatos\") debe tener exactamente 16 "
                          "caracteres.\r\nCorríjala para poder abrir las empresas cifradas.");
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
    // Opening a FIFO for reading waits for a writer for ever.
    if (!QFileInfo(fileName).isFile())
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
    // Only a regular file (or a new one) is a database: SQLite would wait
    // for ever reading a FIFO.
    if (const QFileInfo info(fileName); (info.exists() || info.isSymLink()) && !info.isFile())
        return false;
    LENCRYPTED = isEnciphered(fileName);
    if (LENCRYPTED && key().size() != 16)
        return false;
    // A half-enciphered file is mended by writing it: never when reading only.
    if (LENCRYPTED && !isConnected(fileName) && isHalfEnciphered(fileName))
        return !readOnly() && recoverHalfEnciphered(fileName);
    if (!Connect(fileName, LENCRYPTED))
        return false;
    registerConnection();
    return true;
}

void TSQLITEDATASOURCE::registerConnection()
{
    registeredPath_ = canonical(connectionText());
    OpenFile& entry = openFiles()[registeredPath_];
    ++entry.connections;
    entry.enciphered = LENCRYPTED;
}

// Opening without the key rolls the plain pages back; the file is then
// enciphered again, as it was being when the process died.
bool TSQLITEDATASOURCE::recoverHalfEnciphered(const QString& fileName)
{
    LENCRYPTED = false;
    if (!Connect(fileName, false))
        return false;
    registerConnection();
    if (!ENCRYPT()) {
        Disconnect();
        return false;
    }
    return true;
}

bool TSQLITEDATASOURCE::isHalfEnciphered(const QString& fileName)
{
    return journalHoldsPlainFirstPage(fileName + QStringLiteral("-journal"));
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
    if (key().size() != 16 || !Rekey(key()))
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
