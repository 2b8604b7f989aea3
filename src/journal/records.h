#pragma once
// The invoice (TIva) and bill (TEfecto) records by column name, as the
// imports and the year-end still hold them; the journal holds books::Invoice
// and books::Bill. Each holds one value per column of its table, described by
// one field table.

#include "journal/books/bookrecords.h"
#include "platform/amount.h"
#include "platform/value.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace lodrix {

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
    QHash<QString, int> positions_;  // by the lower-case name
    QHash<QString, int> declared_;   // by the name as declared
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
    // By 0-based position in fields().
    void setAt(int position, const Value& value) { values_[position] = value; }
    // Takes the values of a row read with fields().columnList(), from `first` on.
    void setValues(const Row& row, int first = 0);

    qint64 RowId = 0;  // 0: not stored yet

    bool operator==(const FieldRecord& other) const;

private:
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
};

// The typed values of the books for the records above, and back (the
// records take every column the value holds, its row id and payments).
books::Invoice toInvoice(const TIva& record);
void takeInvoice(TIva& record, const books::Invoice& invoice);
books::Bill toBill(const TEfecto& record);
void takeBill(TEfecto& record, const books::Bill& bill);

}  // namespace lodrix
