#pragma once
// What a record form does with its record, without its window: the save in
// one transaction, the automatic numbering of the key and the audit row.

#include <QString>
#include <QStringList>

namespace lodrix {

class SqliteDataset;
class TEMPRESA;

// Who opened a record form: whether its changes are audited and which
// fields form the key (names separated by commas).
struct FormCaller {
    bool lRegistrarCambios = false;
    QString cKeyFields;
};

class StdFormRecord {
public:
    virtual ~StdFormRecord() = default;

    const FormCaller* oCaller = nullptr;
    TEMPRESA* oEmpresa = nullptr;
    SqliteDataset* oTable = nullptr;  // the one row being edited; the opener owns it
    bool lNewRecord = false;
    QString cKeyField;                // numbered when typed as question marks

    // Every question the save needs, asked before its transaction locks the
    // company file (none may be asked inside it); each form's override ends
    // by calling this base, which asks about a gap in the numbering. False:
    // the save is given up.
    virtual bool askBeforeSave();
    // The key as the user typed it, before Save writes it: question marks
    // ask for a number.
    virtual QString typedKey() const { return {}; }
    // Writes the form's fields into oTable; each form's override ends by
    // calling this base, which numbers the key. False: the record must not
    // be stored (the key could not be numbered). Runs inside the save's
    // transaction: it asks nothing, and tells through alertAfterSave.
    virtual bool Save();
    // Saves the record in one transaction: the row, the audit row and
    // whatever the form's Save writes all stay, or none of them. False when
    // nothing was saved (no permission, no number, a failed statement,
    // reported through the database-error window).
    bool Aceptar();
    // The audit row of the save, when the caller keeps the audit.
    void RegistrarCambios();
    QString KeyValues() const;

protected:
    // A message shown once the save's transaction has ended.
    void alertAfterSave(const QString& text) { alerts_ << text; }

private:
    bool numberKey();
    bool saveInTransaction();

    bool gapSearch_ = false;
    QStringList alerts_;
};

}  // namespace lodrix
