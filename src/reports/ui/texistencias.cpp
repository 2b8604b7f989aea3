/*
 * Shows a company's stock rows in a grid where only the amount can be typed, and turns the grid's
 * data back into StockRow values. Both PIDEEXISTENCIAS overloads start from stockRows: the first
 * builds the year-end entry through AsientoExistencias, the second runs StockSimulation on a
 * balance sheet's formulas, with the dialog shown only when asked.
 */
#include "reports/ui/texistencias.h"

#include "core/empresa.h"
#include "grid/teditbrowse.h"
#include "platform/prompter.h"
#include "reports/balanceformula.h"
#include "core/ui/buttonbar.h"
#include "reports/ui/reportdialog.h"

#include <QVBoxLayout>

namespace lodrix {

namespace {

const QString kAmountPicture = QStringLiteral("@E 999,999,999.99");

}  // namespace

TExistencias::TExistencias(QWidget* parent, const QList<StockRow>& rows, const QString& suffix)
    : TForm(parent), rows_(rows)
{
    // A suffix is added after " - " only when it is not empty.
    setWindowTitle(QStringLiteral("Existencias") + (suffix.isEmpty() ? QString() : QStringLiteral(" - ") + suffix));
    SetHelpTopic(QStringLiteral("existencias"));
    SetClientSize(520, 400);
    auto* layout = new QVBoxLayout(client());
    oBrowse = new TEditBrowse(client(), nScale());
    oBrowse->lCanAppend = false;
    oBrowse->lCanInsert = false;
    oBrowse->lCanDelete = false;
    // "Cuenta" takes what the grid's width leaves beside "Importe" (less
    // the margins and the vertical scroll bar).
    const int amountWidth = 90;
    // With the numbers given: 520 of client width minus 22 of margins, 20 for the scroll bar and
    // 90 for "Importe" leaves 388 for "Cuenta".
    TEditBrwCol* cuenta = oBrowse->AddCol(Value(1), {}, QStringLiteral("Cuenta"), 520 - 22 - 20 - amountWidth);
    cuenta->lEditable = false;
    oBrowse->AddCol(Value(2), kAmountPicture, QStringLiteral("Importe"), amountWidth);
    GridRows gridRows;
    for (const StockRow& row : rows_)
        gridRows << GridRow{Value(row.cuentaText()), row.importe.toValue(), Value(row.tipo), row.inicial.toValue()};
    oBrowse->SetData(gridRows);
    layout->addWidget(oBrowse, 1);
    addAcceptCancel(*this, *layout);
}

QList<StockRow> TExistencias::rows() const
{
    QList<StockRow> result = rows_;
    const GridRows& typed = oBrowse->aData();
    // Rows are matched to the grid by position. The grid cannot append, insert or delete rows, and
    // the loop stops at the shorter list in any case; only the amount, at index 1, is read back.
    for (qsizetype i = 0; i < result.size() && i < typed.size(); ++i)
        result[i].importe = Amount::fromValue(typed.at(i).cells().value(1));
    return result;
}

QList<StockEntryLine> PIDEEXISTENCIAS(QWidget* caller, TEMPRESA& company)
{
    TExistencias dialog(caller, stockRows(company));
    // A cancelled dialog returns no lines, so the caller gets nothing to post.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const StockEntry entry = AsientoExistencias(dialog.rows(), StockAccounts::of(company));
    // The error is shown here, and then whatever lines the entry holds are returned.
    if (!entry.error.isEmpty())
        MsgStop(entry.error);
    return entry.lines;
}

void PIDEEXISTENCIAS(QWidget* caller, BalanceFormulas& formulas, TEMPRESA& company, bool second, bool hasOther,
                     const QString& suffix, const QDate& date, bool ask)
{
    QList<StockRow> rows = stockRows(company, date);
    if (ask) {
        TExistencias dialog(caller, rows, suffix);
        // If the dialog is cancelled, the rows stay as stockRows read them at the date.
        if (dialog.exec() == QDialog::Accepted)
            rows = dialog.rows();
    }
    // The simulation runs in every case: with the dialog's amounts, with the books' stock when it
    // was cancelled, and with the books' stock when it was not shown.
    StockSimulation(formulas, *company.database(), second, hasOther, StockAccounts::of(company)).run(rows);
}

}  // namespace lodrix
