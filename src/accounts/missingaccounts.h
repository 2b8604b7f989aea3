#pragma once
// The accounts and subaccounts a company's chart must hold for what it
// holds: the levels between an account and the one before it, a
// subaccount's account and heading subaccount, and the subaccount of every
// journal line and invoice. The verification names and makes them; an
// import that wrote postings completes its chart with them. Each one made
// takes its title and nature from the reference chart or from its parents.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace lodrix {

class SqliteDataSource;
struct ChartRow;

// "La cuenta 430 no existía y ha sido creada", "No existe la subcuenta
// 4300000001 y no se ha podido crear", "No existe la cuenta 430": a code of
// 10 characters is a subaccount.
enum class MissingAccountEnd { Created, Failed, Reported };
QString missingAccountText(const QString& code, MissingAccountEnd end);

class MissingAccounts {
public:
    // `plan` is the company's 2008 plan ("S" small companies, else general;
    // empty: no reference chart).
    MissingAccounts(SqliteDataSource& db, const QString& plan);

    // Reads the company's codes; the accounts read here are those the
    // subaccounts are checked against until the next load.
    void load();
    bool loaded() const { return loaded_; }
    // An account (shorter than 10 characters) or a subaccount (10).
    bool exists(const QString& code) const;
    // The reference chart, none without a plan.
    const QList<ChartRow>* chart() const { return chart_; }
    const ChartRow* chartRow(const QString& code) const;

    // The codes an account asks for, after the account before it in code
    // order: the levels missing between them.
    QStringList askedByAccount(const QString& previous, const QString& code) const;
    // The codes a subaccount asks for after the one before it in code order
    // (empty for the lowest): its account, its heading subaccount, its
    // six-digit heading. Codes that are not digits ask for nothing.
    QStringList askedBySubaccount(const QString& previous, const QString& code) const;
    // What a subaccount to be made for a posting needs first: its account
    // and heading subaccount, whose nature it takes.
    static QStringList parentsOf(const QString& subaccount);

    // Inserts the account or subaccount, titled as the reference chart, its
    // heading or `title`, with the nature of the chart or its parents;
    // throws Error when it has no parent to take a nature from.
    void create(const QString& code, const QString& title);
    // Changes the verification makes, kept in the codes read.
    void noteNature(const QString& account, const QString& nature) { accounts_.insert(account, nature); }
    void noteRemoved(const QString& subaccount) { subaccounts_.remove(subaccount); }

private:
    QString accountNature(const QString& code) const;

    SqliteDataSource& db_;
    const QList<ChartRow>* chart_ = nullptr;
    QHash<QString, const ChartRow*> chartByCode_;
    QSet<QString> chartFourDigitParents_;  // 3-digit accounts the chart divides in 4-digit ones
    QHash<QString, QString> accounts_;     // code -> nature, kept current
    QSet<QString> accountsAtLoad_;
    QSet<QString> subaccounts_;
    bool loaded_ = false;
};

// The subaccounts the journal's lines, and the invoices' parties and
// counterparts, name that do not exist, in code order.
QString missingJournalSubaccountsQuery();
QString missingInvoiceSubaccountsQuery();

struct ChartCompletion {
    QStringList created;
    QStringList failed;  // those without a nature to take
};

// Inside the caller's open write transaction, each in a savepoint: makes
// every code the rules above ask for, until a round makes nothing more,
// titled `title` where the reference chart has none. Nothing else changes.
ChartCompletion createMissingAccounts(SqliteDataSource& db, const QString& plan, const QString& title);

}  // namespace lodrix
