#include "accounts/subaccounttransfer.h"

#include "books/books.h"
#include "core/empresa.h"
#include "core/sqlerrorhook.h"
#include "core/transactionguard.h"
#include "platform/databasewords.h"
#include "platform/error.h"

namespace lodrix {

bool HacerTraspaso(TEMPRESA& company, const QString& source, const QString& target)
{
    LODRIX_PROCEDURE();
    // A subaccount moved onto itself would be logged as moved; an empty
    // code would take every bill without a bank.
    if (source.isEmpty() || target.isEmpty() || source == target)
        return false;
    SqliteDataSource& db = *company.database();
    return writeTransaction(db, [&] {
        // The dialog found the target in the list, which another workstation
        // may have deleted from the file since.
        if (db.QueryValue(QStringLiteral("SELECT Count(*) FROM Subcuentas WHERE Codigo=?"), {}, {Value(target)}).toInt()
            == 0)
            throw Error(QStringLiteral("SUBCUENTAS"), changedElsewhereText(QStringLiteral("la subcuenta ") + target), {},
                        kChangedElsewhereCode);
        company.SAVELOG(QStringLiteral("Traspasar subcuenta ") + source + QStringLiteral(" a ") + target);
        const qint64 moved = books::Books(company).transferSubaccount(source, target);
        company.REGISTRAR(QStringLiteral("Upd"), QStringLiteral("Subcuentas"), source,
                          QStringLiteral("Traspaso: ") + source + QStringLiteral(" -> ") + target
                              + QStringLiteral("\r\nRegistros: ") + QString::number(moved));
    });
}

}  // namespace lodrix
