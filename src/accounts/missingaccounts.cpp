/*
 * Works out which accounts and subaccounts a company's chart lacks, and inserts them.
 * MissingAccounts caches the codes that load() reads. From each pair of neighbouring codes, and
 * from each posting's subaccount, it derives the codes still missing. create() inserts one code,
 * taking its title and nature from the reference chart, a parent account or a heading subaccount.
 * createMissingAccounts runs this in rounds: each round reloads the codes, walks the accounts,
 * then the subaccounts, then the journal and invoice subaccounts, and stops when a round makes
 * nothing.
 */
#include "accounts/missingaccounts.h"

#include "accounts/charts/pgc2008.h"
#include "accounts/validcta.h"
#include "core/transactionguard.h"
#include "platform/error.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

namespace {

// The subsystem named in the errors that create() throws when a code has no parent to take its
// nature from.
const QString kSubsystem = QStringLiteral("VERIFICAR");
// The six zero digits that end a heading subaccount: "4300000000" heads the subaccounts of 4300.
const QString kHeading = QStringLiteral("000000");

// True when the digits read as a nonzero number: "0001" is a code, "000" is not, and text that
// does not parse also gives false.
bool isCode(const QString& digits)
{
    return digits.toLongLong() != 0;
}

// The first column of every row, as text, in the query's order.
QStringList codes(SqliteDataSource& db, const QString& sql)
{
    QStringList out;
    for (const Row& r : db.QueryArray(sql))
        out << r.value(0).toText();
    return out;
}

}  // namespace

QString missingAccountText(const QString& code, MissingAccountEnd end)
{
    // Only the length decides the word: 10 characters gives "subcuenta", any other length gives
    // "cuenta".
    const QString kind = code.size() == 10 ? QStringLiteral("subcuenta ") : QStringLiteral("cuenta ");
    switch (end) {
    case MissingAccountEnd::Created: return QStringLiteral("La ") + kind + code + QStringLiteral(" no existía y ha sido creada");
    case MissingAccountEnd::Failed:
        return QStringLiteral("No existe la ") + kind + code + QStringLiteral(" y no se ha podido crear");
    case MissingAccountEnd::Reported: break;
    }
    return QStringLiteral("No existe la ") + kind + code;
}

MissingAccounts::MissingAccounts(SqliteDataSource& db, const QString& plan) : db_(db)
{
    // Without a plan, chart_ stays null and chartByCode_ stays empty, so chartRow() finds nothing
    // and every code takes its nature from its parents.
    if (plan.isEmpty())
        return;
    chart_ = &PGC2008(plan == u"S");
    for (const ChartRow& row : *chart_) {
        chartByCode_.insert(row.code, &row);
        // Records "430" when the chart holds "4300", so askedBySubaccount asks for a four-digit
        // account only where the chart itself divides the group.
        if (row.code.size() == 4)
            chartFourDigitParents_.insert(row.code.left(3));
    }
}

void MissingAccounts::load()
{
    // Clears first, so that a reload in a later round sees the rows inserted since.
    accounts_.clear();
    subaccounts_.clear();
    for (const Row& r : db_.QueryArray(QStringLiteral("SELECT Codigo,Tipo FROM Cuentas")))
        accounts_.insert(r.value(0).toText(), r.value(1).toText());
    for (const Row& r : db_.QueryArray(QStringLiteral("SELECT Codigo FROM Subcuentas")))
        subaccounts_.insert(r.value(0).toText());
    // A snapshot: create() keeps accounts_ current but not this set, so askedBySubaccount judges
    // against the accounts of the last load, and new ones count from the next round.
    accountsAtLoad_ = QSet<QString>(accounts_.keyBegin(), accounts_.keyEnd());
    loaded_ = true;
}

bool MissingAccounts::exists(const QString& code) const
{
    return code.size() == 10 ? subaccounts_.contains(code) : accounts_.contains(code);
}

const ChartRow* MissingAccounts::chartRow(const QString& code) const
{
    return chartByCode_.value(code, nullptr);
}

