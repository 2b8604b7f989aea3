#include "core/msgprogress.h"

#include "core/programstate.h"

namespace lodrix {

void MSGPROGRESS(const ProgressAction& action, const QString& caption, const QString& text)
{
    if (!action)
        return;
    // The window belongs to the main window once there is one.
    if (OPRINCIPAL())
        setProgressOwner(OPRINCIPAL());
    progressRunner().run(caption, text, action);
}

}  // namespace lodrix
