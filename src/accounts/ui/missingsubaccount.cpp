/*
 * Handles a complete subaccount code that has no row. An invalid code is refused, a read-only user
 * only sees the notice, and any other user is asked and, on yes, sent to EDITSUBCUENTA.
 * createMissingSubaccount is the field-exit wrapper that first filters out the cases the field
 * handles itself.
 */
#include "accounts/ui/missingsubaccount.h"

#include "accounts/ui/lookups.h"
#include "accounts/validcta.h"
#include "core/empresa.h"
#include "core/ui/tcontrols.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"

namespace lodrix {

QString missingSubaccountText(const QString& code)
{
    return QStringLiteral("La subcuenta %1 no existe.").arg(code);
}

bool offerMissingSubaccount(QWidget* owner, QString& code, TEMPRESA& company)
{
    if (!isSubaccountCode(code)) {
        MsgStop(QStringLiteral("El código %1 no es válido: una subcuenta tiene diez dígitos.").arg(code));
        return false;
    }
    const QString missing = missingSubaccountText(code);
    if (!company.ACCEDER()) {
        MsgInfo(missing);
        return false;
    }
    if (!MsgYesNo(missing + QStringLiteral("\r\n\r\n¿Desea crearla ahora?")))
        return false;
    return EDITSUBCUENTA(owner, code, &company);
}

bool createMissingSubaccount(TMaskEdit& field, TEMPRESA& company)
{
    QString code = field.GetValue().toText().trimmed();
    // Only a trimmed, non-empty code that already equals its expanded form and is absent from
    // Subcuentas goes on. A short or existing code returns false and leaves the field untouched.
    if (code.isEmpty() || expandedAccountCode(code) != code
        || !company.database()
                ->QueryValue(QStringLiteral("SELECT 1 FROM Subcuentas WHERE Codigo=?"), {}, {Value(code)})
                .isNil())
        return false;
    if (!offerMissingSubaccount(field.window(), code, company)) {
        field.selectAll();  // the next key types a new code over it
        return false;
    }
    field.SetValue(Value(code));
    return true;
}

}  // namespace lodrix