QStringList MissingAccounts::askedByAccount(const QString& previous, const QString& code) const
{
    const qsizetype p = previous.size();
    const qsizetype c = code.size();
    // The reference chart's own accounts follow its own hierarchy, which
    // leaves out many of the zero accounts asked for here ("14" is followed
    // by "141" with no "140").
    if (previous.isEmpty() || c <= p || !code.startsWith(previous) || (chartRow(code) && chartRow(previous)))
        return {};
    // Between "43" and "4301": c=4 and p=2, so the gap asks for "430", and the tail "01" is
    // nonzero, so it asks for "4300" too. Between "43" and "4300" the tail is "00", so only "430"
    // is asked. For six digits the padding stops at four, skipping five: "43" then "430001" asks
    // for "4300" and "430000".
    QStringList asked;
    if (c == 6 && p < 4)
        asked << previous.leftJustified(4, u'0');
    else if (c != 6 && c - p > 1)
        asked << previous.leftJustified(p + 1, u'0');
    if (isCode(code.mid(p)))
        asked << previous + QString(c - p, u'0');
    return asked;
}

QStringList MissingAccounts::askedBySubaccount(const QString& previous, const QString& code) const
{
    // Such codes are the verification's to name, never a source of accounts.
    if (code.startsWith(QStringLiteral("EUR")) || !isDigits(code))
        return {};
    // The lowest subaccount begins its account's group as any other does.
    const QString first3 = code.left(3);
    const QString first4 = code.left(4);
    // A subaccount whose three-digit account did not exist at load asks only for that account. Its
    // heading is asked in a later round, once the reload sees the account.
    if (first3 != previous.left(3) && !accountsAtLoad_.contains(first3))
        return {first3};
    QStringList asked;
    // The first subaccount of a four-digit group: with 431 present, "4300000009" followed by
    // "4310000005" asks for "4310000000". It also asks for "4310" when the chart divides 431 and
    // 4310 was absent at load.
    if (first4 != previous.left(4)) {
        if (!code.endsWith(kHeading))
            asked << first4 + kHeading;
        if (!accountsAtLoad_.contains(first4) && chartFourDigitParents_.contains(first3))
            asked << first4;
    } else if (code.left(6) != previous.left(6) && accountsAtLoad_.contains(previous.left(6))
               && !code.endsWith(QStringLiteral("0000"))) {
        asked << code.left(6) + QStringLiteral("0000");
    }
    return asked;
}

QStringList MissingAccounts::parentsOf(const QString& subaccount)
{
    if (subaccount.size() != 10)
        return {};
    QStringList parents{subaccount.left(3)};
    // A heading subaccount is not its own parent. "4300000001" gives "430" and "4300000000".
    if (!subaccount.endsWith(kHeading))
        parents << subaccount.left(4) + kHeading;
    return parents;
}

QString MissingAccounts::accountNature(const QString& code) const
{
    // Reads the cache, not the database, so a parent inserted by create() in this run is found.
    const auto it = accounts_.constFind(code);
    if (it == accounts_.constEnd())
        throw Error(kSubsystem, QStringLiteral("No existe la cuenta ") + code);
    return it.value();
}

void MissingAccounts::create(const QString& code, const QString& title)
{
    // Loads lazily, so a caller that never called load() still has parents to read natures from.
    if (!loaded_)
        load();
    QString titulo = title;
    QString nature;
    const auto natureOf4Else3 = [&] {
        return accounts_.contains(code.left(4)) ? accountNature(code.left(4)) : accountNature(code.left(3));
    };
    // Only accounts are looked up in the reference chart. There, the chart's title replaces
    // `title`.
    const ChartRow* inChart = code.size() < 10 ? chartRow(code) : nullptr;
    if (inChart) {
        titulo = inChart->title;
        nature = inChart->nature;
    } else if (code.size() < 6) {
        nature = accountNature(code.chopped(1));
    } else if (code.size() < 10) {
        nature = natureOf4Else3();
    } else if (code.endsWith(kHeading)) {
        const QString parent = accounts_.contains(code.left(4)) ? code.left(4) : code.left(3);
        const Row row = db_.QueryRow(QStringLiteral("SELECT Titulo,Tipo FROM Cuentas WHERE Codigo=?"), {Value(parent)});
        if (row.isEmpty())
            throw Error(kSubsystem, QStringLiteral("No existe la cuenta ") + parent);
        titulo = row.value(0).toText();
        nature = row.value(1).toText();
    } else {
        const Row row = db_.QueryRow(QStringLiteral("SELECT Tipo FROM Subcuentas WHERE Codigo=?"),
                                     {Value(code.left(4) + kHeading)});
        if (row.isEmpty())
            throw Error(kSubsystem, QStringLiteral("No existe la subcuenta ") + code.left(4) + kHeading);
        nature = row.value(0).toText();
    }
    // The code is cached only after its insert, so exists() skips it for the rest of the round and
    // accountNature finds it as a parent.
    if (code.size() == 10) {
        db_.Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES(?,?,?)"),
                    {Value(code), Value(titulo), Value(nature)});
        subaccounts_.insert(code);
    } else {
        db_.Execute(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES(?,?,?)"),
                    {Value(code), Value(titulo), Value(nature)});
        accounts_.insert(code, nature);
    }
}

