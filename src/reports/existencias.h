#pragma once
// The stock regularization: the closing stock of every group-3 subaccount,
// as counted by the user, either as the lines of the year-end entry or
// simulated in the formula variables of a balance sheet printed before the
// year-end (the stock and variation accounts, the result of groups 6 and 7
// in the profit-and-loss subaccount, groups 8 and 9 in net equity).

#include "platform/amount.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <span>

namespace lodrix {

class BalanceFormulas;
class SqliteDataSource;
class TEMPRESA;

inline const QString kStockConcept = QStringLiteral("Regularización de existencias");

// One row of the "Existencias" grid.
struct StockRow {
    QString codigo;
    QString titulo;
    Amount importe;  // the closing stock, as typed
    QString tipo;    // the subaccount's nature
    Amount inicial;  // the balance when the dialog opened

    QString cuentaText() const { return codigo + QStringLiteral("  ") + titulo; }
};

// The accounts of groups 8 and 9 (income and expenses recognised in equity)
// and the net-equity subaccount each goes to at the year-end; the first
// prefix that begins a code applies.
struct EquityTransfer {
    const char* prefix;
    const char* target;
};
std::span<const EquityTransfer> equityTransfers();

// Every subaccount of group 3 in stored order, with its balance by nature
// from the lines dated on or before the date (the fiscal year's last day
// when none is given), the closing entry left out.
QList<StockRow> stockRows(TEMPRESA& company, const QDate& date = {});

// The settings CtaIni30..39 (the opening stock's account, the variation)
// and CtaFin30..39 (the closing stock's account) and Perd_Gana.
struct StockAccounts {
    QHash<QString, QString> ctaIni;  // subgroup "30".."39" -> subaccount
    QHash<QString, QString> ctaFin;
    QString perdGana;

    static StockAccounts of(TEMPRESA& company);
};

// A line of the regularization entry.
struct StockEntryLine {
    QString cuenta;
    QString dh;  // "D" or "H"
    QString concepto = kStockConcept;
    Amount debe;
    Amount haber;
    bool operator==(const StockEntryLine&) const = default;
};

struct StockEntry {
    QList<StockEntryLine> lines;
    QString error;  // a missing setting: no lines then
};

// AsientoExistencias: for every row whose amount changed, the opening
// stock cancelled against CtaIni and the closing stock against CtaFin.
// A subgroup whose needed setting is empty stops it with a message.
StockEntry AsientoExistencias(const QList<StockRow>& rows, const StockAccounts& accounts);

// The balance mode: the rows' closing stock simulated in the formula
// variables of one company column (the second when `second`).
class StockSimulation {
public:
    StockSimulation(BalanceFormulas& formulas, SqliteDataSource& db, bool second, bool hasOther,
                    StockAccounts accounts);

    void run(const QList<StockRow>& rows);

    void Grabar(const QString& code, Amount amount, const QString& seed, const QString& nature);
    void Regularizar1(const QString& prefix, const QString& target);
    void Regularizar2(const QString& prefix, const QString& target);
    void LimpiarExistencias();
    void GrabarExistencias(const QList<StockRow>& rows);
    void PerdidasYGanancias();

private:
    QString natureOf(const QString& code);
    Amount seedBalance(const QString& code, bool second) const;
    // The account's nature in this company's list ("D" when absent) and
    // its balance by that nature.
    std::pair<QString, Amount> accountByNature(const QString& prefix) const;
    void grabarWithPrefixes(const QString& code, Amount amount, bool seeded, const QString& nature);

    BalanceFormulas& f_;
    SqliteDataSource& db_;
    bool second_;
    bool hasOther_;
    StockAccounts accounts_;
    QHash<QString, QString> natures_;
};

}  // namespace lodrix
