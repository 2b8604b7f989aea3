#include "core/programstate.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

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

void waitForSplash()
{
    while (OACERCADE() && !(OPRINCIPAL() && OPRINCIPAL()->isEnabled()))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

}  // namespace lodrix
