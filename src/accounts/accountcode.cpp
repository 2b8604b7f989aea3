/*
 * Gives an account's parent code: six digits keep four, others drop one.
 */
#include "accounts/accountcode.h"

namespace lodrix {

QString parentAccountCode(const QString& code)
{
    if (code.size() == 6)
        return code.left(4);
    return code.left(code.size() - 1);
}

}  // namespace lodrix
