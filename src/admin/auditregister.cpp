#include "admin/auditregister.h"

#include "platform/sqlitedatasource.h"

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
