#pragma once
// The generated entries of the closed year's last day. Each step writes its
// entry, its audit row and its bookkeeping (schedule rows, asset totals,
// `Config`) in one transaction, so a crash between steps leaves each step
// either done or not done and a re-run never posts one twice.

#include "lifecycle/yearendentry.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace lodrix {

class SqliteDataSource;
class TEMPRESA;
struct LineCondition;
struct StockEntryLine;

// The closing's eight steps in their order; the first four write entries
// on the last day.
enum class YearEndStep {
    Amortizaciones,
    Regularizacion,
    PerdidasGanancias,
    Cierre,
    NuevaEmpresa,
    Apertura,
    Efectos,
    FacturasCaja
};

class YearEndClosing {
public:
    // Receives each progress line, CR LF included.
    using Progress = std::function<void(const QString&)>;

    explicit YearEndClosing(TEMPRESA& company, Progress progress = {});

    // The closed year's last day: every generated entry is dated on it.
    QDate lastDay() const;

    // Empty when every control subaccount the steps need names an existing
    // subaccount, and so do the depreciation entry's lines and the equity
    // accounts' targets (with `next`, also its pending-items subaccount for
    // the opening); else the message to show, one line per thing missing,
    // and nothing may be done.
    QString checkSettings(const QList<YearEndStep>& steps, TEMPRESA* next = nullptr);
    // The question to ask before re-running the profit and loss without the
    // closing entry; empty when there is nothing to warn of.
    QString rerunWarning(const QList<YearEndStep>& steps);

    // Deletes the entries the settings row records for the steps, in one
    // transaction; throws (and changes nothing) on failure, and the
    // closing must then stop.
    void removePrevious(const QList<YearEndStep>& steps);

    // Each writes its step's entry and returns its number; empty when it
    // had no lines (nothing written, the settings left as they were).
    QString postDepreciation();
    // The lines come from the stock dialog in year-end mode.
    QString postStockRegularization(const QList<StockEntryLine>& lines);
    QString postProfitAndLoss();
    QString postClosing();

    // The balance-sheet balances the opening entry carries over: up to the
    // last day, without the recorded closing entry.
    QList<SubaccountBalance> balanceSheetBalances();

    // Replaces the next company's opening entry "000000" on its first day
    // with these balances, old lines out and new in, with their audit rows,
    // in one transaction there, which also makes there the subaccounts it
    // posts to that the next company lacks, from the closed company's. False when there is nothing to open or the
    // next company may not be written (`ACCEDER`).
    bool writeOpening(TEMPRESA& next);
    YearEndLines openingLines(TEMPRESA& next);

    // Brings the closed company's unpaid bills into the next company and
    // takes out there those paid meanwhile; one transaction. Returns the
    // rows written or deleted; -1 when the next company may not be written.
    int carryOverBills(TEMPRESA& next);
    // The same for the cash-basis invoices still not wholly paid, with
    // their payments.
    int carryOverCashInvoices(TEMPRESA& next);
    // The next company's copy of the fixed-asset register was taken when it
    // was made, maybe before assets were added, changed or deleted here and
    // before this year's depreciation was posted (or posted again): every
    // asset of this year is written there as it is here, schedule and
    // what was posted included, with the subaccounts it posts to that the
    // next company lacks; an asset that belongs to the years up to this
    // one (acquired, or a period ending, on or before the last day) and is
    // no longer here is deleted there. Periods after the last day that the
    // next company has posted itself stay as it posted them, the quotas
    // still free recomputed around them. The rented premises of this year
    // are written there too; the next company's own stay. One transaction
    // there.
    void carryAssetRegister(TEMPRESA& next);

    // The lines each step would write now.
    YearEndLines depreciationLines();
    YearEndLines profitAndLossLines();
    YearEndLines closingLines();

private:
    // With `sources`, each converted code's subaccount in this company.
    YearEndLines openingLines(TEMPRESA& next, QHash<QString, QString>* sources);
    // Writes the entry, its audit row and `then` (the step's bookkeeping,
    // given the number) in one transaction; empty lines write nothing.
    QString post(YearEndStep step, const YearEndLines& lines, const std::function<void(const QString&)>& then = {});
    QString control(const char* column);
    // Makes in the next company each code it lacks, from this company's
    // subaccount of `sources` (else of the same code), with its audit row;
    // inside the next company's transaction.
    void createMissingSubaccounts(TEMPRESA& next, const QStringList& codes, const QHash<QString, QString>& sources,
                                  const QString& info);
    // The closed year's own lines: a line dated in another year is not its
    // business, whatever put it in this file.
    LineCondition fiscalYearLines() const;
    // The step's log and progress lines.
    void begin(YearEndStep step);
    void say(const QString& text);

    TEMPRESA& company_;
    SqliteDataSource& db_;
    Progress progress_;
};

// Whether the closed year's codes become 2008-plan codes in the next
// company: a 1990-plan year opening into a 2008-plan company.
bool convertsTo2008Plan(TEMPRESA& next);

// Where a subaccount of groups 8 and 9 is closed to: the target of the
// first prefix that begins it, padded with "0" to 10 digits, else `partPend`.
QString equityTarget(const QString& cuenta, const QString& partPend);

}  // namespace lodrix
