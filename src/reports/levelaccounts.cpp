/*
 * Reads the accounts of one chart level into a vector sorted by code and answers which of them
 * holds a subaccount by binary search over prefixes of its code, longest first. foldIntoAccounts
 * uses those places to add per-subaccount sums into flat slots: one per account, plus a leading
 * slot for lines no account holds. It then emits the slots that received any sum, in that order.
 * chartAccounts is a separate ordered query for listings of several levels.
 */
#include "reports/levelaccounts.h"

#include "platform/sqlitedatasource.h"

#include <algorithm>

namespace lodrix {

namespace {

// Levels 4 and 6 read their views and level 10 the subaccounts; any other level filters Cuentas by
// code length, so level 3 gives "... WHERE Length(Codigo)=3".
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

// The prefix lengths holderIndex tries, longest first, so the first match is the longest prefix
// present: level 6 tries 6, then 4, then 3 characters.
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

// Code and nature are trimmed; the title is kept as read.
AccountInfo accountOf(const Row& row)
{
    return {row.value(0).toText().trimmed(), row.value(1).toText(), row.value(2).toText().trimmed()};
}

QString textOf(const Statement& q, int i)
{
    return q.value(i).toText();
}

}  // namespace

// Levels 5, 7, 8 and 9 are rejected.
bool isValidLevel(int level)
{
    return level == 1 || level == 2 || level == 3 || level == 4 || level == 6 || level == kSubaccountLevel;
}

LevelAccounts::LevelAccounts(SqliteDataSource& db, int level) : level_(level), lengths_(lengthsOf(level))
{
    Statement q(db, levelStatement(level), {});
    while (q.step())
        accounts_.push_back({textOf(q, 0).trimmed(), textOf(q, 1), textOf(q, 2).trimmed()});
    // A code read twice keeps its last row, as a map filled in reading order would.
    std::stable_sort(accounts_.begin(), accounts_.end(),
                     [](const AccountInfo& a, const AccountInfo& b) { return a.code < b.code; });
    // unique over the reversed range keeps, for each run of equal codes, the element met first
    // from the back, which after the stable sort is the last one read. The survivors are packed at
    // the vector's end, so the front up to last.base() is erased. For example, A1, B, A2 sorts to
    // A1, A2, B and ends as A2, B.
    const auto last = std::unique(accounts_.rbegin(), accounts_.rend(),
                                  [](const AccountInfo& a, const AccountInfo& b) { return a.code == b.code; });
    accounts_.erase(accounts_.begin(), last.base());
}

// Binary search on QStringView, so a prefix is compared without building a string. This relies on
// accounts_ being sorted by code, which the constructor ensures; -1 when the code is absent.
qsizetype LevelAccounts::indexOf(QStringView code) const
{
    const auto it = std::lower_bound(accounts_.begin(), accounts_.end(), code,
                                     [](const AccountInfo& a, QStringView c) { return QStringView(a.code) < c; });
    return it != accounts_.end() && QStringView(it->code) == code ? it - accounts_.begin() : -1;
}

qsizetype LevelAccounts::holderIndex(QStringView subaccount) const
{
    if (level_ == kSubaccountLevel)
        return indexOf(subaccount);
    // Lengths longer than the subaccount are skipped. At level 6, "4300001" tries "430000", then
    // "4300", then "430".
    for (int length : lengths_) {
        if (subaccount.size() < length)
            continue;
        if (const qsizetype i = indexOf(subaccount.left(length)); i >= 0)
            return i;
    }
    return -1;
}

const AccountInfo* LevelAccounts::holder(const QString& subaccount) const
{
    const qsizetype i = holderIndex(subaccount);
    // A negative place means no holder; otherwise the address stays valid as long as accounts_ is
    // not changed.
    return i < 0 ? nullptr : &accounts_[size_t(i)];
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
    // One slot per account, by its place, and the unheld lines ahead of
    // them all (their code "" comes first).
    std::vector<AccountSums> folded(accounts.accounts().size() + 1);
    std::vector<bool> used(folded.size());
    for (const SubaccountSums& s : sums) {
        if (!s.cuenta.startsWith(prefix))
            continue;
        // An unheld subaccount gives -1, which lands in slot 0 once shifted by one.
        const qsizetype i = accounts.holderIndex(s.cuenta);
        if (i < 0 && !keepUnheld)
            continue;
        AccountSums& f = folded[size_t(i + 1)];
        if (i >= 0)
            f.account = &accounts.accounts()[size_t(i)];
        f.sums.debe += s.debe;
        f.sums.haber += s.haber;
        f.sums.debe2 += s.debe2;
        f.sums.haber2 += s.haber2;
        // A slot is listed because something fell into it, even when its sums add up to zero.
        used[size_t(i + 1)] = true;
    }
    QList<AccountSums> list;
    for (size_t i = 0; i < folded.size(); ++i)
        if (used[i]) {
            // The unheld slot has no account and keeps its default empty cuenta.
            if (folded[i].account)
                folded[i].sums.cuenta = folded[i].account->code;
            list.append(std::move(folded[i]));
        }
    return list;
}

}  // namespace lodrix
