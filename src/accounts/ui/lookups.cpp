/*
 * Runs the F2/F3 lookup of master-table code fields. runLookup finds the company, then either
 * opens the record form of the typed code through editTyped, or fills a TBuscar dialog from a
 * LookupDef and runs it. BUSCAR and BUSCARALL differ only in forcing the whole table to be listed.
 * The BUSCA* and EDIT* functions bind fixed definitions of Cuentas, Subcuentas, Conceptos, Estados
 * and Inmuebles, each a function-local static built on its first call. An Error thrown during a
 * lookup is reported and gives false.
 */
#include "accounts/ui/lookups.h"

#include "accounts/lookupsearch.h"
#include "accounts/ui/tbuscar.h"
#include "accounts/validcta.h"
#include "core/empresa.h"
#include "core/sqlerrorhook.h"
#include "core/ui/tcontrols.h"
#include "platform/error.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace lodrix {

namespace {

void validate(const LookupEvents& events)
{
    // bValid's result is ignored here; it runs only for what it does to the form.
    if (events.bValid)
        events.bValid();
}

QString returnField(const LookupDef& def)
{
    return def.returnField.isEmpty() ? def.keyField : def.returnField;
}

bool returnsTheCode(const LookupDef& def)
{
    // Case-insensitive, so a return field written "codigo" still counts as the key.
    return returnField(def).compare(def.keyField, Qt::CaseInsensitive) == 0;
}

QString firstOrder(const LookupDef& def)
{
    // Example: Conceptos has no order and columns {Codigo, Descri}, so its list starts ordered by
    // Descri; Cuentas names Codigo.
    if (!def.order.isEmpty())
        return def.order;
    if (def.columns.isEmpty())
        return def.keyField;
    return def.columns.value(def.columns.size() >= 2 ? 1 : 0);
}

// F3 held on an edit with a button: the record form of what is typed, unless
// the field is read-only and empty.
bool asksForRecordForm(const TMaskEdit& edit)
{
    const auto* button = dynamic_cast<const TEditBtn*>(&edit);
    return button && button->startedByF3() && !(edit.isReadOnly() && edit.GetValue().isEmpty());
}

// A field that shows another field than the code (a concept's text) finds
// the code by what it shows, and shows the saved row's field afterwards.
bool editTyped(TMaskEdit& edit, const LookupDef& def, TEMPRESA& company, const LookupEvents& events)
{
    // The valid check runs both before the form opens and after it saves.
    validate(events);
    if (!def.form)
        return false;
    SqliteDataSource& db = *company.database();
    const Value shown = edit.GetValue();
    // When the field shows another column, the code is read from the row whose shown column equals
    // the field's text; a text with no row gives an empty code, which the form treats as a new
    // record.
    QString code = returnsTheCode(def) ? shown.toText()
                                       : fieldWhere(db, def.table, def.keyField, returnField(def), shown).toText();
    // The code is trimmed before expansion, so padding typed around a short subaccount code does
    // not reach expandedAccountCode.
    if (def.expandCode)
        code = def.expandCode(code.trimmed());
    if (!editMasterRecord(*def.form, ownerOf(&edit), code, &company))
        return false;
    // editMasterRecord has put the saved code in code; a field that shows another column converts
    // it back to that column.
    edit.SetValue(returnsTheCode(def) ? Value(code) : fieldWhere(db, def.table, returnField(def), def.keyField, Value(code)));
    validate(events);
    return true;
}

RecordEditor editorOf(const LookupDef& def, TEMPRESA* company)
{
    // With no form, or one not available, the editor is empty and the dialog gets no way to edit a
    // row.
    if (!def.form || !masterFormAvailable(*def.form))
        return {};
    // The company pointer itself is captured, not the company, so it must outlive the dialog.
    return [form = def.form, company](QWidget* owner, QString& code) {
        return editMasterRecord(*form, owner, code, company);
    };
}

// The focus moves on from the field, as after typing its value.
void passTab(TMaskEdit& edit)
{
    // Posted rather than sent, so the Tab is handled after the dialog has closed and this call has
    // returned.
    QCoreApplication::postEvent(&edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
}

bool runLookup(TMaskEdit& edit, const LookupDef& def, TEMPRESA* company, const LookupEvents& events, bool showAll)
{
    LODRIX_PROCEDURE();
    if (!company)
        company = companyOf(&edit);
    if (!company || !company->database())
        return false;
    try {
        // This comes before the read-only test, so a read-only field that holds a code can still
        // open its record form.
        if (asksForRecordForm(edit))
            return editTyped(edit, def, *company, events);
        if (edit.isReadOnly())
            return false;
        TBuscar dialog(edit.window());
        dialog.oEdit = &edit;
        dialog.oEmpresa = company;
        dialog.cTable = def.table;
        dialog.cField = def.keyField;
        dialog.cRetField = returnField(def);
        dialog.aColumns = def.columns;
        dialog.aHeaders = def.headers.isEmpty() ? def.columns : def.headers;
        dialog.cWhere = def.where;
        dialog.cOrder = firstOrder(def);
        dialog.cEditar = editorOf(def, company);
        // Tables of at most kShowAllLimit rows are listed whole even without showAll.
        dialog.lShowAll = showAll || tableRowCount(*company->database(), def.table) <= kShowAllLimit;
        dialog.Initialize();
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // The change event runs before the valid check, and both run only when the dialog was
        // accepted.
        if (events.bChange)
            events.bChange();
        validate(events);
        if (dialog.lTabAfter())
            passTab(edit);
        return true;
    } catch (const Error& e) {
        reportSqlError(e);
        return false;
    }
}

}  // namespace

bool BUSCAR(TMaskEdit& edit, const LookupDef& def, TEMPRESA* company, const LookupEvents& events)
{
    return runLookup(edit, def, company, events, false);
}

bool BUSCARALL(TMaskEdit& edit, const LookupDef& def, TEMPRESA* company, const LookupEvents& events)
{
    return runLookup(edit, def, company, events, true);
}

// Accounts and subaccounts are searched by their code first, as users type
// them; the other tables by their text.
const LookupDef& cuentasLookup()
{
    static const LookupDef def{QStringLiteral("Cuentas"),
                               QStringLiteral("Codigo"),
                               QStringLiteral("Codigo"),
                               {QStringLiteral("Codigo"), QStringLiteral("Titulo"), QStringLiteral("Tipo")},
                               {QStringLiteral("Código"), QStringLiteral("Título"), QStringLiteral("Tipo")},
                               {},
                               QStringLiteral("Codigo"),
                               &cuentasForm()};
    return def;
}

const LookupDef& subcuentasLookup()
{
    static const LookupDef def{
        QStringLiteral("Subcuentas"),
        QStringLiteral("Codigo"),
        QStringLiteral("Codigo"),
        {QStringLiteral("Codigo"), QStringLiteral("Titulo"), QStringLiteral("RazonSocial"), QStringLiteral("NIF")},
        {QStringLiteral("Código"), QStringLiteral("Título"), QStringLiteral("Razón Social"), QStringLiteral("NIF")},
        {},
        QStringLiteral("Codigo"),
        &subcuentasForm(),
        expandedAccountCode};
    return def;
}

const LookupDef& conceptosLookup()
{
    // Returns Descri, so the field holds the concept's text; with no order the list starts by
    // Descri.
    static const LookupDef def{QStringLiteral("Conceptos"),
                               QStringLiteral("Codigo"),
                               QStringLiteral("Descri"),
                               {QStringLiteral("Codigo"), QStringLiteral("Descri")},
                               {QStringLiteral("Código"), QStringLiteral("Descripción")},
                               {},
                               {},
                               &conceptosForm()};
    return def;
}

const LookupDef& estadosLookup()
{
    // Returns the code, but with no order the list starts by Descri, the second column.
    static const LookupDef def{QStringLiteral("Estados"),
                               QStringLiteral("Codigo"),
                               QStringLiteral("Codigo"),
                               {QStringLiteral("Codigo"), QStringLiteral("Descri")},
                               {QStringLiteral("Código"), QStringLiteral("Descripción")},
                               {},
                               {},
                               &estadosForm()};
    return def;
}

const LookupDef& inmueblesLookup()
{
    static const LookupDef def{
        QStringLiteral("Inmuebles"),
        QStringLiteral("Codigo"),
        QStringLiteral("Codigo"),
        {QStringLiteral("Codigo"), QStringLiteral("Descripcion"), QStringLiteral("RefCatastral")},
        {QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Ref.catastral")},
        {},
        {},
        &inmueblesForm()};
    return def;
}

bool BUSCACUENTA(TMaskEdit& edit, TEMPRESA* company, const LookupEvents& events)
{
    return BUSCAR(edit, cuentasLookup(), company, events);
}

bool BUSCASUBCUENTA(TMaskEdit& edit, TEMPRESA* company, const LookupEvents& events)
{
    return BUSCAR(edit, subcuentasLookup(), company, events);
}

bool BUSCACONCEPTO(TMaskEdit& edit, TEMPRESA* company, const LookupEvents& events)
{
    // Both concepts and states always list every row, whatever the table size.
    return BUSCARALL(edit, conceptosLookup(), company, events);
}

bool BUSCAESTADO(TMaskEdit& edit, TEMPRESA* company, const LookupEvents& events)
{
    return BUSCARALL(edit, estadosLookup(), company, events);
}

bool BUSCAINMUEBLE(TMaskEdit& edit, TEMPRESA* company, const LookupEvents& events)
{
    return BUSCAR(edit, inmueblesLookup(), company, events);
}

bool EDITCUENTA(QWidget* owner, QString& code, TEMPRESA* company)
{
    return editMasterRecord(cuentasForm(), owner, code, company);
}

bool EDITSUBCUENTA(QWidget* owner, QString& code, TEMPRESA* company)
{
    return editMasterRecord(subcuentasForm(), owner, code, company);
}

bool EDITCONCEPTO(QWidget* owner, QString& code, TEMPRESA* company)
{
    return editMasterRecord(conceptosForm(), owner, code, company);
}

bool EDITESTADO(QWidget* owner, QString& code, TEMPRESA* company)
{
    return editMasterRecord(estadosForm(), owner, code, company);
}

bool EDITINMUEBLE(QWidget* owner, QString& code, TEMPRESA* company)
{
    return editMasterRecord(inmueblesForm(), owner, code, company);
}

}  // namespace lodrix
