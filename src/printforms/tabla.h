#pragma once
// A data source of a print form's bands, known to the form by an alias.
// Positions of fields are 1-based; 0 means the table has no such field.

#include "platform/value.h"

#include <QList>
#include <QString>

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

}  // namespace lodrix
