#include "lifecycle/yearendrun.h"

#include "core/companycodes.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/errorhandler.h"
#include "core/sqlerrorhook.h"
#include "lifecycle/yearendnext.h"
#include "reports/existencias.h"

namespace lodrix {

namespace {

using Step = YearEndStep;

// The removal of the old entries, retried while the user asks; false when
// it failed for good and the closing must stop.
bool removeOldEntries(YearEndClosing& closing, const QList<Step>& steps)
{
    for (;;) {
        const auto error = runCatching([&] { closing.removePrevious(steps); });
        if (!error)
            return true;
        if (handleError(*error) != ErrorChoice::Reintentar)
            return false;
    }
}

// An entry whose write fails is shown and left out; the next step goes on.
void postEntry(const std::function<void()>& post)
{
    try {
        post();
    } catch (const Error& e) {
        reportSqlError(e);
    }
}

bool runNextCompanySteps(YearEndClosing& closing, TEMPRESA& company, TEMPRESA& next, const YearEndChoices& choices)
{
    if (!next.ACCEDER({}, {}, true))
        return true;
    if (choices.has(Step::Apertura)) {
        postEntry([&] { closing.writeOpening(next); });
        SETEMPRESA(company.code());
    }
    // Errors here go to the general handler; leaving it abandons the rest.
    if (choices.has(Step::Efectos) && !runGuarded([&] { closing.carryOverBills(next); }))
        return false;
    if (choices.has(Step::FacturasCaja) && !runGuarded([&] { closing.carryOverCashInvoices(next); }))
        return false;
    return true;
}

// The next fiscal year's company the settings row links to, when its file is there.
bool linkedNextExists(TEMPRESA& company)
{
    const QString& siguiente = company.settings().yearEnd.siguiente;
    return !siguiente.isEmpty() && companyFileExists(siguiente);
}

}  // namespace

QList<YearEndStep> YearEndChoices::steps() const
{
    QList<YearEndStep> list;
    for (std::size_t i = 0; i < checked.size(); ++i)
        if (checked[i])
            list << YearEndStep(i);
    return list;
}

YearEndChoices presetYearEndSteps(TEMPRESA& company)
{
    YearEndChoices c;
    c.checked.fill(true);
    const YearEndSettings y = company.settings().yearEnd;
    if (y.fechaCierre.isValid()) {
        const std::pair<Step, const QString&> entries[] = {
            {Step::Amortizaciones, y.asientoAmort}, {Step::Regularizacion, y.asientoRegul}, {Step::PerdidasGanancias, y.asientoPyg}};
        for (const auto& [step, number] : entries)
            if (!number.isEmpty())
                c.set(step, false);
        if (!y.asientoCierre.isEmpty()) {
            c.set(Step::Cierre, false);
            c.set(Step::Apertura, false);
        }
    }
    if (linkedNextExists(company))
        c.set(Step::NuevaEmpresa, false);
    else
        c.set(Step::Apertura, true);
    return c;
}

Outcome runYearEnd(TEMPRESA& company, const YearEndChoices& choices, const YearEndRunHooks& hooks,
                   const Answers& answers)
{
    YearEndClosing closing(company, hooks.progress);
    const QList<Step> steps = choices.steps();
    if (const QString problem = closing.checkSettings(steps); !problem.isEmpty())
        return Outcome::refused(problem);
    if (const QString warning = closing.rerunWarning(steps); !warning.isEmpty()) {
        if (std::optional<Outcome> stop = untilYes(answers, warning, false))
            return *stop;
    }

    bool finished = true;
    {
        // The next company is made or found before anything is posted, so
        // what its steps need there is known before the first write.
        NextFiscalYear next(company);
        if (choices.has(Step::NuevaEmpresa)) {
            company.SAVELOG(QStringLiteral("Crear una nueva empresa para el nuevo ejercicio"));
            if (hooks.progress)
                hooks.progress(QStringLiteral("Crear una nueva empresa...\r\n"));
            next.create();
        }
        const bool needsNext = choices.has(Step::Apertura) || choices.has(Step::Efectos) || choices.has(Step::FacturasCaja);
        // The register of a next company already made follows this year's
        // (its assets and what was posted); none is asked for only for that.
        const bool updatesNextRegister = linkedNextExists(company);
        if ((needsNext || updatesNextRegister) && !next.company())
            next.find();
        SETEMPRESA(company.code());
        if (TEMPRESA* n = next.company(); n && needsNext) {
            if (const QString problem = closing.checkSettings(steps, n); !problem.isEmpty())
                return Outcome::refused(problem);
        }
        if (!removeOldEntries(closing, steps))
            return Outcome::refused();
        next.link();
        if (choices.has(Step::Amortizaciones))
            postEntry([&] { closing.postDepreciation(); });
        if (choices.has(Step::Regularizacion))
            postEntry([&] {
                closing.postStockRegularization(hooks.stockLines ? hooks.stockLines(company) : QList<StockEntryLine>());
            });
        if (choices.has(Step::PerdidasGanancias))
            postEntry([&] { closing.postProfitAndLoss(); });
        if (choices.has(Step::Cierre))
            postEntry([&] { closing.postClosing(); });
        if (TEMPRESA* n = next.company(); n && n->ACCEDER())
            postEntry([&] { closing.carryAssetRegister(*n); });
        if (TEMPRESA* n = next.company(); n && needsNext)
            finished = runNextCompanySteps(closing, company, *n, choices);
    }
    SETEMPRESA(company.code());
    return finished ? Outcome::done() : Outcome::refused();
}

}  // namespace lodrix
