/*
 * Each function returns a reference to its own static pointer, which is null until a caller
 * assigns it.
 */
#include "core/ui/programwindows.h"

namespace lodrix {

QWidget*& OPRINCIPAL()
{
    static QWidget* window = nullptr;
    return window;
}

QWidget*& OACERCADE()
{
    static QWidget* splash = nullptr;
    return splash;
}

}  // namespace lodrix
