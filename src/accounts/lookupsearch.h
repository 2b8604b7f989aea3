#pragma once
// What the lookup dialog asks of its table, without the dialog: the fields
// of its select list, the number of rows and the search by the beginning of
// the order column. The search text is always a bound parameter.

#include "platform/value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace lodrix {

class SqliteDataSource;
class SqliteDataset;

struct LookupColumn {
    QString field;
    QString title;
    int width = 0;        // for scale 100
    bool number = false;  // aligned right
};

class LookupSearch {
public:
    // `where` is an extra condition written by the program, never by the user.
    LookupSearch(SqliteDataSource& db, QString table, QString where = {});

    const QString& table() const { return table_; }

    // Learns the fields of the columns (every field of the table when there
    // are none); titles default to the column expressions. Throws Error
    // when the table or a column does not exist.
    void probe(const QStringList& columns, const QStringList& titles = {});
    const QList<LookupColumn>& columns() const { return columns_; }
    // The select list in use: the probed fields joined with ",".
    QString cFields() const;

    // The field the list is ordered and searched by.
    QString cOrder;

    // The rows whose order field begins with the text, without regard to
    // case (Spanish letters included), in that order. Throws Error.
    std::unique_ptr<SqliteDataset> search(const QString& text) const;
    QString searchStatement() const;

    // A LIKE pattern that matches texts beginning with `text` taken
    // literally ("\" escapes "%", "_" and itself).
    static QString prefixPattern(const QString& text);

private:
    SqliteDataSource& db_;
    QString table_;
    QString where_;
    QList<LookupColumn> columns_;
};

// Every row of a table.
qint64 tableRowCount(SqliteDataSource& db, const QString& table);
// One field of the first row whose other field has that value (nil when
// there is none): the code of a text, or the text of a code.
Value fieldWhere(SqliteDataSource& db, const QString& table, const QString& field, const QString& byField,
                 const Value& value);

}  // namespace lodrix
