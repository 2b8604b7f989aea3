/*
 * Checks a code typed for a new account or subaccount against the company's tables and finds the
 * nature it starts with. Each check trims the code and tests, in order, its form, an existing row,
 * and a parent account that gives a nature. The first refusal met is returned with the code and an
 * empty nature.
 */
#include "accounts/newcodecheck.h"

#include "accounts/accountcode.h"
#include "accounts/validcta.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

namespace {

const QString kFiveDigits = QStringLiteral("El código de cuenta no puede tener 5 dígitos.");
const QString kAccountDigits = QStringLiteral("El código de cuenta sólo puede tener 1, 2, 3, 4 o 6 dígitos.");
const QString kSubaccountDigits = QStringLiteral("El código de subcuenta debe tener 10 dígitos.");

QString missingAccount(const QString& code)
{
    return QStringLiteral("La cuenta ") + code + QStringLiteral(" no existe en el plan contable");
}

bool exists(SqliteDataSource& db, const QString& table, const QString& code)
{
    // Any matching row yields 1; no row yields the empty default, which is nil.
    return !db.QueryValue(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE Codigo=?"), {},
                          {Value(code)})
                .isNil();
}

// Nil when the account does not exist.
Value accountNature(SqliteDataSource& db, const QString& code)
{
    const Row row = db.QueryRow(QStringLiteral("SELECT Tipo FROM Cuentas WHERE Codigo=?"), {Value(code)});
    return row.isEmpty() ? Value() : Value(row.value(0).toText());
}

NewCodeCheck refused(const QString& code, const QString& message = {})
{
    return {false, message, code, {}};
}

}  // namespace

NewCodeCheck checkNewAccountCode(SqliteDataSource& db, const QString& typed)
{
    const QString code = typed.trimmed();
    // An empty code is refused without a message.
    if (code.isEmpty())
        return refused(code);
    // Checked before the general rule so that five digits gets its own message: "43001" stops
    // here, while "4300a" stops at the next check.
    if (code.size() == 5 && isDigits(code))
        return refused(code, kFiveDigits);
    if (!isDigits(code) || code.size() > 6)
        return refused(code, kAccountDigits);
    if (exists(db, QStringLiteral("Cuentas"), code))
        return refused(code, QStringLiteral("Ese código ya existe! Por favor, utilice otro código."));
    // The parent's nature becomes the new account's nature. A missing parent refuses the code with
    // a message naming the parent's code.
    const QString parent = parentAccountCode(code);
    const Value nature = accountNature(db, parent);
    if (nature.isNil())
        return refused(code, missingAccount(parent));
    return {true, {}, code, nature.toText()};
}

QString subaccountNature(SqliteDataSource& db, const QString& code)
{
    // Longest prefix first: for "4300010001", the accounts 430001, 4300 and 430 are tried in that
    // order, and the first one found gives the nature. Lengths beyond the code are skipped.
    for (const int digits : {6, 4, 3}) {
        if (code.size() < digits)
            continue;
        const Value nature = accountNature(db, code.left(digits));
        if (!nature.isNil())
            return nature.toText();
    }
    return {};
}

NewCodeCheck checkNewSubaccountCode(SqliteDataSource& db, const QString& typed)
{
    const QString code = expandedAccountCode(typed.trimmed());
    if (code.isEmpty())
        return refused(code);
    if (!isSubaccountCode(code))
        return refused(code, kSubaccountDigits);
    if (exists(db, QStringLiteral("Subcuentas"), code))
        return refused(code, QStringLiteral("Ese código ya existe! Por favor, utilice otro código"));
    const QString nature = subaccountNature(db, code);
    // The message names the three-digit account even though the six- and four-digit ones were
    // tried too.
    if (nature.isEmpty())
        return refused(code, missingAccount(code.left(3)));
    return {true, {}, code, nature};
}

}  // namespace lodrix
