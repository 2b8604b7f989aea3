/*
 * Builds and drives the list window of a code table. New opens the table with the statement for
 * the current kind and order, adds a code column and a text column, binds the grid and selects the
 * window's tab. A header click on a column that is not sorted moves the sort mark there, and
 * reorder reopens the table under the new order. A typed character only moves the grid to a row.
 * Both New and reorder build the statement from kind_ and order_, so order_ must be set before the
 * table is opened.
 */
#include "accounts/ui/tcodetable.h"

#include "core/features.h"
#include "core/ui/displayscale.h"
#include "core/empresa.h"
#include "core/pictures.h"
#include "core/taskpanel.h"
#include "grid/teditbrowse.h"
#include "listwindow/tnewfolder.h"
#include "platform/sqldataset.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace lodrix {

namespace {

// LineasChar accepts characters in this range, both ends included; for any other character it
// returns false and leaves it to the caller.
constexpr int kFirstSearchChar = 32;
constexpr int kLastSearchChar = 122;


}  // namespace

TCodeTable::TCodeTable(TNewFolder* folder, TEMPRESA* empresa, const CodeTableKind& kind)
    : TFormFolder(folder, empresa, kind.windowClass), kind_(kind)
{
    cIcon = QStringLiteral("Inmovilizado");
}

void TCodeTable::CreateForm()
{
    setWindowTitle(kind_.caption);
    XHtmlHelp = kind_.helpTopic;
    oLineas = new TEditBrowse(this, displayScale());
    oLineas->lAllowColClick = true;
    // Only clicks on row 0 reach LineasClick; a click on any other row does nothing here and
    // returns an empty value.
    oLineas->OnClick = [this](XEditBrowse&, int, int row, int column) {
        if (row == 0)
            LineasClick(column);
        return Value();
    };
    pageLayout()->addWidget(oLineas);
}

void TCodeTable::New()
{
    // The table is opened from the kind and the current order before the base class builds the
    // window.
    oTable = oEmpresa->database()->OPENTABLE(listStatement(kind_, order_));
    TFormFolder::New();
    folder()->setTabIcon(folder()->indexOf(this), sharedPicture(nImage));
    // The code column starts as the sort column, so LineasClick ignores a click on its header
    // until another column has been chosen.
    TEditBrwCol* code = oLineas->AddCol(Value(aFields[0]), QStringLiteral("@K 99"), QStringLiteral("Código"), 52);
    code->nSort = bsASCENDING;
    oLineas->AddCol(Value(aFields[1]), {}, QStringLiteral("Texto"), 384);
    ArrangeColumns();
    BindGrid();
    Select();
}

void TCodeTable::UpdateTasks()
{
    const QList<TaskItem> own = {
        {QStringLiteral("Nuevo registro"), kPicNew, [this] { oLineas->Append(); }},
        {QStringLiteral("Modificar el registro"), kPicEdit, [this] { oLineas->Edit(); }},
        {QStringLiteral("Eliminar el registro"), kPicDelete, [this] { Borrar(); }},
        {},
        featureTask(QStringLiteral("Listado"), kPicListing, listingFeature(), oEmpresa),
        {QStringLiteral("Cerrar"), kPicClose, [this] { Close(); }},
    };
    const QList<TaskItem> related = {
        featureTask(QStringLiteral("Cuentas"), kPicAccounts, QStringLiteral("CUENTAS"), oEmpresa),
        featureTask(QStringLiteral("SubCuentas"), kPicSubaccounts, QStringLiteral("SUBCUENTAS"), oEmpresa),
    };
    ShowTasks(own, related);
}

void TCodeTable::Listado()
{
    runFeature(listingFeature(), oEmpresa);
}

QString TCodeTable::listingFeature() const
{
    // A kind whose table is "Conceptos", for example, gives the feature "LSTCONCEPTOS".
    return QStringLiteral("LST") + kind_.table.toUpper();
}

void TCodeTable::LineasClick(int column)
{
    // Columns are 1-based here, so column 1 maps to aFields[0]. A column outside
    // 1..aFields.size(), or the one already sorted, is ignored, so the table is not reopened for
    // nothing.
    if (column < 1 || column > int(aFields.size()) || oLineas->column(column)->nSort != bsNONE)
        return;
    // Only one column carries the sort mark: every mark is cleared before the clicked column is
    // set ascending.
    for (TEditBrwCol* c : oLineas->aColumns())
        c->nSort = bsNONE;
    oLineas->column(column)->nSort = bsASCENDING;
    reorder(orderAfterClick(kind_, aFields[column - 1]));
}

void TCodeTable::reorder(const CodeTableOrder& order)
{
    order_ = order;
    // The grid is detached from the old table before oTable is replaced, and is bound again
    // afterwards; GoTop and Reload then show the new order from its first row.
    oLineas->SetTable(nullptr);
    oTable = oEmpresa->database()->OPENTABLE(listStatement(kind_, order_));
    BindGrid();
    oLineas->GoTop();
    oLineas->Reload();
}

bool TCodeTable::LineasChar(QChar typed)
{
    if (typed.unicode() < kFirstSearchChar || typed.unicode() > kLastSearchChar)
        return false;
    // A result of 0 means no row was found, and the grid stays where it was; the character still
    // counts as handled.
    if (const int row = rowForTypedChar(*oTable, kind_, order_, typed))
        oLineas->GoTo(row);
    return true;
}

bool TCodeTable::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Only a bare Esc closes the window; Esc with any modifier, and every other key, returns
    // false.
    if (key != Qt::Key_Escape || modifiers != Qt::NoModifier)
        return false;
    Close();
    return true;
}

}  // namespace lodrix
