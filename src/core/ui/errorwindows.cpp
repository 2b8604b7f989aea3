#include "core/errorwindows.h"

#include "core/errorreporter.h"
#include "core/sqlerror.h"
#include "core/sqlerrorhook.h"

namespace lodrix {

void installErrorWindows()
{
    setSqlErrorWindow(&SQLERROR);
    SETMAILERROR();
}

}  // namespace lodrix
