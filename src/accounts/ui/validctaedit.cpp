/*
 * Expands the trimmed code in the edit, and writes it back only when the result differs from what
 * was typed.
 */
#include "accounts/ui/validctaedit.h"

#include "accounts/validcta.h"
#include "core/ui/tcontrols.h"

namespace lodrix {

void VALIDCTA(TMaskEdit& edit)
{
    const QString typed = edit.GetValue().toText();
    QString code = typed.trimmed();
    VALID_CTA(code);
    if (code != typed)
        edit.SetValue(Value(code));
}

}  // namespace lodrix