QString missingJournalSubaccountsQuery()
{
    // Each distinct non-empty journal code that has no subaccount row.
    return QStringLiteral("SELECT Cuenta FROM (SELECT DISTINCT Cuenta FROM Diario) WHERE Cuenta<>'' AND "
                          "Cuenta NOT IN (SELECT Codigo FROM Subcuentas) ORDER BY Cuenta");
}

QString missingInvoiceSubaccountsQuery()
{
    // Parties and counterparts of invoices of type S or R; UNION merges the two lists without
    // duplicates.
    return QStringLiteral("SELECT Codigo FROM (SELECT CliProv AS Codigo FROM LibroIva WHERE Tipo IN ('S','R') UNION "
                          "SELECT VentComp FROM LibroIva WHERE Tipo IN ('S','R')) "
                          "WHERE Codigo<>'' AND Codigo NOT IN (SELECT Codigo FROM Subcuentas) ORDER BY Codigo");
}

ChartCompletion createMissingAccounts(SqliteDataSource& db, const QString& plan, const QString& title)
{
    MissingAccounts chart(db, plan);
    ChartCompletion done;
    QSet<QString> tried;  // this round's: a failed code is not tried twice in a round
    int made = 0;
    // Skips codes that are empty, longer than ten characters, already present or already tried
    // this round. A failure that inRecordSavepoint reports goes through the empty handler, the
    // code is listed as failed, and the round goes on.
    const auto make = [&](const QString& code) {
        if (code.isEmpty() || code.size() > 10 || chart.exists(code) || tried.contains(code))
            return;
        tried.insert(code);
        if (inRecordSavepoint(db, [&] { chart.create(code, title); }, [](const Error&) {})) {
            done.created << code;
            ++made;
        } else {
            done.failed << code;
        }
    };
    // A code made can ask for another (a subaccount's heading, its
    // account's levels), so rounds go on until one makes nothing; each only
    // adds rows, and the bound is a guard.
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        made = 0;
        // Each round clears the failed list, so the result keeps only the last round's failures,
        // while created gathers the codes of every round.
        tried.clear();
        done.failed.clear();
        // Reloads both the code list and the cache, so codes inserted in the last round are seen
        // as neighbours and as existing.
        const QStringList accounts = codes(db, QStringLiteral("SELECT Codigo FROM Cuentas ORDER BY Codigo"));
        chart.load();
        // Starts at 1 because the first account has no previous one and asks for nothing.
        for (qsizetype i = 1; i < accounts.size(); ++i)
            for (const QString& code : chart.askedByAccount(accounts.at(i - 1), accounts.at(i)))
                make(code);
        const QStringList subaccounts = codes(db, QStringLiteral("SELECT Codigo FROM Subcuentas ORDER BY Codigo"));
        // The lowest subaccount is passed an empty previous code, so it too asks for its account
        // and its heading.
        for (qsizetype i = 0; i < subaccounts.size(); ++i)
            for (const QString& code : chart.askedBySubaccount(i > 0 ? subaccounts.at(i - 1) : QString(), subaccounts.at(i)))
                make(code);
        for (const QString& query : {missingJournalSubaccountsQuery(), missingInvoiceSubaccountsQuery()})
            for (const QString& posted : codes(db, query)) {
                // Parents come first, so create() for the posted subaccount finds its heading's
                // nature in the database.
                for (const QString& parent : MissingAccounts::parentsOf(posted))
                    make(parent);
                make(posted);
            }
        if (made == 0)
            break;
    }
    return done;
}

}  // namespace lodrix
