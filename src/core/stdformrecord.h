#pragma once
// What a record form does with its record, without its window: the save in
// one transaction, the automatic numbering of the key and the audit row.

#include "platform/outcome.h"
#include "platform/value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace lodrix {

class SqliteDataset;
class TEMPRESA;

// Who opened a record form: whether its changes are audited and which
// fields form the key (names separated by commas).
struct FormCaller {
    bool lRegistrarCambios = false;
    QString cKeyFields;
};

// What a record form works on, given once when it is made: the opener
// owns all of it and keeps it alive while the form lives.
struct RecordContext {
    TEMPRESA* company = nullptr;
    SqliteDataset* table = nullptr;  // the one row being edited
    const FormCaller* caller = nullptr;
    bool newRecord = false;
};

// One field of the record and the control that shows it: Load shows the
// field's value, Save stores the control's.
struct FieldBinding {
    QString field;
    std::function<void(const Value&)> show;
    std::function<Value()> value;
};

class StdFormRecord {
public:
    explicit StdFormRecord(const RecordContext& context);
    virtual ~StdFormRecord() = default;

    const FormCaller* oCaller() const { return context_.caller; }
    TEMPRESA* oEmpresa() const { return context_.company; }
    SqliteDataset* oTable() const { return context_.table; }
    bool lNewRecord() const { return context_.newRecord; }

    // Every question the save needs, asked before its transaction locks the
    // company file (none may be asked inside it); each form's override ends
    // by calling its base, whose window asks gapSearch's question. Without
    // a window the gap is not searched. False: the save is given up.
    virtual bool askBeforeSave();
    // When the typed key asks for a number and the numbering is full, the
    // question whether to search a gap in it; refused ("No se ha encontrado
    // ningún hueco...") on "No".
    Outcome gapSearch(const Answers& answers);
    // The key as the user typed it, before Save writes it: question marks
    // ask for a number.
    virtual QString typedKey() const { return {}; }
    // Writes the bound fields into oTable; a form's override adds what no
    // binding covers and ends by calling this base, which numbers the key. False: the record must not
    // be stored (the key could not be numbered). Runs inside the save's
    // transaction: it asks nothing, and tells through alertAfterSave.
    virtual bool Save();
    // Saves the record in one transaction: the row, the audit row and
    // whatever the form's Save writes all stay, or none of them. Refused when
    // nothing was saved (no permission, no number, a failed statement,
    // reported through the database-error window), with the alerts of the
    // save to show once the transaction has ended.
    Outcome Aceptar();
    // The audit row of the save, when the caller keeps the audit.
    void RegistrarCambios();
    QString KeyValues() const;
    // A form whose row only another owner may write (a bill, which the
    // books write) stores it in its Save() itself and names the row id it
    // took: the dataset then writes nothing, nor an audit row of its own.
    virtual bool savesOwnRow() const { return false; }
    qint64 ownRowId() const { return ownRowId_; }

protected:
    // A message shown once the save's transaction has ended.
    void alertAfterSave(const QString& text) { alerts_ << text; }
    void bindField(FieldBinding binding) { bindings_ << std::move(binding); }
    void setOwnRowId(qint64 rowId) { ownRowId_ = rowId; }
    // Shows every bound field of oTable in its control.
    void showBoundFields() const;

    QString cKeyField;  // numbered when typed as question marks

private:
    bool numberKey();
    bool saveInTransaction();

    RecordContext context_;
    QList<FieldBinding> bindings_;

    bool gapSearch_ = false;
    QStringList alerts_;
    qint64 ownRowId_ = 0;
};

}  // namespace lodrix
