#pragma once
// What a record form does with its record, without its window: the save in
// one transaction, the automatic numbering of the key and the audit row.

#include <QString>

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

    // Writes the form's fields into oTable; each form's override ends by
    // calling this base, which numbers the key. False: the record must not
    // be stored (the key could not be numbered).
    virtual bool Save();
    // Saves the record in one transaction: the row, the audit row and
    // whatever the form's Save writes all stay, or none of them. False when
    // nothing was saved (no permission, no number, a failed statement,
    // reported through the database-error window).
    bool Aceptar();
    // The audit row of the save, when the caller keeps the audit.
    void RegistrarCambios();
    QString KeyValues() const;

private:
    bool numberKey();
};

}  // namespace lodrix
