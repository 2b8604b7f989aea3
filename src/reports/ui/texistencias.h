#pragma once
// The "Existencias" dialog: the closing stock of every group-3 subaccount,
// typed by the user, for the year-end entry or for a balance sheet.

#include "core/ui/tform.h"
#include "reports/existencias.h"

#include <QDate>
#include <QList>

namespace lodrix {

class BalanceFormulas;
class TEditBrowse;
class TEMPRESA;

class TExistencias : public TForm {
public:
    TExistencias(QWidget* parent, const QList<StockRow>& rows, const QString& suffix = {});

    TEditBrowse* oBrowse;
    // The rows with the amounts as typed.
    QList<StockRow> rows() const;

private:
    QList<StockRow> rows_;
};

// The year-end: the dialog for the company, then the lines of the
// regularization entry; none when nothing changed or the dialog was
// cancelled, nor when a needed stock setting is missing (after saying so).
QList<StockEntryLine> PIDEEXISTENCIAS(QWidget* caller, TEMPRESA& company);

// A balance sheet's "EXISTENCIAS": the dialog for the company of one column
// (not shown when `ask` is false: the stock as it is at the date), then the
// regularization simulated in that column's variables. A cancelled dialog
// keeps the stock as it is in the books.
void PIDEEXISTENCIAS(QWidget* caller, BalanceFormulas& formulas, TEMPRESA& company, bool second, bool hasOther,
                     const QString& suffix, const QDate& date, bool ask);

}  // namespace lodrix
