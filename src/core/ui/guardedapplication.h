#pragma once
// The program's application object. Every event, and with it every slot and
// timer, is delivered inside a guarded sequence of last resort, because an
// exception must never cross Qt's event loop: an error that reaches it goes
// to the general error handler, "&Reintentar" delivers the event again, and
// "&Ignorar" or "&Salir" drop it.

#include <QApplication>
#include <functional>

namespace lodrix {

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Delivers an event through `deliver` as a guarded sequence; a retry never
// reaches a receiver that the failed attempt destroyed.
bool deliverGuarded(QObject* receiver, QEvent* event, const std::function<bool(QObject*, QEvent*)>& deliver);

}  // namespace lodrix
