/*
 * Shows a subaccount's monthly debit, credit and balance in a read-only grid, under its code and
 * title in disabled edits. The grid is sized to hold its rows, the dialog is sized to the grid,
 * and Cerrar accepts the dialog.
 */
#include "accounts/ui/acummeses.h"

#include "core/ui/displayscale.h"
#include "core/pictures.h"
#include "core/ui/tbtnbmp.h"
#include "grid/teditbrowse.h"

#include <QLabel>
#include <QLineEdit>

namespace lodrix {

namespace {

const QString kAmount = QStringLiteral("@EZ 999,999,999.99");

// Each MonthlyBalance becomes a row of four values: the label, then debit, credit and balance.
// Grid columns 1 to 4 address them by position.
GridRows gridRows(const QList<MonthlyBalance>& rows)
{
    GridRows result;
    for (const MonthlyBalance& row : rows)
        result << GridRow{Value(row.label), row.figures.debit.toValue(), row.figures.credit.toValue(),
                          row.figures.balance.toValue()};
    return result;
}

}  // namespace

TAcumMeses::TAcumMeses(QWidget* parent, const QString& code, const QString& title,
                       const QList<MonthlyBalance>& rows)
    : TForm(parent)
{
    setWindowTitle(QStringLiteral("Acumulados por meses"));
    SetHelpTopic(QStringLiteral("Subcuentas"));
    SetClientSize(420, 340);
    const int scale = nScale();
    oLabel1 = new QLabel(QStringLiteral("Código"), client());
    placeScaled(oLabel1, 10, 12, 50, 21, scale);
    oCodigo = new QLineEdit(code, client());
    oCodigo->setEnabled(false);
    placeScaled(oCodigo, 64, 12, 90, 21, scale);
    oLabel2 = new QLabel(QStringLiteral("Título"), client());
    placeScaled(oLabel2, 10, 40, 50, 21, scale);
    oTitulo = new QLineEdit(title, client());
    oTitulo->setEnabled(false);
    placeScaled(oTitulo, 64, 40, 346, 21, scale);

    oLineas = new TEditBrowse(client(), scale);
    oLineas->lHScroll = false;
    oLineas->lVScroll = false;
    oLineas->lCanAppend = false;
    oLineas->lCanEdit = false;
    oLineas->lCanDelete = false;
    // Column 1 holds the month label with no picture. Columns 2 to 4 share the amount picture.
    oLineas->AddCol(Value(1), {}, QStringLiteral("Mes"), 68);
    for (const auto& [position, caption] : {std::pair{2, "Debe"}, {3, "Haber"}, {4, "Saldo"}})
        oLineas->AddCol(Value(position), kAmount, QString::fromLatin1(caption), 100);
    oLineas->SetData(gridRows(rows));
    // Every period in sight, December included, at any scale and font.
    const int gridHeight = oLineas->nHeaderHeight + oLineas->nFooterHeight + 2 * oLineas->frameWidth()
                           + int(qMax<qsizetype>(12, rows.size())) * oLineas->nRowHeight;
    // The height is already in pixels and is not scaled again. With fewer than 12 rows, room for
    // 12 is still kept. For example, a 24 px header, no footer, a 1 px frame and 20 px rows give
    // 24 + 0 + 2 + 240 = 266.
    oLineas->setGeometry(scaledSize(10, scale), scaledSize(70, scale), scaledSize(400, scale), gridHeight);

    oBtnOk = new TBtnBmp(QStringLiteral("Cerrar"), pictureIcon(QStringLiteral("XA_BMP_EXIT")), client());
    oBtnOk->setDefault(true);
    const int buttonTop = oLineas->geometry().bottom() + 1 + scaledSize(8, scale);
    oBtnOk->setGeometry(scaledSize(160, scale), buttonTop, scaledSize(100, scale), scaledSize(25, scale));
    const int clientHeight = buttonTop + oBtnOk->height() + scaledSize(7, scale);
    // SetClientSize takes scale-100 units, so the pixel height is converted back and rounded up.
    // For example, 331 px at scale 125 gives (33100 + 124) / 125 = 265.
    SetClientSize(420, (clientHeight * 100 + scale - 1) / scale);
    QObject::connect(oBtnOk, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace lodrix
