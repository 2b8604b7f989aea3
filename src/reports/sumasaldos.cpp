/*
 * Builds and writes the trial balance. Debit and credit sums per subaccount are gathered for the
 * period and account range, from one company or from two through an attached database. Those sums
 * are folded into rows for the chosen levels. computeTrialBalance builds single-level rows when
 * both levels are equal and ordered several-level rows otherwise. Its TrialBalance flags
 * (severalLevels, twoColumns, codeWidth) then drive writeTrialBalance's columns, code padding and
 * blank separator lines. Only rows marked total add to the totals line, which is skipped when
 * progress is cancelled.
 */
#include "reports/sumasaldos.h"

#include "core/attachdatabase.h"
#include "core/empresa.h"
#include "listing/listingsink.h"
#include "platform/dates.h"
#include "platform/picture.h"
#include "platform/progress.h"
#include "reports/journalsums.h"
#include "reports/levelaccounts.h"

#include <QHash>
#include <map>
#include <memory>

namespace lodrix {

namespace {

const QString kAmountPicture = QStringLiteral("@EZ 999,999,999.99");

// The upper account is trimmed and padded with '9' to exactly 10 characters, truncating longer
// codes, so "43" becomes "4399999999" and takes in every subaccount starting with 43. The lower
// account is added only when it is not blank.
LineCondition lineCondition(const TEMPRESA& company, const TrialBalanceOptions& o)
{
    LineCondition condition = periodCondition(o.from, o.to, company.firstDay(), company.lastDay());
    if (!o.fromAccount.trimmed().isEmpty())
        condition.addCuentaFrom(o.fromAccount.trimmed());
    condition.addCuentaTo(o.toAccount.trimmed().leftJustified(10, QLatin1Char('9'), true));
    return condition;
}

// Sums come from this company alone in OneCompany mode or when no second company is set. Otherwise
// the second database is attached under kSecondCompany for the life of `attached`, and the flag
// passed is true for TwoCompanies and false for Consolidated.
QList<SubaccountSums> gatherSums(TEMPRESA& company, const TrialBalanceOptions& o)
{
    SqliteDataSource& db = *company.database();
    const LineCondition condition = lineCondition(company, o);
    if (o.mode == TrialBalanceMode::OneCompany || !o.second)
        return sumsPerSubaccount(db, condition);
    const AttachedCompany attached(db, o.second->database()->CDATABASE(), kSecondCompany);
    return sumsOfBothCompanies(db, condition, o.mode == TrialBalanceMode::TwoCompanies);
}

// Adds all four columns, so the same step serves a single subaccount and a folded account or
// prefix.
void addSums(TrialBalanceRow& row, const SubaccountSums& s)
{
    row.debe += s.debe;
    row.haber += s.haber;
    row.debe2 += s.debe2;
    row.haber2 += s.haber2;
}

TrialBalanceRow rowFor(const AccountInfo& account)
{
    TrialBalanceRow row;
    row.code = account.code;
    row.title = account.title;
    row.tipo = account.tipo;
    return row;
}

// The balance follows the row's nature over both companies: for tipo "D" it is debit minus credit,
// for any other tipo credit minus debit. Example: debe 100, haber 30, debe2 20, haber2 0 gives 90
// for "D" and -90 for "H".
void settleBalance(TrialBalanceRow& row)
{
    const Amount debit = row.debe + row.debe2;
    const Amount credit = row.haber + row.haber2;
    row.saldo = row.tipo == u"D" ? debit - credit : credit - debit;
}

// One level: each subaccount's sums go to the account of the level that
// holds it; a subaccount that no account holds is left out.
QList<TrialBalanceRow> singleLevelRows(SqliteDataSource& db, int level, const QList<SubaccountSums>& sums)
{
    const LevelAccounts accounts(db, level);
    QList<TrialBalanceRow> list;
    for (const AccountSums& f : foldIntoAccounts(sums, accounts)) {
        TrialBalanceRow row = rowFor(*f.account);
        addSums(row, f.sums);
        settleBalance(row);
        // Each subaccount folds into at most one account of the level, so every row can count
        // towards the totals without counting a sum twice.
        row.total = true;
        list.append(row);
    }
    return list;
}

// Several levels: every chart account of the range with lines under it and,
// down to level 10, the subaccounts; each comes right after what it holds
// (ordered by the code followed by "Z").
QList<TrialBalanceRow> severalLevelRows(SqliteDataSource& db, int lo, int hi, int totalLevel,
                                        const QList<SubaccountSums>& sums)
{
    // These are the prefix lengths summed. For each length k inside [lo, hi], a subaccount's debe
    // and haber go to its first k characters, so "4300000001" with lo 1 and hi 3 adds to "4", "43"
    // and "430".
    static const int kAccountLevels[] = {1, 2, 3, 4, 6};
    QHash<QString, SubaccountSums> prefixSums;
    for (const SubaccountSums& s : sums)
        for (int k : kAccountLevels)
            if (k >= lo && k <= hi && s.cuenta.size() >= k) {
                SubaccountSums& p = prefixSums[s.cuenta.left(k)];
                p.debe += s.debe;
                p.haber += s.haber;
            }
    std::map<QString, TrialBalanceRow> rows;
    // The chart range starts at lo, or at 1 when lo is lower, and ends at hi when it is below 6,
    // otherwise at 99. Accounts with no summed prefix are skipped.
    for (const AccountInfo& account : chartAccounts(db, lo > 1 ? lo : 1, hi < 6 ? hi : 99)) {
        const auto it = prefixSums.constFind(account.code);
        if (it == prefixSums.constEnd())
            continue;
        TrialBalanceRow row = rowFor(account);
        addSums(row, *it);
        // Only rows whose code length equals totalLevel count in the totals, so each subaccount's
        // sums reach the totals once.
        row.total = account.code.size() == totalLevel;
        // The 'Z' suffix sorts after every digit, so "430Z" precedes "43Z" and each account
        // follows the detailed rows it holds. emplace keeps the first row for a key.
        rows.emplace(account.code + u'Z', row);
    }
    // Subaccount rows are added only when the most detailed level is the subaccount level. Sums
    // whose subaccount has no holder are left out.
    if (hi == kSubaccountLevel) {
        const LevelAccounts subaccounts(db, kSubaccountLevel);
        for (const SubaccountSums& s : sums)
            if (const AccountInfo* sub = subaccounts.holder(s.cuenta)) {
                TrialBalanceRow row = rowFor(*sub);
                addSums(row, s);
                row.total = totalLevel == kSubaccountLevel;
                rows.emplace(sub->code + u'Z', row);
            }
    }
    QList<TrialBalanceRow> list;
    // Balances are settled in map order, after all sums are in, so the list comes out in listing
    // order.
    for (auto& [key, row] : rows) {
        settleBalance(row);
        list.append(row);
    }
    return list;
}

QString balanceText(Amount saldo, const QString& letter, const Picture& picture)
{
    return TRANSFORM(saldo.toValue(), picture) + u' ' + letter;
}

// The layout must match appendBalance. A spreadsheet gets a numeric Saldo plus a one-character
// letter column, while a printed listing gets a 16-character text Saldo. There are two Debe/Haber
// pairs only when twoColumns is set.
void addColumns(ListingSink& sink, bool twoColumns)
{
    sink.AddColumn(QStringLiteral("Cuenta"), QStringLiteral("C"), Value(72), {}, {}, QStringLiteral("L"));
    const int pairs = twoColumns ? 2 : 1;
    for (int i = 0; i < pairs; ++i) {
        sink.AddColumn(QStringLiteral("Debe"), QStringLiteral("N"), Value(14), Value(2), kAmountPicture, QStringLiteral("R"));
        sink.AddColumn(QStringLiteral("Haber"), QStringLiteral("N"), Value(14), Value(2), kAmountPicture, QStringLiteral("R"));
    }
    if (sink.isSpreadsheet()) {
        sink.AddColumn(QStringLiteral("Saldo"), QStringLiteral("N"), Value(14), Value(2), QStringLiteral("@E 999,999,999.99"),
                       QStringLiteral("R"));
        sink.AddColumn(QString(), QStringLiteral("C"), Value(1), {}, QStringLiteral("!"), QStringLiteral("C"));
    } else {
        sink.AddColumn(QStringLiteral("Saldo"), QStringLiteral("C"), Value(16), {}, {}, QStringLiteral("R"));
    }
}

// The balance as printed text with its letter, or as a number and the
// letter in its own column.
void appendBalance(ValueList& values, const ListingSink& sink, Amount saldo, const QString& letter,
                   const Picture& picture)
{
    if (sink.isSpreadsheet())
        values << saldo.toValue() << Value(letter);
    else
        values << Value(balanceText(saldo, letter, picture));
}

void writeTotals(ListingSink& sink, bool twoColumns, const TrialBalanceTotals& t)
{
    // The label stands in the account column, on the line of its figures.
    ValueList values{Value(QStringLiteral("Totales..."))};
    values << t.debe.toValue() << t.haber.toValue();
    if (twoColumns)
        values << t.debe2.toValue() << t.haber2.toValue();
    // The letter follows the sign of the combined difference, and its absolute value is shown.
    // Example: debits 500 and credits 700 give -200, printed as 200 with "H"; zero gets no letter.
    const Amount difference = (t.debe + t.debe2) - (t.haber + t.haber2);
    const QString letter = difference.isZero() ? QString() : difference > Amount() ? QStringLiteral("D") : QStringLiteral("H");
    appendBalance(values, sink, difference.abs(), letter, Picture(kAmountPicture));
    sink.AddTotal(QString(), values);
}

}  // namespace

QString trialBalanceTitle(const QDate& from, const QDate& to)
{
    return QStringLiteral("Balance de sumas y saldos (Del ") + dateToText(from) + QStringLiteral(" al ")
           + dateToText(to) + u')';
}

// The two levels may come in either order; hi sets codeWidth, so codes are padded to the most
// detailed level's length.
TrialBalance computeTrialBalance(TEMPRESA& company, const TrialBalanceOptions& o)
{
    TrialBalance balance;
    SqliteDataSource& db = *company.database();
    const QList<SubaccountSums> sums = gatherSums(company, o);
    int lo = std::min(o.nNivel1, o.nNivel2);
    const int hi = std::max(o.nNivel1, o.nNivel2);
    balance.codeWidth = hi;
    balance.twoColumns = o.mode == TrialBalanceMode::TwoCompanies && o.second;
    if (lo == hi) {
        balance.rows = singleLevelRows(db, hi, sums);
        return balance;
    }
    // Levels 6 to 4 alone would leave out the subaccounts of a 3-digit
    // account that has no 4-digit subdivision.
    if (hi == 6 && lo == 4)
        lo = 3;
    // A several-level listing always has one Debe/Haber pair, even in TwoCompanies mode.
    balance.severalLevels = true;
    balance.twoColumns = false;
    // When nNivel1 is the subaccount level, the totals come from subaccount rows. Otherwise they
    // come from the least detailed level lo; for example, levels 3 and 1 total the 1-digit rows.
    const int totalLevel = o.nNivel1 == kSubaccountLevel ? kSubaccountLevel : lo;
    balance.rows = severalLevelRows(db, lo, hi, totalLevel, sums);
    return balance;
}

// WithMovement, like any value outside the listed cases, lists every row.
bool isListed(ListOnly filter, Amount saldo)
{
    switch (filter) {
    case ListOnly::PositiveBalance:
        return saldo > Amount();
    case ListOnly::NegativeBalance:
        return saldo < Amount();
    case ListOnly::NonZeroBalance:
        return !saldo.isZero();
    case ListOnly::WithMovement:
        break;
    }
    return true;
}

TrialBalanceTotals writeTrialBalance(ListingSink& sink, const TrialBalanceOptions& options, const TrialBalance& balance,
                                     Progress& progress, const std::function<bool()>& pastLastPage)
{
    addColumns(sink, balance.twoColumns);
    // Parsed once for the listing, not once a row.
    const Picture balancePicture(QStringLiteral("@E 999,999,999.99"));
    progress.setMaximum(balance.rows.size());
    TrialBalanceTotals totals;
    int previousLength = 0;
    qint64 done = 0;
    for (const TrialBalanceRow& row : balance.rows) {
        // Both checks run before each row, so a printed listing stops as soon as the page passes
        // the requested last page.
        if ((pastLastPage && pastLastPage()) || progress.cancelled())
            break;
        // Progress is reported every 100 rows, counting rows the filter drops, and a false answer
        // from step ends the listing.
        if (++done % 100 == 0 && !progress.step(done))
            break;
        if (!isListed(options.listOnly, row.saldo))
            continue;
        // A blank row goes before a row whose code is longer than the previous listed one. That
        // happens when a group of detailed rows starts after its holder's group. None goes before
        // the first row, because previousLength starts at 0.
        if (balance.severalLevels && previousLength && row.code.size() > previousLength)
            sink.AddRow(ValueList{Value()});
        previousLength = int(row.code.size());
        ValueList values{Value(row.code.leftJustified(balance.codeWidth) + u' ' + row.title)};
        values << row.debe.toValue() << row.haber.toValue();
        if (balance.twoColumns)
            values << row.debe2.toValue() << row.haber2.toValue();
        appendBalance(values, sink, row.saldo, row.tipo, balancePicture);
        sink.AddRow(values);
        // Totals take only listed total rows, so the "Listar sólo" filter also narrows the totals.
        if (row.total) {
            totals.debe += row.debe;
            totals.haber += row.haber;
            totals.debe2 += row.debe2;
            totals.haber2 += row.haber2;
        }
    }
    // The totals row is omitted only on cancel; stopping at the last page still writes it. The
    // totals are returned either way.
    if (!progress.cancelled())
        writeTotals(sink, balance.twoColumns, totals);
    return totals;
}

}  // namespace lodrix
