/*
 * Implements the shared list window. It builds the search panel and a grid sortable by header
 * click, and opens the table with a SELECT of aFields ordered by the sort column. A header click
 * reopens the table with the new order and returns to the row that was current. Buscar and
 * Siguiente go through the list-search helpers, with search_ keeping the state between them. A
 * typed character jumps to the first matching row, and Esc closes the window.
 */
#include "accounts/ui/chartlist.h"

#include "accounts/ui/listsearchpanel.h"
#include "core/ui/displayscale.h"
#include "core/empresa.h"
#include "core/ui/tcontrols.h"
#include "grid/teditbrowse.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

namespace lodrix {

namespace {

// Characters outside space to 'z' are left to the grid's own handling.
constexpr int kFirstSearchChar = 32;
constexpr int kLastSearchChar = 122;

}  // namespace

TChartList::TChartList(TNewFolder* folder, TEMPRESA* empresa, const QString& className, const ChartListKind& kind)
    : TFormFolder(folder, empresa, className), kind_(kind)
{
    lRegistrarCambios = true;
    cKeyFields = QStringLiteral("Codigo");
}

void TChartList::CreateForm()
{
    setWindowTitle(kind_.table);
    createSearchPanel();
    createSortableGrid([this](int column) { BrowseClick(column); });
}

void TChartList::createSearchPanel()
{
    SearchPanel panel(*this);
    oDeCodigo = new TMaskEdit(panel.box(), kind_.codePicture, Value::Type::Text, kind_.codeLength);
    // The upper bound uses the kind's own picture and length when they are given, otherwise those
    // of the code.
    oACodigo = new TMaskEdit(panel.box(), kind_.toPicture.isEmpty() ? kind_.codePicture : kind_.toPicture,
                             Value::Type::Text, kind_.toLength > 0 ? kind_.toLength : kind_.codeLength);
    oTituloBegin = new TMaskEdit(panel.box(), QStringLiteral("@K"), Value::Type::Text, 60);
    oTituloInclude = new TMaskEdit(panel.box(), QStringLiteral("@K"), Value::Type::Text, 60);
    panel.addRow({{kind_.fromLabel, oDeCodigo}, {QStringLiteral("y menor o igual que"), oACodigo}});
    panel.addRow({{kind_.textLabel, oTituloBegin}, {QStringLiteral("Y contiene"), oTituloInclude}});
    std::tie(oBtnBuscar, oBtnSiguiente) =
        panel.addButtons([this] { BtnBuscarClick(); }, [this] { BtnSiguienteClick(); });
}

// The table must be open before the base builds the window. Columns must exist before they are
// arranged and bound. Marking column 1 ascending matches the initial sortColumn_ of 1.
void TChartList::New()
{
    openTable();
    TFormFolder::New();
    addColumns();
    oLineas->column(1)->nSort = bsASCENDING;
    ArrangeColumns();
    BindGrid();
    lockGridWithout(kind_.table);
    Select();
}

void TChartList::addColumns()
{
    oLineas->AddCol(Value(aFields[0]), kind_.codePicture, QStringLiteral("Código"), kind_.codeWidth);
    oLineas->AddCol(Value(aFields[1]), {}, QStringLiteral("Título"), 450);
    oLineas->AddCol(Value(aFields[2]), {}, QStringLiteral("D/H"), 30)->lAllowClick = false;
}

void TChartList::openTable()
{
    // The order field is aFields[sortColumn_ - 1]; for example, sortColumn_ 2 orders by Titulo.
    oTable = oEmpresa->database()->OPENTABLE(QStringLiteral("SELECT ") + aFields.join(QStringLiteral(", "))
                                            + QStringLiteral(" FROM ") + kind_.table + QStringLiteral(" ORDER BY ")
                                            + aFields[sortColumn_ - 1]);
}

QString TChartList::currentCode() const
{
    // No table, a position past the end or an empty table all give an empty code.
    if (!oTable || oTable->Eof() || oTable->RecCount() == 0)
        return {};
    return oTable->FieldGet(aFields[0]).toText();
}

void TChartList::BtnBuscarClick()
{
    // Typed codes pass through searchCode, which subclasses may override; titles are trimmed. The
    // last two arguments name the code and text fields that are searched.
    searchFirst(*this, search_, *oBtnSiguiente, searchCondition(
        {searchCode(oDeCodigo->GetValue().toText()), searchCode(oACodigo->GetValue().toText()),
         oTituloBegin->GetValue().toText().trimmed(), oTituloInclude->GetValue().toText().trimmed(), aFields[0],
         aFields[1]}));
}

void TChartList::BtnSiguienteClick()
{
    searchNext(*this, search_, *oBtnSiguiente);
}

void TChartList::BrowseClick(int column)
{
    // Ignores columns out of range, the current sort column and columns that refuse clicks, such
    // as D/H.
    if (column < 1 || column > int(aFields.size()) || column == sortColumn_ || !oLineas->column(column)->lAllowClick)
        return;
    // A new order makes a pending Siguiente meaningless, so the button is disabled and the search
    // state is cleared.
    oBtnSiguiente->setEnabled(false);
    search_.clear();
    showSortedBy(column);
    sortColumn_ = column;
    // The current row's id is taken before the table is reopened, so the grid can come back to the
    // same record in the new order.
    reopenOn(currentRowId(), [this] { openTable(); });
}

bool TChartList::BrowseChar(QChar typed)
{
    if (typed.unicode() < kFirstSearchChar || typed.unicode() > kLastSearchChar)
        return false;
    // A result of 0 means no matching row. The character is still reported as handled.
    if (const int row = firstRowFrom(*oTable, aFields[sortColumn_ - 1], typed))
        goToRow(row);
    return true;
}

void TChartList::ToggleSearch()
{
    oBusqueda->setVisible(!oBusqueda->isVisible());
    if (oBusqueda->isVisible())
        oDeCodigo->setFocus();
}

bool TChartList::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Only Esc without modifiers is handled; every other key goes on to other handlers.
    if (key != Qt::Key_Escape || modifiers != Qt::NoModifier)
        return false;
    Close();
    return true;
}


}  // namespace lodrix
