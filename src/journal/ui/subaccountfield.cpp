/*
 * Checks a subaccount code field. An empty or blank code clears the title and answers false.
 * Otherwise VALIDCTA runs on the field, the trimmed code is looked up in Subcuentas, and the title
 * box shows the found title, or the text of a nil value when there is no match.
 */
#include "journal/ui/subaccountfield.h"

#include "accounts/ui/validctaedit.h"
#include "core/empresa.h"
#include "core/ui/tcontrols.h"

#include <QLineEdit>

namespace lodrix {

bool checkSubaccountField(TEMPRESA& company, TMaskEdit& code, QLineEdit& title)
{
    if (code.GetValue().toText().trimmed().isEmpty()) {
        title.clear();
        return false;
    }
    VALIDCTA(code);
    const Value found = company.database()->QueryValue(QStringLiteral("SELECT Titulo FROM Subcuentas WHERE Codigo=?"),
                                                      {}, {Value(code.GetValue().toText().trimmed())});
    title.setText(found.toText());
    return !found.isNil();
}

}  // namespace lodrix
