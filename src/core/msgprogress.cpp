/*
 * Runs an action inside the shared progress runner; an empty action shows nothing.
 */
#include "core/msgprogress.h"

namespace lodrix {

void MSGPROGRESS(const ProgressAction& action, const QString& caption, const QString& text)
{
    if (!action)
        return;
    progressRunner().run(caption, text, action);
}

}  // namespace lodrix
