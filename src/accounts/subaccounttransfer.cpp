#include "accounts/subaccounttransfer.h"

#include "core/empresa.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "platform/error.h"

#include <QStringList>

namespace lodrix {

const QStringList& transferredColumns()
{
    static const QStringList columns = {
        QStringLiteral("Diario.Cuenta"),   QStringLiteral("LibroIva.CliProv"), QStringLiteral("LibroIva.VentComp"),
        QStringLiteral("Cartera.Sujeto"), QStringLiteral("Cartera.Banco"),
    };
    return columns;
}

bool HacerTraspaso(TEMPRESA& company, const QString& source, const QString& target)
{
    LODRIX_PROCEDURE();
    // A subaccount moved onto itself would be logged as moved; an empty
    // code would take every bill without a bank.
    if (source.isEmpty() || target.isEmpty() || source == target)
        return false;
    SqliteDataSource& db = *company.database();
    return writeTransaction(db, [&] {
        company.SAVELOG(QStringLiteral("Traspasar subcuenta ") + source + QStringLiteral(" a ") + target);
        qint64 moved = 0;
        for (const QString& column : transferredColumns()) {
            const QString table = column.section(u'.', 0, 0);
            const QString field = column.section(u'.', 1, 1);
            db.Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + field + QStringLiteral("=? WHERE ")
                           + field + QStringLiteral("=?"),
                       {Value(target), Value(source)});
            moved += db.Changes();
        }
        company.REGISTRAR(QStringLiteral("Upd"), QStringLiteral("Subcuentas"), source,
                          QStringLiteral("Traspaso: ") + source + QStringLiteral(" -> ") + target
                              + QStringLiteral("\r\nRegistros: ") + QString::number(moved));
    });
}

}  // namespace lodrix
