#include "platform/databasewords.h"

#include "platform/error.h"
#include "platform/sqlitedatasource.h"

#include <sqlite3.h>

namespace lodrix {

namespace {

const QString kRecovery = QStringLiteral(" Puede reconstruirla en modo de recuperación desde \"Verificar\".");

QString readOnlyWords(int code)
{
    // SQLite tells a file replaced under the open connection (moved, renamed
    // over or deleted) by its own extended code.
    if (code == SQLITE_READONLY_DBMOVED)
        return QStringLiteral("El fichero de la empresa se ha movido, renombrado o sustituido por otro mientras "
                              "estaba abierta. Cierre la empresa y ábrala de nuevo.");
    return QStringLiteral("El fichero de la empresa no admite cambios: el fichero o su carpeta son de solo lectura.");
}

}  // namespace

QString databaseErrorWords(const Error& error)
{
    if (error.subsystem() != QLatin1String("SQLITE"))
        return {};
    // The data source's refusal already says why, in the user's words.
    if (error.code() == kWritesRefusedCode)
        return error.description();
    switch (error.code() & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("El fichero de la empresa está dañado.") + kRecovery;
    case SQLITE_FULL:
        return QStringLiteral("El disco donde está el fichero de la empresa está lleno. Libere espacio y "
                              "vuelva a intentarlo.");
    case SQLITE_READONLY:
        return readOnlyWords(error.code());
    case SQLITE_IOERR:
        return QStringLiteral("No se ha podido leer o escribir el fichero de la empresa: el disco o la red han "
                              "fallado.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("No se ha podido abrir el fichero de la empresa: puede que se haya movido o "
                              "borrado, o que su carpeta no admita cambios.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("El fichero de la empresa está ocupado por otro programa. Vuelva a intentarlo en "
                              "unos momentos.");
    default:
        return {};
    }
}

QString databaseErrorText(const Error& error)
{
    const QString words = databaseErrorWords(error);
    return words.isEmpty() ? error.description() : words;
}

}  // namespace lodrix
