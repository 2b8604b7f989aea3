#pragma once
// One column map per book table: the name of each column and how the typed
// value reads and writes it. Every statement on the table (SELECT, INSERT,
// UPDATE), the audit texts and the readers are built from it, so a column
// is named once.

#include "books/bookrecords.h"
#include "platform/error.h"
#include "platform/value.h"

#include <QStringList>

#include <functional>

namespace lodrix::books {

template <class Record>
struct BookColumn {
    QString name;
    std::function<Value(const Record&)> get;
    std::function<void(Record&, const Value&)> set;
    // Its name in the audit text of a deleted row; empty: that text leaves it out.
    QString deletionLabel = {};
};

template <class Record>
class ColumnMap {
public:
    // The statements' texts are made once: the imports write a row per line.
    ColumnMap(QString table, QList<BookColumn<Record>> columns) : table_(std::move(table)), columns_(std::move(columns))
    {
        for (const BookColumn<Record>& c : columns_) {
            names_ << c.name;
            if (!c.deletionLabel.isEmpty()) {
                deletionNames_ << c.name;
                deletionLabels_ << c.deletionLabel;
            }
        }
        list_ = names_.join(QLatin1Char(','));
        insert_ = QStringLiteral("INSERT INTO ") + table_ + QLatin1Char('(') + list_ + QStringLiteral(") VALUES(")
                  + QStringList(size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    }

    const QString& table() const { return table_; }
    const QList<BookColumn<Record>>& columns() const { return columns_; }
    int size() const { return int(columns_.size()); }

    // "A,B,C": the column list of a statement.
    const QString& list() const { return list_; }
    const QStringList& names() const { return names_; }
    // The column of that name (ignoring case), or nullptr.
    const BookColumn<Record>* column(const QString& name) const
    {
        for (const BookColumn<Record>& c : columns_)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }
    // The column of that name; a name the map lacks throws, naming it, so a
    // misspelt name fails where it is used instead of reading another column.
    const BookColumn<Record>& required(const QString& name) const
    {
        if (const BookColumn<Record>* c = column(name))
            return *c;
        throw missing(name);
    }
    // The map of the named columns only, in this map's order; throws naming
    // the first name the map lacks.
    ColumnMap chosen(const QStringList& names) const
    {
        for (const QString& name : names)
            required(name);
        QList<BookColumn<Record>> kept;
        for (const BookColumn<Record>& c : columns_)
            if (names.contains(c.name, Qt::CaseInsensitive))
                kept << c;
        return ColumnMap(table_, kept);
    }
    // "INSERT INTO T(A,B,C) VALUES(?,?,?)", in the order of values().
    const QString& insertStatement() const { return insert_; }
    // "SELECT rowid,A,B,C FROM T WHERE " + condition, for read().
    QString selectStatement(const QString& condition) const
    {
        return QStringLiteral("SELECT rowid,") + list() + QStringLiteral(" FROM ") + table_ + QStringLiteral(" WHERE ")
               + condition;
    }
    ValueList values(const Record& record) const
    {
        ValueList values;
        values.reserve(columns_.size());
        for (const BookColumn<Record>& c : columns_)
            values << c.get(record);
        return values;
    }
    // Takes the columns of a row read with list(), from `first` on; a NULL
    // column reads as the empty value of its type.
    void read(Record& record, const Row& row, int first = 0) const
    {
        for (int i = 0; i < size(); ++i)
            columns_.at(i).set(record, row.value(first + i));
    }
    // The columns a deleted row's audit text lists, in the map's order, and
    // the names it gives them there.
    const QStringList& deletionNames() const { return deletionNames_; }
    const QStringList& deletionLabels() const { return deletionLabels_; }
    // The place of the column of that name among deletionNames(); throws
    // naming a name the list lacks.
    int deletionIndexOf(const QString& name) const
    {
        const qsizetype i = deletionNames_.indexOf(name);
        if (i < 0)
            throw missing(name);
        return int(i);
    }

private:
    Error missing(const QString& name) const
    {
        return Error(table_.toUpper(), QStringLiteral("Campo inexistente: ") + table_ + QLatin1Char('.') + name);
    }

    QString table_;
    QStringList names_;
    QStringList deletionNames_;
    QStringList deletionLabels_;
    QString list_;
    QString insert_;
    QList<BookColumn<Record>> columns_;

    // For the readers that join other tables (the returns, the VAT books listing).
public:
    // "T.A,T.B,T.C": list() with each column under its table's name.
    QString qualifiedList() const
    {
        QStringList names;
        for (const BookColumn<Record>& c : columns_)
            names << table_ + QLatin1Char('.') + c.name;
        return names.join(QLatin1Char(','));
    }
    // The place of the column of that name in list(), from 0; throws naming
    // a name the map lacks.
    int indexOf(const QString& name) const
    {
        for (int i = 0; i < size(); ++i)
            if (columns_.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        throw missing(name);
    }
};

// Diario without Fecha and Asiento, which the entry gives.
const ColumnMap<Line>& lineColumns();
// LibroIva without FechaOper and CSV.
const ColumnMap<Invoice>& invoiceColumns();
// PagosIva without the invoice's key and Linea, which the invoice gives.
const ColumnMap<Payment>& paymentColumns();
const ColumnMap<Bill>& billColumns();

}  // namespace lodrix::books
