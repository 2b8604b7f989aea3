#include "core/sqlerrorhook.h"

#include "platform/error.h"
#include "platform/prompter.h"

namespace lodrix {

namespace {

std::function<void()>& installedWindow()
{
    static std::function<void()> window;
    return window;
}

void showAsStopMessage()
{
    const auto& error = OSQLERROR();
    if (!error)
        return;
    QString text = error->description();
    if (!error->statement().isEmpty())
        text += QStringLiteral("\r\n\r\n") + error->statement();
    MsgStop(text);
}

}  // namespace

void reportSqlError(const Error& error)
{
    OSQLERROR() = error;
    if (installedWindow())
        installedWindow()();
    else
        showAsStopMessage();
}

void setSqlErrorWindow(std::function<void()> window)
{
    installedWindow() = std::move(window);
}

}  // namespace lodrix
