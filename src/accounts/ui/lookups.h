#pragma once
// The lookups of the master tables on code fields: F2 (or the field's
// button) opens the lookup dialog on the table, F3 the record form of the
// code typed, so that a missing code can be created on the spot.

#include "accounts/ui/masterrecords.h"

#include <QStringList>
#include <functional>

namespace lodrix {

class TEMPRESA;
class TMaskEdit;

// A master table as the lookup dialog shows it.
struct LookupDef {
    QString table;
    QString keyField;
    QString returnField;  // empty: the key field
    QStringList columns;
    QStringList headers;  // empty: the column names
    QString where;        // an extra condition written by the program
    // The column listed and searched first; empty: the second column when
    // there are two or more, else the first.
    QString order;
    const MasterForm* form = nullptr;  // the table's record form, if any
    // Turns a typed code into the key (a short subaccount code into its ten
    // digits) before F3 looks it up; none: the code as typed.
    QString (*expandCode)(const QString&) = nullptr;
};

// What the field does when a lookup changes it: its change event and its
// valid check (each optional).
struct LookupEvents {
    std::function<void()> bChange;
    std::function<bool()> bValid;
};

// Fills the edit from the lookup dialog over the table, or, when F3 started
// the field's button, opens the record form of the code typed (not on a
// read-only empty field). The company defaults to the edit's window's, then
// to the active one. True when the edit took a value.
bool BUSCAR(TMaskEdit& edit, const LookupDef& def, TEMPRESA* company = nullptr, const LookupEvents& events = {});
// The same, listing every row at once however large the table is.
bool BUSCARALL(TMaskEdit& edit, const LookupDef& def, TEMPRESA* company = nullptr, const LookupEvents& events = {});

const LookupDef& cuentasLookup();
const LookupDef& subcuentasLookup();
const LookupDef& conceptosLookup();
const LookupDef& estadosLookup();
const LookupDef& inmueblesLookup();

bool BUSCACUENTA(TMaskEdit& edit, TEMPRESA* company = nullptr, const LookupEvents& events = {});
bool BUSCASUBCUENTA(TMaskEdit& edit, TEMPRESA* company = nullptr, const LookupEvents& events = {});
// The field holds the concept's text, not its code.
bool BUSCACONCEPTO(TMaskEdit& edit, TEMPRESA* company = nullptr, const LookupEvents& events = {});
bool BUSCAESTADO(TMaskEdit& edit, TEMPRESA* company = nullptr, const LookupEvents& events = {});
bool BUSCAINMUEBLE(TMaskEdit& edit, TEMPRESA* company = nullptr, const LookupEvents& events = {});

// The record form of the row with that code (a new one when the code is
// empty or unknown), over the owner; on OK the code takes the saved one.
bool EDITCUENTA(QWidget* owner, QString& code, TEMPRESA* company = nullptr);
bool EDITSUBCUENTA(QWidget* owner, QString& code, TEMPRESA* company = nullptr);
bool EDITCONCEPTO(QWidget* owner, QString& code, TEMPRESA* company = nullptr);
bool EDITESTADO(QWidget* owner, QString& code, TEMPRESA* company = nullptr);
bool EDITINMUEBLE(QWidget* owner, QString& code, TEMPRESA* company = nullptr);

}  // namespace lodrix
