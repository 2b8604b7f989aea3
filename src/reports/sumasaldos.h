#pragma once
// The trial balance ("Balance de sumas y saldos"): per account or subaccount
// of the chosen levels, the sums of debit and credit of a period and the
// balance by nature; one company, two side by side, or two consolidated.
// computeTrialBalance gathers the rows; writeTrialBalance lists them.

#include "platform/amount.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace lodrix {

class ListingSink;
class Progress;
class TEMPRESA;

enum class TrialBalanceMode { OneCompany, TwoCompanies, Consolidated };
// "Listar sólo"
enum class ListOnly { WithMovement, PositiveBalance, NegativeBalance, NonZeroBalance };

struct TrialBalanceOptions {
    int nNivel1 = 10;  // "Desde Nivel", the more detailed one
    int nNivel2 = 10;  // "Hasta  Nivel"
    QDate from;
    QDate to;
    QString fromAccount;
    QString toAccount;  // padded with "9" to 10 characters
    ListOnly listOnly = ListOnly::WithMovement;
    TrialBalanceMode mode = TrialBalanceMode::OneCompany;
    TEMPRESA* second = nullptr;  // the two-company modes
};

struct TrialBalanceRow {
    QString code;
    QString title;
    QString tipo;
    Amount debe;
    Amount haber;
    Amount debe2;
    Amount haber2;
    Amount saldo;       // by nature, both companies together side by side
    bool total = false; // adds to the totals when listed
};

struct TrialBalance {
    QList<TrialBalanceRow> rows;  // in listing order
    int codeWidth = 10;
    bool severalLevels = false;
    bool twoColumns = false;  // "Normal 2 empresas"
};

// Throws Error when a statement fails; the second company is detached on
// every path.
TrialBalance computeTrialBalance(TEMPRESA& company, const TrialBalanceOptions& options);

bool isListed(ListOnly filter, Amount saldo);

struct TrialBalanceTotals {
    Amount debe, haber, debe2, haber2;
};

// Writes the columns, the rows that pass "Listar sólo" and the totals row.
// Stops when the progress is cancelled (no totals then) or when
// pastLastPage answers true. Answers the totals of the rows written.
TrialBalanceTotals writeTrialBalance(ListingSink& sink, const TrialBalanceOptions& options,
                                     const TrialBalance& balance, Progress& progress,
                                     const std::function<bool()>& pastLastPage = {});

QString trialBalanceTitle(const QDate& from, const QDate& to);

}  // namespace lodrix
