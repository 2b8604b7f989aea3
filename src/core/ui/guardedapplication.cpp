/*
 * Passes every event the application delivers through runGuarded, so an exception thrown by a
 * receiver goes to the general error handler rather than into Qt's event loop.
 */
#include "core/ui/guardedapplication.h"

#include "core/errorhandler.h"

#include <QPointer>

namespace lodrix {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    return deliverGuarded(receiver, event,
                          [this](QObject* r, QEvent* e) { return QApplication::notify(r, e); });
}

bool deliverGuarded(QObject* receiver, QEvent* event, const std::function<bool(QObject*, QEvent*)>& deliver)
{
    // A QPointer becomes null when its object is destroyed. If runGuarded runs the lambda again
    // after a failed attempt that deleted the receiver, the event is skipped and false is
    // returned.
    const QPointer<QObject> alive(receiver);
    bool result = false;
    runGuarded([&] {
        if (alive)
            result = deliver(receiver, event);
    });
    return result;
}

}  // namespace lodrix
