/*
 * Keeps the debug flag in a function-local static, writable by reference.
 */
#include "core/programstate.h"

namespace lodrix {

bool& debugMode()
{
    static bool on = false;
    return on;
}

QString programVersion()
{
    return QStringLiteral("2.00");
}

}  // namespace lodrix
