/*
 * A RecordFields holds a table's columns, minus the left-out ones, each with a name, a three-way
 * kind and a default value. A FieldRecord stores one Value per field by position. TIva and TEfecto
 * each share a single static field table. The conversion functions move values between these
 * records and the books' typed values through a column map whose positions are resolved once per
 * record type. The row id travels both ways, and for invoices the payments do too.
 */
#include "journal/records.h"

#include "core/schema.h"
#include "journal/books/bookcolumns.h"
#include "platform/clock.h"
#include "platform/error.h"

namespace lodrix {

namespace {

// A new record's value: texts empty (the book or bill kind a blank), amounts
// 0, dates empty except the document date, which is today.
Value newRecordDefault(const ColumnDef& column)
{
    // Tipo is checked before the kind, so it gets a single blank whatever its declared kind.
    if (column.name == QLatin1String("Tipo"))
        return Value(QStringLiteral(" "));
    switch (column.kind) {
    case 'N':
    case 'I':
        return Value(0);
    case 'D':
        return column.name == QLatin1String("Fecha") ? Value(currentDate()) : Value(QDate());
    default:
        return Value(QString());
    }
}

}  // namespace

RecordFields::RecordFields(const QString& table, const QStringList& leftOut) : table_(table)
{
    for (const ColumnDef& column : companyTable(table).columns) {
        if (leftOut.contains(column.name, Qt::CaseInsensitive))
            continue;
        const char kind = column.kind == 'D' ? 'D' : (column.kind == 'N' || column.kind == 'I') ? 'N' : 'C';
        // Both maps take the index the field is about to get, so lookups match the order of
        // fields_.
        positions_.insert(column.name.toLower(), int(fields_.size()));
        declared_.insert(column.name, int(fields_.size()));
        fields_.append({column.name, kind, newRecordDefault(column)});
    }
}

// Another casing falls back to the lower-case map, and an unknown name gives -1.
int RecordFields::position(const QString& name) const
{
    // Most callers spell the column as declared: no lower-case copy then.
    if (const auto it = declared_.constFind(name); it != declared_.constEnd())
        return *it;
    return positions_.value(name.toLower(), -1);
}

QString RecordFields::columnList() const
{
    QStringList names;
    for (const RecordField& f : fields_)
        names << f.name;
    return names.join(QLatin1Char(','));
}

FieldRecord::FieldRecord(const RecordFields& fields) : fields_(&fields)
{
    for (const RecordField& f : fields.list())
        values_.append(f.defaultValue);
}

// An unknown name reads as a null Value, whereas set throws for it.
Value FieldRecord::get(const QString& name) const
{
    const int i = fields_->position(name);
    return i < 0 ? Value() : values_.at(i);
}

void FieldRecord::set(const QString& name, const Value& value)
{
    const int i = fields_->position(name);
    if (i < 0)
        throw Error(QStringLiteral("JOURNAL"), QStringLiteral("Campo inexistente: ") + fields_->table()
                                                   + QStringLiteral(".") + name);
    values_[i] = value;
}

// Takes as many consecutive columns as the record has fields, so the row must have been selected
// in columnList order.
void FieldRecord::setValues(const Row& row, int first)
{
    for (int i = 0; i < values_.size(); ++i) {
        const Value v = row.value(first + i);
        // A NULL column reads as the field's empty value, so comparing a
        // loaded record with one written back sees no change.
        values_[i] = v.isNil() ? (fields_->list().at(i).kind == 'D' ? Value(QDate())
                                  : fields_->list().at(i).kind == 'N' ? Value(0)
                                                                       : Value(QString()))
                               : v;
    }
}

// Records are equal only when they point at the same field table, with the same row id and every
// value equal.
bool FieldRecord::operator==(const FieldRecord& other) const
{
    return fields_ == other.fields_ && RowId == other.RowId && values_ == other.values_;
}

TIva::TIva() : FieldRecord(fieldTable()) {}

const RecordFields& TIva::fieldTable()
{
    // FechaOper and CSV are left out, so get returns null for them and set throws.
    static const RecordFields fields(QStringLiteral("LibroIva"), {QStringLiteral("FechaOper"), QStringLiteral("CSV")});
    return fields;
}

TEfecto::TEfecto() : FieldRecord(fieldTable()) {}

const RecordFields& TEfecto::fieldTable()
{
    static const RecordFields fields(QStringLiteral("Cartera"), {});
    return fields;
}

namespace {

// Where each column of the map sits in the record's fields: looked up once,
// as the imports convert every invoice they post.
template <class Record>
const QList<int>& positionsOf(const books::ColumnMap<Record>& map, const RecordFields& fields)
{
    // The static exists once per Record type, so the first call's map and fields fix the positions
    // for every later call. If the initializer throws on a missing column, the next call tries
    // again.
    static const QList<int> positions = [&] {
        QList<int> found;
        for (const books::BookColumn<Record>& c : map.columns()) {
            const int i = fields.position(c.name);
            if (i < 0)
                throw Error(QStringLiteral("JOURNAL"), QStringLiteral("Campo inexistente: ") + fields.table()
                                                           + QStringLiteral(".") + c.name);
            found << i;
        }
        return found;
    }();
    return positions;
}

template <class Record>
Record typed(const books::ColumnMap<Record>& map, const FieldRecord& fields)
{
    const QList<int>& positions = positionsOf(map, fields.fields());
    Record record;
    for (int k = 0; k < map.size(); ++k)
        map.columns().at(k).set(record, fields.values().at(positions.at(k)));
    record.rowId = fields.RowId;
    return record;
}

// Only mapped columns are written; other fields keep their values.
template <class Record>
void untyped(const books::ColumnMap<Record>& map, const Record& record, FieldRecord& fields)
{
    const QList<int>& positions = positionsOf(map, fields.fields());
    for (int k = 0; k < map.size(); ++k)
        fields.setAt(positions.at(k), map.columns().at(k).get(record));
    fields.RowId = record.rowId;
}

}  // namespace

books::Invoice toInvoice(const TIva& record)
{
    // Payments are not table columns, so they travel separately in aPagos.
    books::Invoice invoice = typed(books::invoiceColumns(), record);
    invoice.payments = record.aPagos;
    return invoice;
}

void takeInvoice(TIva& record, const books::Invoice& invoice)
{
    untyped(books::invoiceColumns(), invoice, record);
    record.aPagos = invoice.payments;
}

books::Bill toBill(const TEfecto& record)
{
    return typed(books::billColumns(), record);
}

void takeBill(TEfecto& record, const books::Bill& bill)
{
    untyped(books::billColumns(), bill, record);
}

}  // namespace lodrix
