/*
 * Decides what happens to an error no guarded sequence expected. runGuarded runs an operation
 * through runCatching, which turns any exception into an Error, and hands that to handleError,
 * whose installed handler (defaultErrorHandler unless replaced) picks retry, ignore, zero or
 * abandon. The default handler answers divisions by zero and refused writes without logging; for
 * any other error it rewrites Error.log and then asks the installed error window. Handler and
 * window live in function-local statics, empty until set.
 */
#include "core/errorhandler.h"

#include "core/errorlogs.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "platform/sqlitedatasource.h"

#include <QCoreApplication>
#include <optional>

namespace lodrix {

namespace {

ErrorHandler& installedHandler()
{
    static ErrorHandler handler;
    return handler;
}

bool isZeroDivision(const Error& error)
{
    return error.subsystem() == kZeroDivisorSubsystem && error.code() == kZeroDivisorCode;
}

bool isRefusedWrite(const Error& error)
{
    return error.subsystem() == QLatin1String("SQLITE") && error.code() == kWritesRefusedCode;
}

QString logText(const Error& error)
{
    return QStringLiteral("Fecha: ") + currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
           + QStringLiteral("\r\nPrograma: ") + QCoreApplication::applicationFilePath() + QStringLiteral("\r\n\r\n")
           + errorReportText(error);
}

ErrorWindow& installedWindow()
{
    static ErrorWindow window;
    return window;
}

}  // namespace

ErrorChoice defaultErrorHandler(const Error& error, bool showWindow)
{
    // Checked first, so a division by zero is never logged or shown.
    if (isZeroDivision(error))
        return ErrorChoice::Cero;
    // A write the company refused (damage found in its file, the wait for
    // its check cancelled) is no fault of the program: said in its own
    // words, as a save says it, and nothing is logged.
    if (isRefusedWrite(error)) {
        if (showWindow)
            prompter().message(MsgKind::Stop, error.description(), {});
        return ErrorChoice::Salir;
    }
    rewriteErrorLog(errorLogPath(), logText(error));
    // When the window may not be shown, or none is installed, the error is logged and abandoned.
    return showWindow && installedWindow() ? installedWindow()(error) : ErrorChoice::Salir;
}

void setErrorWindow(ErrorWindow window)
{
    installedWindow() = std::move(window);
}

ErrorHandler setErrorHandler(ErrorHandler handler)
{
    // An empty slot is returned as the default function, so a wrapper always has a previous
    // handler to call.
    ErrorHandler previous = installedHandler() ? installedHandler() : ErrorHandler(&defaultErrorHandler);
    installedHandler() = std::move(handler);
    return previous;
}

ErrorChoice handleError(const Error& error)
{
    // With no handler installed the default runs, always allowed to show the window.
    return installedHandler() ? installedHandler()(error, true) : defaultErrorHandler(error, true);
}

QString errorReportText(const Error& error)
{
    // A BASE error with code 1340 starts "Error BASE/1340: " followed by its description.
    QString text = QStringLiteral("Error %1/%2: %3\r\n").arg(error.subsystem()).arg(error.code()).arg(error.description());
    if (!error.statement().isEmpty())
        text += QStringLiteral("Sentencia: ") + error.statement() + QStringLiteral("\r\n");
    const QStringList& cargo = error.cargo();
    for (qsizetype i = 0; i < cargo.size(); ++i)
        text += (i == 0 ? QStringLiteral("\r\n") : QStringLiteral("   ")) + cargo[i] + QStringLiteral("\r\n");
    return text;
}

Error errorFromException(const std::exception& e)
{
    // The message from what() is read as local 8-bit text.
    return Error(QStringLiteral("C++"), QString::fromLocal8Bit(e.what()));
}

Error unknownError()
{
    return Error(QStringLiteral("C++"), QStringLiteral("Excepción desconocida"));
}

std::optional<Error> runCatching(const std::function<void()>& operation)
{
    try {
        operation();
        return std::nullopt;
    } catch (const Error& e) {
        return e;
    } catch (const std::exception& e) {
        return errorFromException(e);
    } catch (...) {
        return unknownError();
    }
}

bool runGuarded(const std::function<void()>& operation)
{
    for (;;) {
        // The error is handled once its exception is over, so the window's
        // own event loop never runs inside a catch block.
        const std::optional<Error> failure = runCatching(operation);
        if (!failure)
            return true;
        switch (handleError(*failure)) {
        // Retrying has no limit; the loop ends only when the operation succeeds or another choice
        // is made.
        case ErrorChoice::Reintentar: continue;
        case ErrorChoice::Salir: return false;
        case ErrorChoice::Ignorar:
        // Ignoring and the zero answer both count as success for the caller.
        case ErrorChoice::Cero: return true;
        }
    }
}

}  // namespace lodrix
