/*
 * Maps each master table to its record form and opens that form on the row a code names. Each
 * MasterForm getter returns a function-local static, so it is built on the first call and the
 * reference stays valid afterwards. editMasterRecord finds the company (through companyOf when
 * none is given), checks that the form is registered and turns the code into a rowid. It then
 * drives a RecordFormSession. The saved Codigo is copied back into the caller's code only when the
 * user has write access and the run completes.
 */
#include "accounts/ui/masterrecords.h"

#include "accounts/ui/codetableforms.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/features.h"
#include "core/ui/recordforms.h"
#include "core/ui/tstdform.h"
#include "listwindow/tformfolder.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"

#include <QWidget>

namespace lodrix {

namespace {


// The second member names Codigo as the key for every table. The first member sets whether saves
// are audited.
const FormCaller kAudited{true, QStringLiteral("Codigo")};
// Like the list windows of concepts and states, which keep no audit.
const FormCaller kUnaudited{false, QStringLiteral("Codigo")};

// An empty code returns 0 without a query. editMasterRecord treats rowid 0 as a new record.
qint64 rowIdOfCode(TEMPRESA& company, const QString& table, const QString& code)
{
    if (code.isEmpty())
        return 0;
    return company.database()
        ->QueryValue(QStringLiteral("SELECT rowid FROM ") + table + QStringLiteral(" WHERE Codigo=?"), {},
                     {Value(code)})
        .toInt();
}

}  // namespace

const MasterForm& cuentasForm()
{
    static const MasterForm form{QStringLiteral("Cuentas"), QStringLiteral("TFichaCuentas"), kAudited};
    return form;
}

const MasterForm& subcuentasForm()
{
    static const MasterForm form{QStringLiteral("Subcuentas"), QStringLiteral("TFichaSubcuentas"), kAudited};
    return form;
}

const MasterForm& conceptosForm()
{
    static const MasterForm form{QStringLiteral("Conceptos"), QStringLiteral("TFichaConceptos"), kUnaudited};
    return form;
}

const MasterForm& estadosForm()
{
    static const MasterForm form{QStringLiteral("Estados"), QStringLiteral("TFichaEstados"), kUnaudited};
    return form;
}

const MasterForm& inmueblesForm()
{
    static const MasterForm form{QStringLiteral("Inmuebles"), QStringLiteral("TFichaInmuebles"), kAudited};
    return form;
}

bool masterFormAvailable(const MasterForm& form)
{
    registerCodeTableForms();
    return hasRecordForm(form.formClass);
}

TEMPRESA* companyOf(const QWidget* control)
{
    // Walks up from the control itself. The first record form or list window that has a company
    // wins, so a record form placed inside a list window answers before the list does.
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        if (const auto* record = dynamic_cast<const StdFormRecord*>(w); record && record->oEmpresa())
            return record->oEmpresa();
        if (const auto* list = dynamic_cast<const TFormFolder*>(w); list && list->oEmpresa)
            return list->oEmpresa;
    }
    return OEMPRE();
}

QWidget* ownerOf(QWidget* control)
{
    // Returns the first list window or top-level window found on the way up, whichever comes
    // first.
    for (QWidget* w = control; w; w = w->parentWidget())
        if (dynamic_cast<TFormFolder*>(w) || w->isWindow())
            return w;
    return nullptr;
}

bool editMasterRecord(const MasterForm& form, QWidget* owner, QString& code, TEMPRESA* company)
{
    if (!company)
        company = companyOf(owner);
    if (!company || !company->database())
        return false;
    if (!masterFormAvailable(form)) {
        MsgInfo(kNotAvailableYet);
        return false;
    }
    // Example: " 430 " with no row gives rowId 0 and typed {"430"}, so the new record starts with
    // that code. "430" with an existing row gives its rowid and an empty typed list.
    const qint64 rowId = rowIdOfCode(*company, form.table, code);
    // A code typed that names no row is the one the new record starts with.
    const ValueList typed = rowId == 0 && !code.trimmed().isEmpty() ? ValueList{Value(code.trimmed())} : ValueList{};
    auto session = RecordFormSession::open(form.formClass, owner, form.caller, *company, form.table, rowId, rowId == 0,
                                           typed);
    if (!session)
        return false;
    // A read-only user may look at the record; no answer of the form saves it.
    if (!company->ACCEDER()) {
        session->form()->exec();
        return false;
    }
    // A false run, whether cancelled or failed, leaves the caller's code unchanged.
    if (!session->run())
        return false;
    code = session->table()->FieldGet(QStringLiteral("Codigo")).toText();
    return true;
}

}  // namespace lodrix
