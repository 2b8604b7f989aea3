/*
 * Writes the ledger or account-statement listing: for each subaccount with lines in the period, a
 * heading, a previous-balance row, every journal line with its running balance, and a total.
 * writeLedgerListing attaches the second company when there is one. It then sums the lines before
 * the period per subaccount through sumsPerSubaccount and streams the period's lines in subaccount
 * order into LedgerWriter. LedgerWriter walks the sorted previous sums with a cursor alongside
 * those lines, so both must come in the same ascending code order.
 */
#include "reports/ledgerlisting.h"

#include "core/attachdatabase.h"
#include "core/empresa.h"
#include "listing/listingsink.h"
#include "platform/dates.h"
#include "platform/progress.h"
#include "reports/accountstatement.h"
#include "reports/journalsums.h"

#include <QHash>
#include <memory>

namespace lodrix {

namespace {

const QString kLineColumns = QStringLiteral("Fecha,Asiento,Concepto,Debe,Haber,Cuenta,Punteo,Apunte");

void addAccountBounds(LineCondition& condition, const LedgerOptions& o)
{
    if (!o.fromAccount.trimmed().isEmpty())
        condition.add(QStringLiteral("Cuenta>=?"), {Value(o.fromAccount.trimmed())});
    // The upper bound is always added, while the lower bound is added only when a from-account is
    // given.
    condition.add(QStringLiteral("Cuenta<=?"), {Value(o.toAccount.trimmed())});
}

// The first day of the lines: the from date, else the fiscal year's first
// day, where the previous balance ends, so that no line counts twice.
QDate firstDay(const TEMPRESA& company, const LedgerOptions& o)
{
    return o.from.isValid() ? o.from : company.firstDay();
}

LineCondition lineCondition(const TEMPRESA& company, const LedgerOptions& o)
{
    LineCondition condition;
    addAccountBounds(condition, o);
    // When neither a from date nor the fiscal year's first day is valid, the lines have no lower
    // date bound.
    if (firstDay(company, o).isValid())
        condition.add(QStringLiteral("Fecha>=?"), {Value(firstDay(company, o))});
    if (o.to.isValid())
        condition.add(QStringLiteral("Fecha<=?"), {Value(o.to)});
    return condition;
}

// Built only from parts (subaccount bounds and an upper date), so the sums can come from the month
// sums rather than from every earlier line.
LineCondition previousCondition(const TEMPRESA& company, const LedgerOptions& o)
{
    LineCondition condition;
    if (!o.fromAccount.trimmed().isEmpty())
        condition.addCuentaFrom(o.fromAccount.trimmed());
    condition.addCuentaTo(o.toAccount.trimmed());
    // The previous balance ends the day before the lines begin: with lines from 1 April, it covers
    // lines up to 31 March.
    if (firstDay(company, o).isValid())
        condition.addTo(firstDay(company, o).addDays(-1));
    else
        condition.add(QStringLiteral("Fecha<?"), {Value(QDate())});  // no day: no earlier line
    return condition;
}

// The lines are read in the order of the index that is the listing's order:
// left to itself the planner takes the date index for the period and sorts
// every line in a temporary tree, whose time and memory grow faster than
// the journal.
QString linesFrom(const QString& table)
{
    return QStringLiteral(" FROM ") + table + QStringLiteral(" INDEXED BY Diario_Extractos");
}

// Both companies' lines in one order. UNION ALL: two identical lines, one in
// each company, are two real lines and both are listed; each side comes in
// the index's order and the two are merged.
QString linesStatement(const LineCondition& condition, bool twoCompanies)
{
    // The same columns as the forced index, so each side arrives already ordered and the final
    // ORDER BY only merges them.
    const QString order = QStringLiteral(" ORDER BY Cuenta,Fecha,Asiento,Apunte");
    if (!twoCompanies)
        return QStringLiteral("SELECT ") + kLineColumns + linesFrom(QStringLiteral("Diario")) + condition.where() + order;
    return QStringLiteral("SELECT ") + kLineColumns + linesFrom(QStringLiteral("main.Diario")) + condition.where()
           + QStringLiteral(" UNION ALL SELECT ") + kLineColumns + linesFrom(kSecondCompany + QStringLiteral(".Diario"))
           + condition.where() + order;
}

// Title and nature of every subaccount, the first company's first.
QHash<QString, SubaccountInfo> subaccounts(SqliteDataSource& db, bool twoCompanies)
{
    QHash<QString, SubaccountInfo> infos;
    // Because the main schema is read first and a code already present is skipped, a code in both
    // companies takes the first company's title and nature.
    const QStringList schemas = twoCompanies ? QStringList{QStringLiteral("main"), kSecondCompany} : QStringList{QStringLiteral("main")};
    for (const QString& schema : schemas)
        for (const Row& r : db.QueryArray(QStringLiteral("SELECT Codigo,Titulo,Tipo FROM ") + schema + QStringLiteral(".Subcuentas"))) {
            const QString code = r.value(0).toText().trimmed();
            if (infos.contains(code))
                continue;
            SubaccountInfo& info = infos[code];
            info.titulo = r.value(1).toText().trimmed();
            // Any Tipo other than "H" counts as a debit-nature subaccount.
            info.tipo = r.value(2).toText().trimmed() == u"H" ? QStringLiteral("H") : QStringLiteral("D");
        }
    return infos;
}

void addColumns(ListingSink& sink, bool punteo)
{
    const QString amountPicture = QStringLiteral("@EZ ##,###,###.##");
    sink.AddColumn(QStringLiteral("Fecha"), QStringLiteral("D"), Value(10), {}, {}, QStringLiteral("C"));
    sink.AddColumn(QStringLiteral("Asiento"), QStringLiteral("C"), Value(8), {}, {}, QStringLiteral("C"));
    sink.AddColumn(QStringLiteral("Concepto"), QStringLiteral("C"), Value(50), {}, {}, QStringLiteral("L"));
    sink.AddColumn(QStringLiteral("Debe"), QStringLiteral("N"), Value(13), Value(2), amountPicture, QStringLiteral("R"));
    sink.AddColumn(QStringLiteral("Haber"), QStringLiteral("N"), Value(13), Value(2), amountPicture, QStringLiteral("R"));
    sink.AddColumn(QStringLiteral("Saldo"), QStringLiteral("N"), Value(13), Value(2), QStringLiteral("@E ##,###,###.##"),
                   QStringLiteral("R"));
    if (punteo)
        sink.AddColumn(QStringLiteral("P"), QStringLiteral("C"), Value(2), {}, QStringLiteral("!"), QStringLiteral("C"));
}

// One subaccount being written: its running sums and nature.
struct OpenSubaccount {
    QString cuenta;
    QString tipo;
    Amount debe;
    Amount haber;
    // The balance is taken on the nature's side: debe 100 and haber 30 give 70 for "D" and -70 for
    // any other tipo.
    Amount saldo() const { return tipo == u"D" ? debe - haber : haber - debe; }
};

// Holds references to the sink, the options and the previous sums, so all three must outlive it.
class LedgerWriter {
public:
    LedgerWriter(ListingSink& sink, const LedgerOptions& o, QHash<QString, SubaccountInfo> infos,
                 const QList<SubaccountSums>& previous)
        : sink_(sink), o_(o), infos_(std::move(infos)), previous_(previous)
    {
    }

