/*
 * Checks the settings for the year-end entries, removes earlier ones and posts new ones, all dated
 * on the closed year's last day. The kSteps table ties each entry-writing step to the settings
 * column that records its entry number, its audit text and its log name, and begin, removePrevious
 * and post look steps up there. checkSettings gathers every problem before anything is written.
 * removePrevious deletes the entries recorded in Config for the chosen steps. post writes one
 * step's lines under a fresh number and records it in Config within one write transaction, then
 * refreshes the company's settings table.
 */
#include "lifecycle/yearend.h"

#include "books/books.h"
#include "core/empresa.h"
#include "core/transactionguard.h"
#include "journal/yearendrefs.h"
#include "platform/dates.h"
#include "platform/sqldataset.h"
#include "platform/sqlitedatasource.h"
#include "reports/existencias.h"
#include "reports/journalsums.h"

#include <QStringList>
#include <algorithm>

namespace lodrix {

namespace {

// One row for each step that writes an entry on the last day.
struct StepTexts {
    YearEndStep step;
    const char* column;    // its number in `Config`
    const char* info;      // the audit rows' info
    const char* name;      // "asiento de ..." in the log and the progress
};

// Only the four entry steps appear here, and removePrevious walks them in this order.
constexpr StepTexts kSteps[] = {
    {YearEndStep::Amortizaciones, "AsientoAmort", "Amortizaciones", "asiento de amortizaciones"},
    {YearEndStep::Regularizacion, "AsientoRegul", "Regularización de existencias",
     "asiento de regularización de existencias"},
    {YearEndStep::PerdidasGanancias, "AsientoPYG", "Pérdidas y ganancias", "asiento de pérdidas y ganancias"},
    {YearEndStep::Cierre, "AsientoCierre", "Cierre del ejercicio", "asiento de cierre"},
};

// Only steps listed in kSteps may be passed, since the found row is dereferenced as it stands.
const StepTexts& textsOf(YearEndStep step)
{
    return *std::find_if(std::begin(kSteps), std::end(kSteps), [step](const StepTexts& t) { return t.step == step; });
}

// The table's texts hold accented letters, so they are decoded as UTF-8.
QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

}  // namespace

void YearEndClosing::begin(YearEndStep step)
{
    const StepTexts& t = textsOf(step);
    QString name = utf8(t.name);
    company_.SAVELOG(QStringLiteral("Generar ") + name);
    // The log keeps the lower-case name ("Generar asiento de cierre"), while the progress line
    // starts with a capital ("Asiento de cierre...").
    name[0] = name[0].toUpper();
    say(name + QStringLiteral("..."));
}

YearEndClosing::YearEndClosing(TEMPRESA& company, Progress progress)
    : company_(company), db_(*company.database()), progress_(std::move(progress))
{
}

QDate YearEndClosing::lastDay() const
{
    return company_.lastDay();
}

LineCondition YearEndClosing::fiscalYearLines() const
{
    LineCondition condition;
    // Both bounds are inclusive, from the company's first day through the last day.
    condition.add(QStringLiteral("Fecha>=? AND Fecha<=?"), {Value(company_.firstDay()), Value(lastDay())});
    return condition;
}

void YearEndClosing::say(const QString& text)
{
    // Progress text is dropped when no callback was given.
    if (progress_)
        progress_(text + QStringLiteral("\r\n"));
}

QString YearEndClosing::control(const char* column)
{
    // The column name comes from the constant texts in this file. The value is trimmed, so an
    // unset number reads as empty.
    return db_.QueryValue(QStringLiteral("SELECT %1 FROM Config").arg(utf8(column))).toText().trimmed();
}

namespace {

bool subaccountExists(SqliteDataSource& db, const QString& code)
{
    return db.QueryValue(QStringLiteral("SELECT count(*) FROM Subcuentas WHERE Codigo=?"), {}, {Value(code)}).toInt() > 0;
}

// The stock settings of every subgroup that has subaccounts: one that is
// set must exist (an empty one stops the stock entry later, with its own
// message, only when that subgroup's stock changed).
QString checkStockAccounts(TEMPRESA& company)
{
    SqliteDataSource& db = *company.database();
    const StockAccounts accounts = StockAccounts::of(company);
    // Each distinct two-character prefix of the group 3 codes is a subgroup, e.g. "3000000001"
    // gives "30".
    for (const Row& r : db.QueryArray(QStringLiteral("SELECT DISTINCT Substr(Codigo,1,2) FROM Subcuentas WHERE "
                                                     "Codigo LIKE '3%' ORDER BY 1"))) {
        const QString subgroup = r.value(0).toText();
        const std::pair<const QHash<QString, QString>*, const char*> sides[] = {{&accounts.ctaIni, "iniciales"},
                                                                                {&accounts.ctaFin, "finales"}};
        for (const auto& [settings, which] : sides) {
            // A subgroup with no setting yields an empty code and is not checked here.
            const QString code = settings->value(subgroup);
            if (!code.isEmpty() && !subaccountExists(db, code))
                return QStringLiteral("La subcuenta de existencias %1 del subgrupo %2 (%3) no existe.")
                    .arg(utf8(which), subgroup, code);
        }
    }
    return {};
}

// `company` names another company than the one being closed, when given.
QString checkControl(SqliteDataSource& db, const QString& code, const char* what, const QString& company = {})
{
    // An empty code means the setting is missing; a non-empty code must also exist as a
    // subaccount. The company suffix is added only when checking another company.
    if (code.isEmpty())
        return QStringLiteral("No se ha indicado la subcuenta de %1 en la configuración de la empresa%2.")
            .arg(utf8(what), company.isEmpty() ? QString() : QLatin1Char(' ') + company);
    if (!subaccountExists(db, code))
        return QStringLiteral("La subcuenta de %1 (%2) no existe%3.")
            .arg(utf8(what), code, company.isEmpty() ? QString() : QStringLiteral(" en la empresa ") + company);
    return {};
}

}  // namespace

QString YearEndClosing::checkSettings(const QList<YearEndStep>& steps, TEMPRESA* next)
{
    QStringList problems;
    // Several checks can produce the same message, for instance PartPend for both the profit and
    // loss step and the closing step. Duplicates and empty results are skipped, so each problem
    // appears once.
    const auto add = [&problems](const QString& problem) {
        if (!problem.isEmpty() && !problems.contains(problem))
            problems << problem;
    };
    const bool pyg = steps.contains(YearEndStep::PerdidasGanancias);
    if (pyg)
        add(checkControl(db_, control("Perd_Gana"), "pérdidas y ganancias"));
    if (pyg || steps.contains(YearEndStep::Cierre))
        add(checkControl(db_, control("PartPend"), "partidas pendientes"));
    if (steps.contains(YearEndStep::Regularizacion))
        add(checkStockAccounts(company_));
    if (steps.contains(YearEndStep::Amortizaciones)) {
        for (const YearEndLine& l : depreciationLines())
            if (!subaccountExists(db_, l.cuenta))
                add(QStringLiteral("La subcuenta %1 del asiento de amortizaciones no existe.").arg(l.cuenta));
    }
    if (pyg) {
        // Income and expenses in equity go to the accounts of their prefix.
        const QString partPend = control("PartPend");
        for (const YearEndLine& l : profitAndLossLines())
            if (l.cuenta >= QStringLiteral("8") && !l.cuenta.isEmpty()) {
                const QString target = equityTarget(l.cuenta, partPend);
                // An empty target is not reported here.
                if (!target.isEmpty() && !subaccountExists(db_, target))
                    add(QStringLiteral("La subcuenta %1, destino de la %2 en el asiento de pérdidas y ganancias, no "
                                       "existe.")
                            .arg(target, l.cuenta));
            }
    }
    // The opening's residue and the accounts without a 2008 equivalent go there.
    if (next && steps.contains(YearEndStep::Apertura)) {
        // Read from the next company's own settings row, since the opening posts there.
        const QString partPend = next->database()->QueryValue(QStringLiteral("SELECT PartPend FROM Config")).toText().trimmed();
        add(checkControl(*next->database(), partPend, "partidas pendientes", next->code()));
    }
    // Returns an empty string when nothing is missing, otherwise one problem per CR LF line.
    return problems.join(QStringLiteral("\r\n"));
}

QString YearEndClosing::rerunWarning(const QList<YearEndStep>& steps)
{
    // Warns only when the profit and loss entry is regenerated without the closing step while a
    // closing entry number is already recorded.
    if (!steps.contains(YearEndStep::PerdidasGanancias) || steps.contains(YearEndStep::Cierre)
        || control("AsientoCierre").isEmpty())
        return {};
    return QStringLiteral("El asiento de cierre ya existe y no se va a generar de nuevo: las cuentas de balance no "
                          "quedarán a cero al final del ejercicio.\r\n¿Desea continuar?");
}

void YearEndClosing::removePrevious(const QList<YearEndStep>& steps)
{
    // Every recorded step entry is dated on FechaCierre. Without that date nothing has been
    // posted, so there is nothing to remove.
    const QDate fecha = db_.QueryValue(QStringLiteral("SELECT FechaCierre FROM Config")).toDate();
    if (!fecha.isValid())
        return;
    // Only the step's audit row is written: the entry holds no invoice or
    // bill that the books would audit.
    books::NoAudit noAudit;
    // The deleting Books writes no audit rows of its own. The "!" instance writes the single "Del"
    // row for each step entry.
    books::Books books(db_, noAudit);
    books::Books audited(company_, QStringLiteral("!"));
    inWriteTransaction(db_, [&] {
        for (const StepTexts& t : kSteps) {
            const QString asiento = control(t.column);
            if (!steps.contains(t.step) || asiento.isEmpty())
                continue;
            company_.SAVELOG(QStringLiteral("Eliminar ") + utf8(t.name));
            say(QStringLiteral("Eliminando ") + utf8(t.name) + QStringLiteral("..."));
            // The audit row and the deletion share the transaction, so either both happen or
            // neither does.
            audited.auditEntry(QStringLiteral("Del"), {fecha, asiento}, utf8(t.info));
            books.deleteEntry({fecha, asiento}, books::EntryBills::Unlink);
            // Also clears the number: a step that then finds no lines must not
            // leave it naming whatever entry takes that number next.
            clearYearEndReference(company_, fecha, asiento);
        }
    });
    // Refreshes the shown settings so they drop the cleared entry numbers.
    if (company_.configTable())
        company_.configTable()->Refresh();
}

QString YearEndClosing::post(YearEndStep step, const YearEndLines& lines, const std::function<void(const QString&)>& then)
{
    // Empty lines open no transaction and leave Config unchanged.
    if (lines.isEmpty())
        return {};
    const StepTexts& t = textsOf(step);
    const QDate fecha = lastDay();
    QString asiento;
    {
        inWriteTransaction(db_, [&] {
            books::Books audited(company_, QStringLiteral("!"));
            // The number is taken inside the transaction, just before the lines are written under
            // it.
            asiento = audited.nextEntryNumber(fecha);
            insertEntryLines(audited, fecha, asiento, lines, utf8(t.info));
            // The step's own bookkeeping runs in the same transaction, so it is kept or lost
            // together with the entry.
            if (then)
                then(asiento);
            // The update has no WHERE clause and applies to the whole settings table. It records
            // the last day as FechaCierre and the new number in the step's column.
            db_.Execute(QStringLiteral("UPDATE Config SET FechaCierre=?,%1=?").arg(utf8(t.column)),
                        {Value(fecha), Value(asiento)});
        });
    }
    if (company_.configTable())
        company_.configTable()->Refresh();
    return asiento;
}

}  // namespace lodrix
