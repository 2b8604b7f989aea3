#include "admin/auditregister.h"

#include "platform/sqlitedatasource.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace lodrix {

namespace {

const QStringList kOperationTexts = {QString(), QStringLiteral("Alta de registro"),
                                     QStringLiteral("Modificación de registro"),
                                     QStringLiteral("Borrado de registro")};
const QStringList kOperationImages = {QString(), QStringLiteral("Add"), QStringLiteral("XA_BMP_EDIT"),
                                      QStringLiteral("XA_BMP_DELETE")};

// The rowid breaks ties between equal time stamps, so the order is the same
// at every opening.
const QString kOrderSql = QStringLiteral("SELECT rowid FROM RegistroDatos ORDER BY Fecha, rowid");
const QString kCellsSql = QStringLiteral(
    "SELECT rowid,Fecha,Usuario,Dispositivo,Origen,CASE WHEN Op='New' THEN 1 WHEN Op='Upd' THEN 2 "
    "WHEN Op='Del' THEN 3 ELSE 0 END,Tabla,Registro FROM RegistroDatos WHERE rowid IN (%1)");

// The order scan reads every row of the table once: a small page cache
// keeps it from filling the connection's cache (and the memory) with the
// whole register. The connection's own size comes back afterwards.
class SmallPageCache {
public:
    explicit SmallPageCache(SqliteDataSource& db)
        : db_(db), previous_(db.QueryValue(QStringLiteral("PRAGMA cache_size")).toInt())
    {
        db_.Execute(QStringLiteral("PRAGMA cache_size = -4096"));
    }
    ~SmallPageCache()
    {
        try {
            db_.Execute(QStringLiteral("PRAGMA cache_size = ") + QString::number(previous_));
        } catch (...) {
            // A cache size that cannot be set back only costs speed.
        }
    }
    SmallPageCache(const SmallPageCache&) = delete;
    SmallPageCache& operator=(const SmallPageCache&) = delete;

private:
    SqliteDataSource& db_;
    qint64 previous_;
};

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// A time stamp "yyyy-mm-dd hh:mm:ss", with or without ".zzz", as a number
// that sorts exactly as the text does; none for any other text, which the
// database then sorts itself.
std::optional<qint64> stampKey(const unsigned char* text, int size)
{
    if (!text || (size != 19 && size != 23))
        return std::nullopt;
    static const char pattern[] = "9999-99-99 99:99:99.999";
    qint64 seconds = 0;
    qint64 ms = 0;
    for (int i = 0; i < size; ++i) {
        if (pattern[i] != '9') {
            if (text[i] != static_cast<unsigned char>(pattern[i]))
                return std::nullopt;
            continue;
        }
        if (!isDigit(text[i]))
            return std::nullopt;
        if (i < 19)
            seconds = seconds * 10 + (text[i] - '0');
        else
            ms = ms * 10 + (text[i] - '0');
    }
    // A stamp without milliseconds sorts before every stamp with them.
    return seconds * 1001 + (size == 23 ? ms + 1 : 0);
}

QString placeholders(int count)
{
    QString marks;
    marks.reserve(count * 2);
    for (int i = 0; i < count; ++i)
        marks += i ? QStringLiteral(",?") : QStringLiteral("?");
    return marks;
}

Row emptyRow()
{
    Row r;
    for (int i = 0; i < kAuditCellCount; ++i)
        r << (i == kAuditOp ? Value(0) : Value(QString()));
    return r;
}

}  // namespace

QString auditOperationText(int op)
{
    return kOperationTexts.value(op);
}

QString auditOperationImage(int op)
{
    return kOperationImages.value(op);
}

QString auditTimeShown(const QString& stamp)
{
    return stamp.left(19);
}

AuditRegister::AuditRegister(SqliteDataSource& db) : db_(db)
{
    SmallPageCache smallCache(db_);
    if (!readOrderFromStamps())
        readOrderFromDatabase();
}

bool AuditRegister::readOrderFromStamps()
{
    std::vector<std::pair<qint64, qint64>> keys;  // stamp key, rowid
    bool inOrder = true;
    {
        Statement scan(db_, QStringLiteral("SELECT rowid, Fecha FROM RegistroDatos"), {});
        while (scan.step()) {
            sqlite3_stmt* row = scan.handle();
            if (sqlite3_column_type(row, 1) != SQLITE_TEXT)
                return false;
            const auto key = stampKey(sqlite3_column_text(row, 1), sqlite3_column_bytes(row, 1));
            if (!key)
                return false;
            const std::pair<qint64, qint64> entry{*key, sqlite3_column_int64(row, 0)};
            if (!keys.empty() && entry < keys.back())
                inOrder = false;
            keys.push_back(entry);
        }
    }
    // A register is written as time goes by: usually it is in order already.
    if (!inOrder)
        std::sort(keys.begin(), keys.end());
    order_.reserve(qsizetype(keys.size()));
    for (const auto& entry : keys)
        order_.append(entry.second);
    return true;
}

void AuditRegister::readOrderFromDatabase()
{
    order_.clear();
    Statement order(db_, kOrderSql, {});
    while (order.step())
        order_.append(order.value(0).toInt());
}

const Row& AuditRegister::row(int index)
{
    static const Row none = emptyRow();
    if (index < 0 || index >= size())
        return none;
    const QList<Row>& rows = block(index / kBlockRows);
    return rows[index % kBlockRows];
}

const QList<Row>& AuditRegister::block(int number)
{
    recent_.removeOne(number);
    recent_.append(number);
    auto found = blocks_.find(number);
    if (found != blocks_.end())
        return *found;
    while (recent_.size() > kBlocksKept)
        blocks_.remove(recent_.takeFirst());

    const int first = number * kBlockRows;
    const int count = std::min(kBlockRows, size() - first);
    ValueList ids;
    QHash<qint64, int> position;
    for (int i = 0; i < count; ++i) {
        ids << Value(order_[first + i]);
        position.insert(order_[first + i], i);
    }
    QList<Row> rows(count, emptyRow());
    Statement cells(db_, kCellsSql.arg(placeholders(count)), ids);
    while (cells.step()) {
        Row r = cells.row();
        const int at = position.value(r.takeFirst().toInt(), -1);
        if (at >= 0)
            rows[at] = r;
    }
    return *blocks_.insert(number, rows);
}

QString AuditRegister::info(int index) const
{
    if (index < 0 || index >= size())
        return {};
    return db_.QueryValue(QStringLiteral("SELECT Info FROM RegistroDatos WHERE rowid=?"), Value(QString()),
                          {Value(order_[index])})
        .toText();
}

}  // namespace lodrix