    void line(const Statement& q)
    {
        const QString cuenta = q.value(5).toText().trimmed();
        // Codes are trimmed before comparing, so a change of code closes the open subaccount and
        // starts the next.
        if (!open_ || cuenta != current_.cuenta)
            startSubaccount(cuenta);
        const Amount debe = Amount::fromValue(q.value(3));
        const Amount haber = Amount::fromValue(q.value(4));
        current_.debe += debe;
        current_.haber += haber;
        ValueList values{q.value(0), q.value(1), q.value(2), debe.toValue(), haber.toValue(), current_.saldo().toValue()};
        if (o_.mostrarPunteo)
            values << q.value(6);
        sink_.AddRow(values);
        // Only journal lines are counted, not previous-balance rows or totals.
        ++totals_.lines;
    }

    void finish()
    {
        if (open_)
            closeSubaccount();
    }

    LedgerTotals totals() const { return totals_; }

private:
    void startSubaccount(const QString& cuenta)
    {
        if (open_) {
            closeSubaccount();
            if (o_.ledger)
                sink_.NewPage();
        }
        open_ = true;
        ++totals_.subaccounts;
        // A code found in neither company's list gets a default SubaccountInfo, and its balance is
        // then taken on the credit side unless that default's tipo is "D".
        const SubaccountInfo info = infos_.value(cuenta);
        current_ = {cuenta, info.tipo, {}, {}};
        sink_.AddGroup({statementHeading(cuenta, info.titulo)});
        // This skips the previous sums of subaccounts that have no lines in the period, which are
        // never listed. With previous sums for 400, 430 and 572 and the first line on 430, 400 is
        // passed, 430 is used and the cursor rests on 572.
        while (next_ < previous_.size() && previous_.at(next_).cuenta < cuenta)
            ++next_;
        if (next_ < previous_.size() && previous_.at(next_).cuenta == cuenta) {
            const SubaccountSums& p = previous_.at(next_++);
            // The running sums start from the previous balance, so each line's Saldo carries on
            // from it.
            current_.debe = p.debe;
            current_.haber = p.haber;
            ValueList values{Value(), Value(), Value(previousBalanceConcept()), p.debe.toValue(), p.haber.toValue(),
                             current_.saldo().toValue()};
            if (o_.mostrarPunteo)
                values << Value();
            sink_.AddRow(values);
        }
    }

