#include "accounts/ui/missingsubaccount.h"

#include "accounts/ui/lookups.h"
#include "core/empresa.h"
#include "platform/prompter.h"

namespace lodrix {

bool offerMissingSubaccount(QWidget* owner, QString& code, TEMPRESA& company)
{
    const QString missing = QStringLiteral("La subcuenta %1 no existe.").arg(code);
    if (!company.ACCEDER()) {
        MsgInfo(missing);
        return false;
    }
    if (!MsgYesNo(missing + QStringLiteral("\r\n\r\n¿Desea crearla ahora?")))
        return false;
    return EDITSUBCUENTA(owner, code, &company);
}

}  // namespace lodrix
