#pragma once
// The invoice (TIva) and bill (TEfecto) records that travel between the
// journal and the invoice and bill forms without touching the database. Each
// holds one value per column of its table, described by one field table, so
// loading, writing and comparing are loops over that table.

#include "journal/books/bookrecords.h"
#include "platform/amount.h"
#include "platform/value.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace lodrix {

class SqliteDataSource;
class TEMPRESA;

struct RecordField {
    QString name;
    char kind = 'C';  // C text, N number, D date
    Value defaultValue;
};

// The fields of one record class, in the order of its table's columns.
class RecordFields {
public:
    RecordFields(const QString& table, const QStringList& leftOut);
    const QString& table() const { return table_; }
    const QList<RecordField>& list() const { return fields_; }
    int size() const { return int(fields_.size()); }
    // 0-based position, -1 when the record has no such field (ignoring case).
    int position(const QString& name) const;
    // "A,B,C": the column list of a statement.
    QString columnList() const;

private:
    QString table_;
    QList<RecordField> fields_;
    QHash<QString, int> positions_;
};

class FieldRecord {
public:
    explicit FieldRecord(const RecordFields& fields);

    const RecordFields& fields() const { return *fields_; }
    Value get(const QString& name) const;
    void set(const QString& name, const Value& value);
    QString text(const QString& name) const { return get(name).toText(); }
    Amount amount(const QString& name) const { return Amount::fromValue(get(name)); }
    QDate date(const QString& name) const { return get(name).toDate(); }
    const QList<Value>& values() const { return values_; }
    // Takes the values of a row read with fields().columnList(), from `first` on.
    void setValues(const Row& row, int first = 0);
    // Reads the row of fields().table() that points at the journal line;
    // false, the record unchanged, when there is none.
    bool loadFromJournalLine(SqliteDataSource& db, const QDate& fAsiento, const QString& asiento,
                             const QString& apunte);
    // Reads the row with that row id; false, the record unchanged, when gone.
    bool loadRow(SqliteDataSource& db, qint64 rowId);

    qint64 RowId = 0;  // 0: not stored yet

    bool operator==(const FieldRecord& other) const;

private:
    // The condition is code's own text; its values are bound.
    bool loadWhere(SqliteDataSource& db, const QString& condition, const ValueList& params);

    const RecordFields* fields_;
    QList<Value> values_;
};

using PagoIva = books::Payment;

class TIva : public FieldRecord {
public:
    TIva();
    static const RecordFields& fieldTable();

    QString Tipo() const { return text(QStringLiteral("Tipo")); }
    QDate Fecha() const { return date(QStringLiteral("Fecha")); }
    QString NumDoc() const { return text(QStringLiteral("NumDoc")); }
    QString Registro() const { return text(QStringLiteral("Registro")); }
    bool isReceived() const { return Tipo().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0; }
    // Regime key "07" or operation key "Z", "1".."8".
    bool isCashBasis() const;

    // Fills the record from the invoice that points at the journal line;
    // keeps the defaults (RowId 0) when there is none.
    TIva& LoadFromAsiento(TEMPRESA& company, const QDate& fAsiento, const QString& asiento, const QString& apunte);
    // The payments stored for the record's key, in Linea order.
    void loadPagos(SqliteDataSource& db);

    QList<PagoIva> aPagos;

    bool operator==(const TIva& other) const
    {
        return FieldRecord::operator==(other) && aPagos == other.aPagos;
    }
};

class TEfecto : public FieldRecord {
public:
    TEfecto();
    static const RecordFields& fieldTable();

    QString Tipo() const { return text(QStringLiteral("Tipo")); }
    QDate Fecha() const { return date(QStringLiteral("Fecha")); }
    QString NumDoc() const { return text(QStringLiteral("NumDoc")); }
    QString NEfecto() const { return text(QStringLiteral("NEfecto")); }

    // Fills the record from the bill that points at the journal line; false,
    // the defaults kept (RowId 0), when there is none.
    bool LoadFromAsiento(TEMPRESA& company, const QDate& fAsiento, const QString& asiento, const QString& apunte);
};

// The typed values of the books for the records above, and back (the
// records take every column the value holds, its row id and payments).
books::Invoice toInvoice(const TIva& record);
void takeInvoice(TIva& record, const books::Invoice& invoice);
books::Bill toBill(const TEfecto& record);
void takeBill(TEfecto& record, const books::Bill& bill);

}  // namespace lodrix