    void closeSubaccount()
    {
        ValueList values{Value(), Value(), Value(), current_.debe.toValue(), current_.haber.toValue(),
                         current_.saldo().toValue()};
        if (o_.mostrarPunteo)
            values << Value();
        sink_.AddTotal(QStringLiteral("Total cuenta"), values);
    }

    ListingSink& sink_;
    const LedgerOptions& o_;
    QHash<QString, SubaccountInfo> infos_;
    const QList<SubaccountSums>& previous_;
    qsizetype next_ = 0;
    bool open_ = false;
    OpenSubaccount current_;
    LedgerTotals totals_;
};

QList<SubaccountSums> previousSums(SqliteDataSource& db, const LineCondition& condition, bool twoCompanies)
{
    if (!twoCompanies)
        return sumsPerSubaccount(db, condition);
    // The two companies' previous sums are added together because the listing has one balance
    // column.
    return sumsOfBothCompanies(db, condition, false);
}

}  // namespace

QString ledgerCaption(bool ledger)
{
    return ledger ? QStringLiteral("Libro de mayor") : QStringLiteral("Listado de extractos");
}

QString ledgerListingTitle(bool ledger, const QDate& from, const QDate& to)
{
    return ledgerCaption(ledger) + QStringLiteral(" (Del ") + dateToText(from) + QStringLiteral(" al ")
           + dateToText(to) + u')';
}

LedgerTotals writeLedgerListing(ListingSink& sink, TEMPRESA& company, const LedgerOptions& o, Progress& progress)
{
    SqliteDataSource& db = *company.database();
    // Two companies are listed only when a distinct second company with an open database is given.
    const bool twoCompanies = o.second && o.second != &company && o.second->database();
    // The attachment is held until the function returns, across the previous sums, the titles and
    // the lines, all of which read kSecondCompany.
    std::unique_ptr<AttachedCompany> attached;
    if (twoCompanies)
        attached = std::make_unique<AttachedCompany>(db, o.second->database()->CDATABASE(), kSecondCompany);
    addColumns(sink, o.mostrarPunteo);
    // Runs after the attachment, since the two-company sums read from the attached schema.
    const QList<SubaccountSums> previous = previousSums(db, previousCondition(company, o), twoCompanies);
    const LineCondition condition = lineCondition(company, o);
    ValueList params = condition.params;
    // The condition's text appears once in each half of the UNION ALL, so its values are bound
    // twice.
    if (twoCompanies)
        params += condition.params;
    LedgerWriter writer(sink, o, subaccounts(db, twoCompanies), previous);
    Statement query(db, linesStatement(condition, twoCompanies), params);
    qint64 row = 0;
    while (query.step()) {
        // Progress is reported every 100th row, but cancellation is checked on every row.
        if ((++row % 100 == 0 && !progress.step(row)) || progress.cancelled())
            break;
        writer.line(query);
    }
    // A cancelled listing leaves its last subaccount without a total row.
    if (!progress.cancelled())
        writer.finish();
    return writer.totals();
}

}  // namespace lodrix
