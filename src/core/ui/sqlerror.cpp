#include "core/ui/sqlerror.h"

#include "core/errorhandler.h"
#include "core/errorlogs.h"
#include "core/ui/sqlerrorwindow.h"
#include "platform/clock.h"
#include "platform/databasewords.h"
#include "platform/error.h"
#include "platform/prompter.h"

namespace lodrix {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool changesData(const QString& statement)
{
    return statement.startsWith(QLatin1String("INSERT ")) || statement.startsWith(QLatin1String("UPDATE "));
}

QString placeOf(const Error& error, const QString& callerProcedure)
{
    // The cargo's first entry is its heading; the stack follows, innermost first.
    return error.cargo().size() > 1 ? error.cargo().at(1) : callerProcedure;
}

QString heading(const Error& error)
{
    QString text = QStringLiteral("Se ha producido un error al ejecutar una sentencia SQL");
    if (changesData(error.statement()))
        text += QStringLiteral(". ¡ Los datos no serán guardados !");
    return text;
}

}  // namespace

QString sqlErrorMessage(const Error& error, const QString& callerProcedure)
{
    return heading(error) + kCrLf + kCrLf + QStringLiteral("Descripción: ") + error.description() + kCrLf + kCrLf
           + QStringLiteral("Procedimiento: ") + placeOf(error, callerProcedure) + kCrLf + kCrLf
           + QStringLiteral("Sentencia: ") + error.statement();
}

QString sqlErrorWindowText(const Error& error, const QString& callerProcedure)
{
    const QString words = databaseErrorWords(error);
    if (words.isEmpty())
        return sqlErrorMessage(error, callerProcedure);
    return heading(error) + kCrLf + kCrLf + QStringLiteral("Descripción: ") + words;
}

QString sqlErrorLogBlock(const QString& message, const QDateTime& when)
{
    return when.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + kCrLf + kCrLf + message + kCrLf + kCrLf
           + QString(80, u'-') + kCrLf + kCrLf;
}

void SQLERROR()
{
    const std::optional<Error> error = OSQLERROR();
    if (!error)
        return;
    const QString caller = currentProcedureStack().value(0);
    const auto logged = [&] {
        appendToErrorLog(sqlErrorLogPath(), sqlErrorLogBlock(sqlErrorMessage(*error, caller), currentDateTime()));
    };
    // A file busy with another program, or what another workstation
    // changed, is no failed statement: said in its words, under its title.
    if (const QString title = plainErrorTitle(*error); !title.isEmpty()) {
        logged();
        MsgStop(databaseErrorText(*error), title);
        return;
    }
    if (error->subsystem() != QLatin1String("SQLITE")) {
        // Whatever the user chooses, the operation is already abandoned up
        // to the caller's guarded sequence, which rolls back and goes on.
        handleError(*error);
        return;
    }
    // Logged before the window, which waits for the user.
    logged();
    showSqlErrorWindow(sqlErrorWindowText(*error, caller));
}

}  // namespace lodrix
