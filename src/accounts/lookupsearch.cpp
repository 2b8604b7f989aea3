/*
 * Drives a lookup over one table. probe runs the select list against RowId=0 to learn the real
 * column names, and sizes each column from the company schema. search then runs a prefix LIKE on
 * cOrder with the typed text bound as a parameter. cOrder must be set before search, which splices
 * it in without checking; probe adds ORDER BY only when cOrder is set.
 */
#include "accounts/lookupsearch.h"

#include "core/schema.h"
#include "platform/error.h"
#include "platform/sqldataset.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

namespace {

constexpr int kUnknownLength = 10;

// Width and alignment come from the company schema; a column the schema
// does not know is shown as a text of ten characters.
LookupColumn describe(const QString& table, const QString& field, const QString& title)
{
    const ColumnDef* def = nullptr;
    // If several schema tables match the name without regard to case, the last one wins. def stays
    // null when no table matches.
    for (const TableDef& t : companyTables())
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            def = t.column(field);
    const int length = def ? def->length : kUnknownLength;
    const bool number = def && (def->kind == 'N' || def->kind == 'I');
    // Width is 10 plus 7 per character: a 6-character column gives 52, and an unknown column gives
    // 80.
    return {field, title, 10 + length * 7, number};
}

}  // namespace

LookupSearch::LookupSearch(SqliteDataSource& db, QString table, QString where)
    : db_(db), table_(std::move(table)), where_(std::move(where))
{
}

void LookupSearch::probe(const QStringList& columns, const QStringList& titles)
{
    const QString list = columns.isEmpty() ? QStringLiteral("*") : columns.join(u',');
    // A RowId of 0 normally selects no row, so the statement serves only to learn the columns. An
    // unknown table or column makes it fail here.
    QString sql = QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ") + table_ + QStringLiteral(" WHERE RowId=0");
    if (!cOrder.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + cOrder;
    Statement probe(db_, sql, {});
    columns_.clear();
    for (int i = 0; i < probe.columnCount(); ++i) {
        const QString field = probe.columnName(i);
        // The title falls back from the given title, to the requested expression, to the name
        // SQLite reports. For example, columns {"Codigo","upper(Titulo)"} with titles {"Código"}
        // give "Código" and "upper(Titulo)".
        const QString title = titles.value(i, columns.value(i, field));
        columns_ << describe(table_, field, title);
    }
}

QString LookupSearch::cFields() const
{
    QStringList names;
    for (const LookupColumn& c : columns_)
        names << c.field;
    return names.join(u',');
}

qint64 tableRowCount(SqliteDataSource& db, const QString& table)
{
    // count() with no argument counts all rows.
    return db.QueryValue(QStringLiteral("SELECT Count() FROM ") + table).toInt();
}

Value fieldWhere(SqliteDataSource& db, const QString& table, const QString& field, const QString& byField,
                 const Value& value)
{
    return db.QueryValue(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ")
                             + byField + QStringLiteral("=?"),
                         {}, {value});
}

QString LookupSearch::searchStatement() const
{
    QString sql = QStringLiteral("SELECT ") + cFields() + QStringLiteral(" FROM ") + table_ + QStringLiteral(" WHERE ");
    if (!where_.isEmpty())
        sql += where_ + QStringLiteral(" AND ");
    // Both sides are upper-cased so the match ignores case. The program's where_ is joined in
    // front with AND.
    return sql + QStringLiteral("upper(") + cOrder + QStringLiteral(") LIKE upper(?) ESCAPE '\\' ORDER BY ") + cOrder;
}

std::unique_ptr<SqliteDataset> LookupSearch::search(const QString& text) const
{
    auto rows = std::make_unique<SqliteDataset>(db_, searchStatement(), ValueList{Value(prefixPattern(text))});
    rows->Open();
    return rows;
}

QString LookupSearch::prefixPattern(const QString& text)
{
    return likeLiteral(text) + u'%';
}

}  // namespace lodrix
