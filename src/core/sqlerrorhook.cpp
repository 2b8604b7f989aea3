/*
 * Keeps each reported database error in OSQLERROR(), then calls the last installed window
 * function, if one is installed.
 */
#include "core/sqlerrorhook.h"

#include "platform/error.h"

namespace lodrix {

namespace {

std::function<void()>& installedWindow()
{
    static std::function<void()> window;
    return window;
}

}  // namespace

void reportSqlError(const Error& error)
{
    OSQLERROR() = error;
    if (installedWindow())
        installedWindow()();
}

void setSqlErrorWindow(std::function<void()> window)
{
    installedWindow() = std::move(window);
}

}  // namespace lodrix
