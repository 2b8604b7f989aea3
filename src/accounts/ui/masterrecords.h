#pragma once
// Opening the record form of a master-table row by its code: what F3 on a
// code field and the lookup dialog's "&Nuevo" and "&Editar" do.

#include "core/stdformrecord.h"

#include <QString>

class QWidget;

namespace lodrix {

class TEMPRESA;

struct MasterForm {
    QString table;
    QString formClass;  // the record form's registered class name
    FormCaller caller;  // whether saves are audited, and the key
};

// The record forms of the master tables.
const MasterForm& cuentasForm();
const MasterForm& subcuentasForm();
const MasterForm& conceptosForm();
const MasterForm& estadosForm();
const MasterForm& inmueblesForm();

// Whether the table's record form is part of the program yet.
bool masterFormAvailable(const MasterForm& form);

// The company of the window a control belongs to (a record form, a list
// window or a lookup dialog), else the active company.
TEMPRESA* companyOf(const QWidget* control);
// The window a record form opened from a control is built over: its list
// window when it lies on one, else its own window.
QWidget* ownerOf(QWidget* control);

// Opens the record form on the row whose code is given (a new record when
// the code is empty or has no row), modal over the owner. On OK the record
// is saved and `code` takes the saved code: true. Without write access the
// form only shows the record and nothing is ever saved. The company
// defaults to the owner's.
bool editMasterRecord(const MasterForm& form, QWidget* owner, QString& code, TEMPRESA* company = nullptr);

}  // namespace lodrix
