#include "accounts/ui/validctaedit.h"

#include "accounts/validcta.h"
#include "core/ui/tcontrols.h"

namespace lodrix {

bool VALIDCTA(TMaskEdit& edit)
{
    const QString typed = edit.GetValue().toText();
    QString code = typed.trimmed();
    VALID_CTA(code);
    if (code == typed)
        return true;
    edit.SetValue(Value(code));
    return false;
}

}  // namespace lodrix
