#pragma once
// The general error handler, for errors that no guarded sequence of the
// program expects. It rewrites "Error.log" and shows the error window, where
// "&Reintentar" runs the failed operation again, "&Ignorar" lets the program
// go on without it and "&Salir" abandons it. The handler in use can be
// wrapped (the error reporter wraps it to offer sending the log).

#include "platform/error.h"

#include <QString>
#include <functional>
#include <optional>

namespace lodrix {

enum class ErrorChoice {
    Salir,       // abandon the operation
    Reintentar,  // run it again
    Ignorar,     // go on as if it had succeeded
    Cero,        // a division by zero: go on with 0 as its result
};

// The error's subsystem and code for a division by zero: an evaluator of
// the program raises it and the handler answers Cero.
inline const QString kZeroDivisorSubsystem = QStringLiteral("BASE");
constexpr int kZeroDivisorCode = 1340;

// A handler: the error and whether it may show the error window (without
// it, the error is logged and abandoned).
using ErrorHandler = std::function<ErrorChoice(const Error& error, bool showWindow)>;

// The handler installed by default: logs, and asks in the error window
// when one is installed; without one the operation is abandoned.
ErrorChoice defaultErrorHandler(const Error& error, bool showWindow);

// The error window (the windows install it): shows the error and returns
// the user's choice. An empty one: errors are only logged.
using ErrorWindow = std::function<ErrorChoice(const Error& error)>;
void setErrorWindow(ErrorWindow window);

// Installs a handler and returns the one it replaces; an empty one restores
// the default.
ErrorHandler setErrorHandler(ErrorHandler handler);

// Hands an error to the installed handler.
ErrorChoice handleError(const Error& error);

// The text of "Error.log" and of the error window for an error. Only the
// failed statement is written, never the values bound to it, which may be
// keys or password hashes.
QString errorReportText(const Error& error);

// An error of any other kind as the program's Error.
Error errorFromException(const std::exception& e);
Error unknownError();

// Runs an operation; the error that escaped it, as the program's Error.
std::optional<Error> runCatching(const std::function<void()>& operation);

// Runs an operation as a guarded sequence of last resort: an error that
// escapes it goes to the handler, and the operation runs again while the
// user chooses "&Reintentar". True when it ended without an error, or the
// error was ignored.
bool runGuarded(const std::function<void()>& operation);

}  // namespace lodrix
