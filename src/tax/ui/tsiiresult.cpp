/*
 * Shows the agency's answer in a sizeable dialog: two read-only grids on tabs, one for accepted
 * entries and one for errors, with the answer's status text in a status bar below. The rows are
 * built once from the SiiEntrada lists into correctos_ and errores_, and each grid is set to one
 * of them. FitMessageColumns runs on tab change, resize and show, so the message column of the
 * visible grid takes the width the other columns leave.
 */
#include "tax/ui/tsiiresult.h"

#include "grid/editbrwcol.h"
#include "grid/teditbrowse.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lodrix {

namespace {

TEditBrowse* makeGrid(QWidget* parent, int scale, GridRows& rows, const QString& messageTitle, bool showCsv)
{
    auto* grid = new TEditBrowse(parent, scale);
    grid->setViewOnly();
    grid->AddCol(Value(1), QStringLiteral("@K"), QStringLiteral("Factura"), 100);
    grid->AddCol(Value(2), QStringLiteral("@K"), QStringLiteral("Fecha"), 80, taCENTER);
    // Both grids have the CSV column, so column 4 is the message in each; the error grid hides it.
    grid->AddCol(Value(3), QStringLiteral("@K"), QStringLiteral("CSV"), 150)->lVisible = showCsv;
    grid->AddCol(Value(4), QStringLiteral("@K"), messageTitle, 200);
    grid->SetArray(rows);
    grid->Reload();
    return grid;
}

GridRows rowsOf(const QList<SiiEntrada>& list)
{
    GridRows rows;
    for (const SiiEntrada& e : list)
        rows << GridRow{Value(e.factura), Value(e.fecha), Value(e.csv), Value(e.mensaje)};
    return rows;
}

}  // namespace

TSIIResult::TSIIResult(QWidget* parent, const SiiRespuesta& respuesta)
    : TForm(parent, FormStyle{FormBorder::Sizeable}),
      correctos_(rowsOf(respuesta.correctos)),
      errores_(rowsOf(respuesta.errores))
{
    setWindowTitle(QStringLiteral("Resultados SII"));
    // The page's help tells what the two lists hold.
    SetHelpTopic(QStringLiteral("sii"));
    auto* layout = new QVBoxLayout(client());
    layout->setContentsMargins(0, 0, 0, 0);
    oTabs = new QTabWidget(client());
    oCorrectos = makeGrid(oTabs, nScale(), correctos_, QStringLiteral("Mensaje"), true);
    oErrores = makeGrid(oTabs, nScale(), errores_, QStringLiteral("Error"), false);
    oTabs->addTab(oCorrectos, QStringLiteral("Registros correctos"));
    oTabs->addTab(oErrores, QStringLiteral("Errores"));
    layout->addWidget(oTabs, 1);
    oStatusBar = new QStatusBar(client());
    oStatusBar->setSizeGripEnabled(false);
    oStatusBar->showMessage(respuesta.estado());
    layout->addWidget(oStatusBar);
    // The error page opens first only when nothing was accepted and there are errors.
    if (respuesta.correctos.isEmpty() && !respuesta.errores.isEmpty())
        oTabs->setCurrentWidget(oErrores);
    // The rows, not the page tabs, take the first keys.
    oTabs->currentWidget()->setFocus();
    QObject::connect(oTabs, &QTabWidget::currentChanged, this, [this] { FitMessageColumns(); });

    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int available = screen ? screen->availableGeometry().width() : 980;
    // Without a screen the width falls back to 980. For example, an available width of 800 gives
    // 800 by 480.
    resize(std::min(980, available), 480);
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
    FitMessageColumns();
}

void TSIIResult::FitMessageColumns()
{
    for (TEditBrowse* grid : {oCorrectos, oErrores})
        if (grid == oTabs->currentWidget()) {
            // The column is reset to 40 before AdjustColWidth. Only the current grid is fitted;
            // the hidden one is fitted when currentChanged makes it current.
            grid->column(4)->nWidth = 40;
            grid->AdjustColWidth(4);
        }
}

void TSIIResult::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    FitMessageColumns();
}

void TSIIResult::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    FitMessageColumns();
}

}  // namespace lodrix
