#pragma once
// The modal progress window with its "Cancelar" button: the runner of the
// program's windows.

#include "platform/progress.h"

class QWidget;

namespace lodrix {

ProgressRunner& progressWindowRunner();

// The owner of the progress window: the active window unless set (the main
// window sets itself once it exists).
void setProgressOwner(QWidget* owner);

}  // namespace lodrix
