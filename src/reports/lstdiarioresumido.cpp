/*
 * Builds the summarized journal in two phases. plan lays out the fiscal year as an opening entry
 * and twelve monthly summaries. The months leave out the opening and year-end entries, which come
 * last as the profit-and-loss and closing steps when they exist. computeJournalSummary fills each
 * step either with the literal lines of one entry (subaccount level) or with per-subaccount sums
 * folded into the level's accounts. It keeps only the steps that have rows, and
 * writeJournalSummary renders them as numbered entries with totals.
 */
#include "reports/lstdiarioresumido.h"

#include "core/empresa.h"
#include "core/utilfuncs.h"
#include "listing/listingsink.h"
#include "platform/progress.h"
#include "platform/sqlitedatasource.h"
#include "reports/journalsums.h"
#include "reports/levelaccounts.h"
#include "reports/yearendentries.h"


namespace lodrix {

namespace {

const QString kOpening = QStringLiteral("000000");
const QString kAmountPicture = QStringLiteral("@EZ ##,###,###,###.##");
// One opening step, twelve months and the two year-end steps.
constexpr int kSteps = 15;

// The lines of one generated entry in line order, as they are (level 10).
QList<SummaryRow> entryLines(SqliteDataSource& db, const QDate& fecha, const QString& asiento)
{
    QList<SummaryRow> rows;
    // The left join keeps a line whose subaccount is missing from Subcuentas; the code is trimmed.
    Statement query(db,
                    QStringLiteral("SELECT Cuenta,Subcuentas.Titulo,Debe,Haber FROM Diario LEFT JOIN Subcuentas ON "
                                   "Diario.Cuenta=Subcuentas.Codigo WHERE Fecha=? AND Asiento=? ORDER BY Apunte"),
                    {Value(fecha), Value(asiento)});
    while (query.step())
        rows.append({query.value(0).toText().trimmed(), query.value(1).toText(), Amount::fromValue(query.value(2)),
                     Amount::fromValue(query.value(3))});
    return rows;
}

// The step's sums per subaccount, folded into the accounts of the level;
// lines whose subaccount no account holds are left out, as the level's
// join would leave them.
QList<SummaryRow> foldedSums(SqliteDataSource& db, const LevelAccounts& accounts, const LineCondition& condition)
{
    QList<SummaryRow> list;
    // keepUnheld is left false, so every folded entry has an account and f.account can be read
    // without a check.
    for (const AccountSums& f : foldIntoAccounts(sumsPerSubaccount(db, condition), accounts)) {
        SummaryRow row;
        row.code = f.account->code;
        row.title = f.account->title;
        row.debe = f.sums.debe;
        row.haber = f.sums.haber;
        list.append(row);
    }
    return list;
}

LineCondition entryCondition(const QDate& fecha, const QString& asiento)
{
    LineCondition condition;
    condition.add(QStringLiteral("Fecha=? AND Asiento=?"), {Value(fecha), Value(asiento)});
    return condition;
}

struct StepPlan {
    QString title;
    LineCondition condition;
    QDate entryDate;  // a single entry: its date and number
    QString entryNumber;
};

// The fifteen steps; a step whose condition cannot be formed is not there.
QList<StepPlan> plan(TEMPRESA& company)
{
    const YearEndEntries yearEnd = YearEndEntries::of(company);
    QList<StepPlan> steps;
    steps.append({QStringLiteral("Apertura del ejercicio"), entryCondition(company.firstDay(), kOpening), company.firstDay(),
                  kOpening});
    QDate start = company.firstDay();
    // Each month runs from start to LASTDAY(start), and the next begins the day after; the loop
    // ends early if start becomes invalid.
    for (int month = 0; month < 12 && start.isValid(); ++month) {
        const QDate end = LASTDAY(start);
        LineCondition condition;
        condition.addFrom(start);
        condition.addTo(end);
        // The opening entry already has its own step, so the first month leaves it out.
        if (month == 0)
            condition.exclude({QDate(), {kOpening}});
        // Wherever the year-end was dated, its entries are listed once, in
        // their own steps.
        yearEnd.exclude(condition);
        // The title is "Resumen " followed by CMES(start), trimmed, a slash and the year.
        steps.append({QStringLiteral("Resumen ") + CMES(start).trimmed() + u'/' + QString::number(start.year()),
                      condition, {}, {}});
        start = end.addDays(1);
    }
    // Year-end steps need a valid closing date, and each one also needs its own entry number.
    if (yearEnd.fechaCierre.isValid()) {
        if (!yearEnd.asientoPyg.isEmpty())
            steps.append({QStringLiteral("Pérdidas y ganancias"), entryCondition(yearEnd.fechaCierre, yearEnd.asientoPyg),
                          yearEnd.fechaCierre, yearEnd.asientoPyg});
        if (!yearEnd.asientoCierre.isEmpty())
            steps.append({QStringLiteral("Cierre del ejercicio"),
                          entryCondition(yearEnd.fechaCierre, yearEnd.asientoCierre), yearEnd.fechaCierre,
                          yearEnd.asientoCierre});
    }
    return steps;
}

}  // namespace

QList<SummaryStep> computeJournalSummary(TEMPRESA& company, int nivel, Progress& progress)
{
    SqliteDataSource& db = *company.database();
    const LevelAccounts accounts(db, nivel);
    // The maximum is always fifteen, even when fewer steps are planned. A false answer from step
    // returns the steps computed so far.
    progress.setMaximum(kSteps);
    QList<SummaryStep> steps;
    qint64 done = 0;
    for (const StepPlan& step : plan(company)) {
        if (!progress.step(++done))
            break;
        SummaryStep result{step.title, {}};
        // At level 10 a single-entry step lists that entry's lines as they are, so a subaccount
        // may appear several times. Monthly steps, and every step at other levels, are folded sums
        // instead.
        result.rows = nivel == kSubaccountLevel && !step.entryNumber.isEmpty()
                          ? entryLines(db, step.entryDate, step.entryNumber)
                          : foldedSums(db, accounts, step.condition);
        // Empty steps are dropped, so the writer numbers only the steps that have rows.
        if (!result.rows.isEmpty())
            steps.append(result);
    }
    return steps;
}

SummaryTotals writeJournalSummary(ListingSink& sink, const QList<SummaryStep>& steps, int nivel, Progress& progress,
                                  const std::function<bool()>& pastLastPage)
{
    sink.AddColumn(QStringLiteral("Cuenta"), QStringLiteral("C"), Value(70), {}, {}, QStringLiteral("L"));
    sink.AddColumn(QStringLiteral("Debe"), QStringLiteral("N"), Value(17), Value(2), kAmountPicture, QStringLiteral("R"));
    sink.AddColumn(QStringLiteral("Haber"), QStringLiteral("N"), Value(17), Value(2), kAmountPicture, QStringLiteral("R"));
    SummaryTotals totals;
    for (const SummaryStep& step : steps) {
        // Checked before each entry begins, so no entry is cut short.
        if ((pastLastPage && pastLastPage()) || progress.cancelled())
            break;
        ++totals.entries;
        sink.AddGroup({QStringLiteral("Nº Asiento: ") + QString::number(totals.entries).rightJustified(2)
                       + QStringLiteral("   ") + step.title});
        Amount debe, haber;
        for (const SummaryRow& row : step.rows) {
            // The code is padded to nivel characters, so at level 3 "430" and its title line up
            // with the others.
            const Value text(row.code.leftJustified(nivel) + u' ' + row.title);
            // A row with both sides non-zero is written as two lines, one per side; a row with
            // both sides zero writes nothing.
            if (!row.debe.isZero())
                sink.AddRow({text, row.debe.toValue(), Value(0)});
            if (!row.haber.isZero())
                sink.AddRow({text, Value(0), row.haber.toValue()});
            debe += row.debe;
            haber += row.haber;
        }
        sink.AddTotal(QStringLiteral("Total asiento"), {Value(), debe.toValue(), haber.toValue()});
        totals.debe += debe;
        totals.haber += haber;
    }
    // No grand total after a cancel.
    if (!progress.cancelled())
        sink.AddTotal(QStringLiteral("Total diario"), {Value(), totals.debe.toValue(), totals.haber.toValue()});
    return totals;
}

}  // namespace lodrix
