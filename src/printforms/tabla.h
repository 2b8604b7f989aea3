#pragma once
// A data source of a print form's bands, known to the form by an alias.
// Positions of fields are 1-based; 0 means the table has no such field.

#include "platform/value.h"

#include <QList>
#include <QString>
#include <memory>
#include <utility>

namespace lodrix {

struct QVImpresoCampo {
    QString cFullname;
    QString cType;
    int nLen = 0;
    int nDec = 0;
};

class QVImpresoTabla {
public:
    virtual ~QVImpresoTabla() = default;
    virtual bool lOpen() const = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    // Closes the table and releases what it holds.
    virtual void End() { Close(); }
    virtual void Skip() = 0;
    virtual bool Eof() const = 0;
    virtual int FieldPos(const QString& name) const = 0;
    // Nil for a null value.
    virtual Value FieldGet(int position) const = 0;
    virtual QList<QVImpresoCampo> aFields() const = 0;
};

// The tables of a form by alias, in the order they were added: a full
// field name is looked up in the first table that has it.
class QVImpresoTablas {
public:
    using Entry = std::pair<QString, std::shared_ptr<QVImpresoTabla>>;

    // A table under an alias already known takes its place.
    void insert(const QString& alias, std::shared_ptr<QVImpresoTabla> table);
    QVImpresoTabla* value(const QString& alias) const;
    bool contains(const QString& alias) const { return value(alias) != nullptr; }
    bool isEmpty() const { return entries_.isEmpty(); }
    qsizetype size() const { return entries_.size(); }
    void clear() { entries_.clear(); }
    // Opens every table that is not open.
    void openAll() const;
    // Closes every open table; one that fails to close does not stop the
    // others.
    void closeAll() const;
    QList<Entry>::const_iterator begin() const { return entries_.begin(); }
    QList<Entry>::const_iterator end() const { return entries_.end(); }

private:
    QList<Entry> entries_;
};

}  // namespace lodrix
