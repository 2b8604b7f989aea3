/*
 * Points the standard prompter and progress runner at the message-box and progress-window
 * singletons.
 */
#include "platform/ui/widgetseams.h"

#include "platform/ui/messageboxprompter.h"
#include "platform/ui/progresswindow.h"

namespace lodrix {

void installWidgetSeams()
{
    setStandardPrompter(&messageBoxPrompter());
    setStandardProgressRunner(&progressWindowRunner());
}

}  // namespace lodrix
