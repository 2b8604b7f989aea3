#include "core/ui/errorwindows.h"

#include "core/ui/errorreporter.h"
#include "core/ui/sqlerror.h"
#include "core/sqlerrorhook.h"

namespace lodrix {

void installErrorWindows()
{
    setSqlErrorWindow(&SQLERROR);
    SETMAILERROR();
}

}  // namespace lodrix
