/*
 * Keeps a form's tables by alias in insertion order and implements two kinds of table: rows held
 * in memory and the rows of a SQLite statement. Both find a field by its full name or by the part
 * after its last dot, ignoring case, and answer 1-based positions. Reading before opening, past
 * the end or at an unknown position gives nil. The SQL table runs its statement afresh on each
 * Open and reads its field list at that point.
 */
#include "printforms/tablas.h"

#include "platform/sqlitedatasource.h"

namespace lodrix {

// --- the tables of a form ----------------------------------------------------

void QVImpresoTablas::openAll() const
{
    for (const auto& [alias, table] : entries_)
        if (table && !table->lOpen())
            table->Open();
}

void QVImpresoTablas::closeAll() const
{
    for (const auto& [alias, table] : entries_) {
        if (table && table->lOpen()) {
            try {
                table->Close();
            } catch (...) {  // a table that fails to close must not stop the others
            }
        }
    }
}

void QVImpresoTablas::insert(const QString& alias, std::shared_ptr<QVImpresoTabla> table)
{
    // Each alias is kept once, and a replaced table keeps its original place in the order.
    for (Entry& entry : entries_) {
        if (entry.first == alias) {
            entry.second = std::move(table);
            return;
        }
    }
    entries_.append({alias, std::move(table)});
}

QVImpresoTabla* QVImpresoTablas::value(const QString& alias) const
{
    for (const Entry& entry : entries_)
        if (entry.first == alias)
            return entry.second.get();
    return nullptr;
}

namespace {

int fieldPosition(const QList<QVImpresoCampo>& fields, const QString& name)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString& full = fields[i].cFullname;
        // With no dot, lastIndexOf answers -1, so the short name is the whole name. Example:
        // "clientes.nombre" matches "NOMBRE" as well as "Clientes.Nombre", and the first matching
        // field wins.
        const QStringView shortName = QStringView(full).mid(full.lastIndexOf(u'.') + 1);
        if (full.compare(name, Qt::CaseInsensitive) == 0 || shortName.compare(name, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    }
    return 0;
}

QString typeLetter(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Number: return QStringLiteral("N");
    case Value::Type::Date: return QStringLiteral("D");
    case Value::Type::Logical: return QStringLiteral("L");
    default: return QStringLiteral("C");
    }
}

// The fields of an open query, typed by its first row.
QList<QVImpresoCampo> fieldsOf(const SqliteDataset& dataset)
{
    QList<QVImpresoCampo> fields;
    const QString prefix = dataset.TableName().isEmpty() ? QString() : dataset.TableName() + u'.';
    for (int i = 0; i < dataset.FieldNames().size(); ++i) {
        // With no rows the sample is nil, so every field of an empty result is typed C.
        const Value sample = dataset.RecCount() > 0 ? dataset.rowAt(0).value(i) : Value();
        fields.append({prefix + dataset.FieldNames()[i], typeLetter(sample), 0, 0});
    }
    return fields;
}

}  // namespace

// --- rows in memory ----------------------------------------------------------

QVImpresoTablaMemoria::QVImpresoTablaMemoria(QList<QVImpresoCampo> fields, QList<Row> rows)
    : fields_(std::move(fields)), rows_(std::move(rows))
{
}

void QVImpresoTablaMemoria::Open()
{
    open_ = true;
    // Reopening rewinds to the first row.
    current_ = 0;
}

void QVImpresoTablaMemoria::Skip()
{
    if (!Eof())
        ++current_;
}

int QVImpresoTablaMemoria::FieldPos(const QString& name) const { return fieldPosition(fields_, name); }

Value QVImpresoTablaMemoria::FieldGet(int position) const
{
    // A row shorter than the field list answers nil for its missing positions.
    if (Eof() || position < 1 || position > rows_[current_].size())
        return {};
    return rows_[current_][position - 1];
}

// --- a query -------------------------------------------------------------------

QVImpresoTablaSql::QVImpresoTablaSql(SqliteDataSource& source, QString statement, ValueList params)
    : source_(source), statement_(std::move(statement)), params_(std::move(params))
{
}

void QVImpresoTablaSql::Open()
{
    // Cleared first, so a throw while running the statement leaves no fields from an earlier run.
    // emplace replaces any earlier dataset.
    fields_.clear();
    dataset_.emplace(source_, statement_, params_);
    dataset_->Open();
    // Read once here: every field a band prints is looked up in them.
    fields_ = fieldsOf(*dataset_);
}

void QVImpresoTablaSql::Close()
{
    if (dataset_)
        dataset_->Close();
}

void QVImpresoTablaSql::End()
{
    // Unlike Close, this drops the dataset and its fields, so lOpen stays false until the next
    // Open.
    dataset_.reset();
    fields_.clear();
}

void QVImpresoTablaSql::Skip()
{
    if (!Eof())
        dataset_->Skip();
}

int QVImpresoTablaSql::FieldPos(const QString& name) const { return fieldPosition(fields_, name); }

Value QVImpresoTablaSql::FieldGet(int position) const
{
    if (Eof() || position < 1 || position > dataset_->FieldNames().size())
        return {};
    return dataset_->FieldGet(position - 1);
}

}  // namespace lodrix
