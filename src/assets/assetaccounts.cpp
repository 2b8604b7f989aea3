/*
 * Account-code rules for fixed assets over the company's Subcuentas table. A short code of groups
 * 20 to 22 is padded to a four-character prefix and numbered after the highest subaccount under
 * it. The depreciation and expense codes are built from characters of the asset code. Two lookups
 * check for an asset row and fetch a subaccount's title.
 */
#include "assets/assetaccounts.h"

#include "core/utilfuncs.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

namespace {

constexpr int kPrefixLength = 4;
constexpr int kNumberLength = 6;
const QString kTopNumber = QStringLiteral("999999");

}  // namespace

bool isAssetGroupCode(const QString& code)
{
    return code.startsWith(QStringLiteral("20")) || code.startsWith(QStringLiteral("21"))
           || code.startsWith(QStringLiteral("22"));
}

AssetNumbering nextAssetSubaccount(SqliteDataSource& db, const QString& typed)
{
    const QString code = typed.trimmed();
    // Longer codes are taken as full subaccounts and are not numbered.
    if (code.size() > kPrefixLength || !isAssetGroupCode(code))
        return {};
    // For example, typed "21" becomes prefix "2100". With "2100000041" as the highest, the last
    // six digits 000041 plus one give "2100000042".
    const QString prefix = code.leftJustified(kPrefixLength, u'0');
    const QString highest =
        db.QueryValue(QStringLiteral("SELECT max(Codigo) FROM Subcuentas WHERE Substr(Codigo,1,4)=?"), {},
                      {Value(prefix)})
            .toText();
    // Nothing exists under the prefix yet, so no code is proposed.
    if (highest.isEmpty())
        return {};
    const QString last = highest.right(kNumberLength);
    if (last == kTopNumber)
        return {AssetNumbering::Outcome::Full, {}};
    return {AssetNumbering::Outcome::Numbered, prefix + CEROS(Value(last.toLongLong() + 1), kNumberLength)};
}

QString proposedDepreciationAccount(const QString& assetCode)
{
    // For example, asset 2130000005 gives "28" + "13" + "000005" = 2813000005.
    return QStringLiteral("28") + assetCode.mid(1, 2) + assetCode.right(kNumberLength);
}

QString proposedExpenseAccount(const QString& assetCode)
{
    // For example, asset 2130000005 gives "68" + "1" + "0000000" = 6810000000.
    return QStringLiteral("68") + assetCode.mid(1, 1) + QStringLiteral("0000000");
}

bool hasAssetRecord(SqliteDataSource& db, const QString& code)
{
    return !db.QueryRow(QStringLiteral("SELECT CtaInmovilizado FROM Inmovilizado WHERE CtaInmovilizado=?"),
                        {Value(code)})
                .isEmpty();
}

std::optional<QString> subaccountTitle(SqliteDataSource& db, const QString& code)
{
    const Row row = db.QueryRow(QStringLiteral("SELECT Titulo FROM Subcuentas WHERE Codigo=?"), {Value(code)});
    if (row.isEmpty())
        return std::nullopt;
    return row.value(0).toText();
}

}  // namespace lodrix
