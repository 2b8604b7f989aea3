#include "core/ui/errorwindows.h"

#include "core/ui/errorreporter.h"
#include "core/ui/sqlerror.h"
#include "core/sqlerrorhook.h"
#include "platform/databasewords.h"
#include "platform/prompter.h"

#include <QStringList>

namespace lodrix {

void installErrorWindows()
{
    setErrorWindow(&showErrorWindow);
    setSqlErrorWindow(&SQLERROR);
    SETMAILERROR();
}

ErrorChoice showErrorWindow(const Error& error)
{
    static const QStringList buttons = {QStringLiteral("&Salir"), QStringLiteral("&Reintentar"),
                                        QStringLiteral("&Ignorar")};
    // A database error with words for the user is said in them; "Error.log",
    // which the report sends, keeps SQLite's message and the statement.
    const QString words = databaseErrorWords(error);
    const QString text = words.isEmpty() ? errorReportText(error) : words;
    switch (prompter().choose(MsgKind::Stop, text, QStringLiteral("Error"), buttons, 0)) {
    case 1: return ErrorChoice::Reintentar;
    case 2: return ErrorChoice::Ignorar;
    default: return ErrorChoice::Salir;  // closing the window abandons too
    }
}

}  // namespace lodrix
