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

int& applicationScale()
{
    static int scale = 100;
    return scale;
}

int scaled(int size)
{
    return (size * applicationScale() + 50) / 100;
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
