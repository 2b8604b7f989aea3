#pragma once
// The accounts of one level of the chart, and which of them holds a
// subaccount. Reports sum the journal per subaccount in SQL and then fold
// those few thousand sums into accounts here, which is far cheaper than
// joining every journal line to the chart by prefix.

#include "reports/journalsums.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <vector>

namespace lodrix {

class SqliteDataSource;

struct AccountInfo {
    QString code;
    QString title;
    QString tipo;  // nature: "D" debit, else credit
};

// Levels 1, 2, 3, 4 and 6 are account code lengths; 10 is the subaccount.
constexpr int kSubaccountLevel = 10;
bool isValidLevel(int level);

class LevelAccounts {
public:
    // Levels 1 to 3: the accounts of that length; 4 and 6: the views
    // "_Cuentas4" and "_Cuentas6" (whose codes are never a prefix of one
    // another); 10: the subaccounts.
    LevelAccounts(SqliteDataSource& db, int level);

    int level() const { return level_; }
    // The account whose code is a prefix of the subaccount (or the
    // subaccount itself at level 10); nullptr when there is none.
    const AccountInfo* holder(const QString& subaccount) const;
    // The holder's place in accounts(), or -1.
    qsizetype holderIndex(QStringView subaccount) const;
    // In code order.
    const std::vector<AccountInfo>& accounts() const { return accounts_; }

private:
    qsizetype indexOf(QStringView code) const;

    int level_;
    QList<int> lengths_;  // the code lengths tried, longest first
    // Sorted by code and searched in place: a subaccount's prefix is looked
    // up without building a string, and sums fold into flat slots by place.
    std::vector<AccountInfo> accounts_;
};

// Sums per subaccount folded into the accounts of a level, in code order.
struct AccountSums {
    const AccountInfo* account = nullptr;  // none: the lines no account holds
    SubaccountSums sums;                   // cuenta: the account's code
};
// Only subaccounts that start with the prefix; those no account holds are
// left out, or with keepUnheld share one entry without account (code "").
QList<AccountSums> foldIntoAccounts(const QList<SubaccountSums>& sums, const LevelAccounts& accounts,
                                    const QString& prefix = {}, bool keepUnheld = false);

// The accounts of the chart whose code length is within [minLength,
// maxLength], for listings of several levels.
QList<AccountInfo> chartAccounts(SqliteDataSource& db, int minLength, int maxLength);

}  // namespace lodrix
