/*
 * Turns a database Error into Spanish text for the user by its SQLite result code, keyed on the
 * low byte so that extended codes share the words of their primary code. Two codes of its own
 * reuse SQLite's abort and busy primary codes with an extended part of 64. Errors with those
 * codes, or with the writes-refused code, already carry the user's words, so databaseErrorWords
 * checks for them first. rowOfTable and changedElsewhereText compose the message for a save lost
 * to another workstation.
 */
#include "platform/databasewords.h"

#include "platform/error.h"
#include "platform/sqlitedatasource.h"

#include <sqlite3.h>

namespace lodrix {

// These keep the custom codes in the abort and busy groups wherever the low byte is tested, as
// isBusyError and the switch below do.
static_assert((kChangedElsewhereCode & 0xFF) == SQLITE_ABORT);
static_assert((kBusyGivenUpCode & 0xFF) == SQLITE_BUSY);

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
    // Must come before the switch: kBusyGivenUpCode masks to SQLITE_BUSY and would otherwise get
    // the generic busy words instead of its own description.
    if (isRefusalInUsersWords(error))
        return error.description();
    if (error.subsystem() != QLatin1String("SQLITE"))
        return {};
    // An extended code such as SQLITE_IOERR_READ masks to SQLITE_IOERR and gets the disk words.
    switch (error.code() & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("El fichero de la empresa está dañado.") + kRecovery;
    case SQLITE_FULL:
        return QStringLiteral("El disco donde está el fichero de la empresa está lleno. Libere espacio y "
                              "vuelva a intentarlo.");
    case SQLITE_READONLY:
        // Passes the full code, because only the extended code tells a moved file from a read-only
        // one.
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

QString changedElsewhereText(const QString& what)
{
    return QStringLiteral("No se ha guardado nada: otro usuario ha modificado ") + what
           + QStringLiteral(" desde que se leyó. Lo escrito se conserva para que pueda copiarlo o rehacerlo tras "
                            "volver a leerlo.");
}

QString rowOfTable(const QString& table)
{
    static const struct {
        const char* table;
        const char* row;
    } kRows[] = {
        {"Subcuentas", "la subcuenta"},      {"Cuentas", "la cuenta"},
        {"Conceptos", "el concepto"},        {"Estados", "el estado de efectos"},
        {"Inmuebles", "el inmueble"},        {"Inmovilizado", "el elemento de inmovilizado"},
        {"Amortizaciones", "la amortización"}, {"Config", "la configuración de la empresa"},
        {"Usuarios", "el usuario"},          {"Cartera", "el efecto"},
        {"LibroIva", "la factura"},          {"Diario", "el asiento"},
    };
    // Matches without regard to case. An unknown table such as "Foo" gives "el registro de Foo".
    for (const auto& r : kRows)
        if (table.compare(QLatin1String(r.table), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(r.row);
    return QStringLiteral("el registro de ") + table;
}

QString plainErrorTitle(const Error& error)
{
    if (error.code() == kChangedElsewhereCode)
        return QStringLiteral("Modificado por otro usuario");
    // Only SQLITE errors get the busy title. Other subsystems whose low byte happens to match get
    // none.
    if (error.subsystem() == QLatin1String("SQLITE") && isBusyError(error))
        return QStringLiteral("Empresa ocupada");
    return {};
}

bool isBusyError(const Error& error)
{
    const int primary = error.code() & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool isRefusalInUsersWords(const Error& error)
{
    return error.code() == kWritesRefusedCode || error.code() == kChangedElsewhereCode
           || error.code() == kBusyGivenUpCode;
}

QString databaseErrorText(const Error& error)
{
    const QString words = databaseErrorWords(error);
    // An empty result means the code has no words, so the error's own description is shown.
    return words.isEmpty() ? error.description() : words;
}

}  // namespace lodrix
