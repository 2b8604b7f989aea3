#pragma once
// The statements of a range of subaccounts over a period ("Listado de
// extractos") and the general ledger ("Libro de mayor", a page per
// subaccount): each subaccount with its previous balance, its lines with the
// running balance by nature and its total; optionally with the lines of a
// second company merged in.

#include <QDate>
#include <QString>

namespace lodrix {

class ListingSink;
class Progress;
class TEMPRESA;

struct LedgerOptions {
    QString fromAccount;  // empty: from the first subaccount
    QString toAccount = QStringLiteral("9999999999");
    QDate from;  // empty: the fiscal year's first day
    QDate to;
    bool ledger = false;
    bool mostrarPunteo = false;
    TEMPRESA* second = nullptr;  // "&2 empresas": attached while listing
};

struct LedgerTotals {
    int subaccounts = 0;
    qint64 lines = 0;
};

// "Libro de mayor" or "Listado de extractos".
QString ledgerCaption(bool ledger);
// The caption + " (Del " + from + " al " + to + ")".
QString ledgerListingTitle(bool ledger, const QDate& from, const QDate& to);

// Writes the columns and every subaccount with lines in the period. Stops
// when the progress is cancelled. Throws Error when a statement fails; the
// second company is detached on every path.
LedgerTotals writeLedgerListing(ListingSink& sink, TEMPRESA& company, const LedgerOptions& options, Progress& progress);

}  // namespace lodrix
