#include "core/programstate.h"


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
