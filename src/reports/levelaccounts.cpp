#include "reports/levelaccounts.h"

#include "platform/sqlitedatasource.h"

#include <map>

namespace lodrix {

namespace {

QString levelStatement(int level)
{
    switch (level) {
    case 4:
        return QStringLiteral("SELECT Codigo,Titulo,Tipo FROM _Cuentas4");
    case 6:
        return QStringLiteral("SELECT Codigo,Titulo,Tipo FROM _Cuentas6");
    case kSubaccountLevel:
        return QStringLiteral("SELECT Codigo,Titulo,Tipo FROM Subcuentas");
    default:
        return QStringLiteral("SELECT Codigo,Titulo,Tipo FROM Cuentas WHERE Length(Codigo)=") + QString::number(level);
    }
}

QList<int> lengthsOf(int level)
{
    switch (level) {
    case 4:
        return {4, 3};
    case 6:
        return {6, 4, 3};
    default:
        return {level};
    }
}

AccountInfo accountOf(const Row& row)
{
    return {row.value(0).toText().trimmed(), row.value(1).toText(), row.value(2).toText().trimmed()};
}

}  // namespace

bool isValidLevel(int level)
{
    return level == 1 || level == 2 || level == 3 || level == 4 || level == 6 || level == kSubaccountLevel;
}

LevelAccounts::LevelAccounts(SqliteDataSource& db, int level) : level_(level), lengths_(lengthsOf(level))
{
    for (const Row& row : db.QueryArray(levelStatement(level))) {
        AccountInfo account = accountOf(row);
        byCode_.insert(account.code, account);
    }
}

const AccountInfo* LevelAccounts::holder(const QString& subaccount) const
{
    for (int length : lengths_) {
        if (level_ != kSubaccountLevel && subaccount.size() < length)
            continue;
        const auto it = byCode_.constFind(level_ == kSubaccountLevel ? subaccount : subaccount.left(length));
        if (it != byCode_.constEnd())
            return &it.value();
    }
    return nullptr;
}

QList<AccountInfo> chartAccounts(SqliteDataSource& db, int minLength, int maxLength)
{
    QList<AccountInfo> accounts;
    for (const Row& row : db.QueryArray(QStringLiteral("SELECT Codigo,Titulo,Tipo FROM Cuentas WHERE Length(Codigo) "
                                                       "BETWEEN ? AND ? ORDER BY Codigo"),
                                        {Value(minLength), Value(maxLength)}))
        accounts << accountOf(row);
    return accounts;
}

QList<AccountSums> foldIntoAccounts(const QList<SubaccountSums>& sums, const LevelAccounts& accounts,
                                    const QString& prefix, bool keepUnheld)
{
    std::map<QString, AccountSums> folded;
    for (const SubaccountSums& s : sums) {
        if (!s.cuenta.startsWith(prefix))
            continue;
        const AccountInfo* account = accounts.holder(s.cuenta);
        if (!account && !keepUnheld)
            continue;
        AccountSums& f = folded[account ? account->code : QString()];
        f.account = account;
        f.sums.cuenta = account ? account->code : QString();
        f.sums.debe += s.debe;
        f.sums.haber += s.haber;
        f.sums.debe2 += s.debe2;
        f.sums.haber2 += s.haber2;
    }
    QList<AccountSums> list;
    for (const auto& [code, f] : folded)
        list.append(f);
    return list;
}

}  // namespace lodrix
