/*
 * The bills portfolio window: a TKindList whose kinds are "C" to collect and "P" to pay, with a
 * pending-only check box, a sortable grid and an advanced search panel. The table is reopened
 * through openTable, built from carteraWhere and carteraOrder, whenever the kind, the pending
 * filter or the sort field changes. Deletion and payment act on the bill currently shown, and each
 * live window is kept in a list so a form caller can be traced back to it.
 */
#include "journal/ui/tcartera.h"

#include "accounts/ui/listsearchpanel.h"
#include "core/empresa.h"
#include "core/features.h"
#include "core/pictures.h"
#include "core/sqlerrorhook.h"
#include "core/ui/displayscale.h"
#include "core/ui/recordforms.h"
#include "core/ui/tcontrols.h"
#include "grid/teditbrowse.h"
#include "journal/cartera.h"
#include "journal/ui/lstcartera.h"
#include "journal/ui/tfichacartera.h"
#include "journal/ui/tpagarefecto.h"
#include "listwindow/mainfolder.h"
#include "platform/error.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

namespace lodrix {

namespace {

const QStringList kTiposBusqueda = {QStringLiteral("Todos"),  QStringLiteral("Recibo"), QStringLiteral("Giro"),
                                    QStringLiteral("Talón"),  QStringLiteral("Pagaré"), QStringLiteral("Letra"),
                                    QStringLiteral("Otro")};

// Grid columns in display order. Grid column numbers start at 1, so column n is kColumns[n - 1].
const ListColumn kColumns[] = {
    {"TipoEfecto", "!", "Tipo", 26, false, false},
    {"NEfecto", "@K", "Nº Efecto", 70},
    {"Fecha", "@K 99/99/9999", "Fecha", 76},
    {"NumDoc", "@K", "Nº Docum.", 70},
    {"Vto", "@K 99/99/9999", "Fecha Vto", 66},
    {"Concepto", "@K", "Concepto", 200},
    {"Importe", "@KE ###,###.##", "Importe", 74, true},
    {"NombreSujeto", "@K", "Sujeto", 200},
    {"Pagado", "@K", "Pag.", 26, false, false},
};
// Column 5 is kColumns[4], the due date "Vto", which New marks as sorted ascending.
constexpr int kVtoColumn = 5;

// Every TCartera that is alive: the constructor adds it and the destructor removes it, so
// fromCaller never returns a destroyed window.
QList<TCartera*>& openWindows()
{
    static QList<TCartera*> windows;
    return windows;
}

void registerCarteraForm()
{
    // A function-local static runs the lambda only once, so repeated CARTERA calls register the
    // bill form just the first time.
    static const bool registered = [] {
        registerRecordForm(QStringLiteral("TFichaCartera"), recordFormFactory<TFichaCartera>());
        return true;
    }();
    (void)registered;
}

}  // namespace

TCartera::TCartera(TNewFolder* folder, TEMPRESA* empresa) : TKindList(folder, empresa, QStringLiteral("TCartera"))
{
    lRegistrarCambios = true;
    cKeyFields = QStringLiteral("Tipo,Fecha,NEfecto");
    cIcon = QStringLiteral("Cartera");
    openWindows() << this;
}

TCartera::~TCartera()
{
    openWindows().removeAll(this);
}

TCartera* TCartera::fromCaller(const FormCaller* caller)
{
    for (TCartera* window : std::as_const(openWindows()))
        if (static_cast<const FormCaller*>(window) == caller)
            return window;
    return nullptr;
}

void TCartera::CreateForm()
{
    setWindowTitle(QStringLiteral("Cartera de efectos"));
    XHtmlHelp = QStringLiteral("Cartera de efectos");
    createSearchPanel();
    oPendientes = new QCheckBox(QStringLiteral("&Sólo pendientes"), this);
    oPendientes->setChecked(true);
    const QList<QPushButton*> kinds = createKindBand(
        {{QStringLiteral("&Cobrar"), QStringLiteral("C")}, {QStringLiteral("&Pagar"), QStringLiteral("P")}}, {oPendientes});
    oCobrar = kinds[0];
    oPagar = kinds[1];
    // The keyboard reaches the check box after the kind buttons.
    setTabOrder(oPagar, oPendientes);
    QObject::connect(oPendientes, &QCheckBox::toggled, this, [this] { PendientesChange(); });

    createSortableGrid([this](int column) { BrowseClick(column); });
}

void TCartera::createSearchPanel()
{
    SearchPanel panel(*this);
    oDesdeVto = new TDateEdit(panel.box());
    oHastaVto = new TDateEdit(panel.box());
    oTipoEfecto = new QComboBox(panel.box());
    oTipoEfecto->addItems(kTiposBusqueda);
    oConcepto = new TMaskEdit(panel.box(), QStringLiteral("@K"), Value::Type::Text, 50);
    oSujeto = new TMaskEdit(panel.box(), QStringLiteral("@K"), Value::Type::Text, 50);
    panel.addRow({{QStringLiteral("Desde vto."), oDesdeVto},
                  {QStringLiteral("hasta vto."), oHastaVto},
                  {QStringLiteral("Tipo"), oTipoEfecto}});
    panel.addRow({{QStringLiteral("Concepto"), oConcepto}, {QStringLiteral("Sujeto"), oSujeto}});
    std::tie(oBtnBuscar, oBtnSiguiente) =
        panel.addButtons([this] { BtnBuscarClick(); }, [this] { BtnSiguienteClick(); });
}

void TCartera::New()
{
    openTable();
    // openTable runs before the base set-up, and the columns are added before BindGrid. The grid
    // then starts disabled until a kind is chosen.
    TFormFolder::New();
    addColumns(kColumns);
    oLineas->column(kVtoColumn)->nSort = bsASCENDING;
    ArrangeColumns();
    BindGrid();
    lockGridWithout(QStringLiteral("Cartera"));
    // A deletion from the grid passes the grid itself, so Borrar asks and deletes directly instead
    // of forwarding back to the grid.
    oLineas->OnDelete = [this](XEditBrowse& grid) { return Borrar(&grid); };
    oLineas->setEnabled(false);
    Select();
    oPendientes->setFocus();
}

void TCartera::openTable()
{
    oTable = oEmpresa->database()->OPENTABLE(carteraStatement(Where(), carteraOrder(sortField_)));
}

QString TCartera::Where() const
{
    // Before CreateForm creates the check box, the filter assumes pending only, which matches the
    // box's starting state.
    return carteraWhere(cTipo, oPendientes ? oPendientes->isChecked() : true);
}

void TCartera::SetFilter()
{
    TKindList::SetFilter();
    oPendientes->setEnabled(true);
}

void TCartera::CobrarClick()
{
    chooseKind(QStringLiteral("C"));
}

void TCartera::PagarClick()
{
    chooseKind(QStringLiteral("P"));
}

void TCartera::PendientesChange()
{
    // Without a kind there is no list to reread; the new setting takes effect when a kind is
    // chosen.
    if (!cTipo.isEmpty())
        SetFilter();
}

void TCartera::BrowseClick(int column)
{
    // Ignores clicks outside columns 1 to 9, clicks on unsortable columns and clicks on the column
    // that already sorts.
    if (column < 1 || column > int(std::size(kColumns)) || !kColumns[column - 1].sortable)
        return;
    const QString field = QString::fromLatin1(kColumns[column - 1].field);
    if (field == sortField_)
        return;
    // The search restarts because its position refers to the old order. The current row is found
    // again by its row id after the reopen.
    oBtnSiguiente->setEnabled(false);
    search_.clear();
    showSortedBy(column);
    sortField_ = field;
    reloadOn(currentRowId());
}

void TCartera::reloadOn(qint64 rowId)
{
    reopenOn(rowId, [this] { openTable(); });
}

void TCartera::BtnBuscarClick()
{
    CarteraSearchFields f;
    f.desdeVto = oDesdeVto->GetDate();
    f.hastaVto = oHastaVto->GetDate();
    if (oTipoEfecto->currentIndex() > 0)
        f.tipoEfecto = oTipoEfecto->currentText().at(0).toUpper();
    f.concepto = oConcepto->GetValue().toText().trimmed();
    f.sujeto = oSujeto->GetValue().toText().trimmed();
    searchFirst(*this, search_, *oBtnSiguiente, carteraSearchCondition(f));
}

void TCartera::BtnSiguienteClick()
{
    searchNext(*this, search_, *oBtnSiguiente);
}

Value TCartera::Borrar(XEditBrowse* grid)
{
    if (deleteThroughGrid(grid))
        return {};
    // Nothing happens on an empty or exhausted table, or when ACCEDER refuses access to Cartera.
    if (!oTable || oTable->Eof() || oTable->RecCount() == 0 || !oEmpresa->ACCEDER(QStringLiteral("Cartera")))
        return {};
    if (!MsgNoYes(QStringLiteral("¿Desea eliminar este registro?")))
        return {};
    // The row position is kept so the list is refreshed at the same place afterwards, whether or
    // not the deletion succeeded.
    const int recNo = oTable->RecNo();
    // The list may have been read long ago: only the bill it shows goes.
    bool deleted = false;
    try {
        oTable->requireCurrentAsRead();
        const qint64 rowId = oTable->RowId();
        deleted = deleteBillFromPortfolio(*oEmpresa, rowId, books::billVersion(*oEmpresa->database(), rowId));
    } catch (const Error& e) {
        // A database error is reported and leaves deleted false; the refresh below still runs.
        reportSqlError(e);
    }
    refreshAt(recNo);
    // The answer is true only when a bill was deleted, and nil otherwise.
    return deleted ? Value(true) : Value();
}

void TCartera::Pagar()
{
    if (!oTable || oTable->Eof() || oTable->RecCount() == 0 || !oEmpresa->ACCEDER(QStringLiteral("Cartera")))
        return;
    const int recNo = oTable->RecNo();
    TPagarEfecto dialog(*this);
    // The list is refreshed at the saved row whatever the payment dialog's outcome.
    dialog.exec();
    refreshAt(recNo);
}

void TCartera::Listado()
{
    LSTCARTERA(this);
}

void TCartera::ToggleSearch()
{
    oBusqueda->setVisible(!oBusqueda->isVisible());
    // Showing the panel moves focus to its first field.
    if (oBusqueda->isVisible())
        oDesdeVto->setFocus();
}

void TCartera::UpdateTasks()
{
    // Add, edit and delete come from TKindList. Borrar is called without a grid, so a delete task
    // is forwarded to the grid once a kind is chosen.
    const QList<TaskItem> own = recordTasks([this] { Borrar(); }) + QList<TaskItem>{
        {QStringLiteral("Pagar / cobrar"), kPicEdit, [this] { Pagar(); }},
        {},
        {QStringLiteral("Búsqueda avanzada"), kPicSearch, [this] { ToggleSearch(); }},
        {},
        {QStringLiteral("Listado"), kPicListing, [this] { Listado(); }},
        {QStringLiteral("Cerrar"), kPicClose, [this] { Close(); }},
    };
    const QList<TaskItem> related = {
        featureTask(QStringLiteral("Diario"), kPicListing, QStringLiteral("DIARIO"), oEmpresa),
        featureTask(QStringLiteral("Libro de IVA"), kPicListing, QStringLiteral("LIBROIVA"), oEmpresa),
        featureTask(QStringLiteral("Extracto"), kPicStatements, QStringLiteral("EXTRACTOS"), oEmpresa),
        featureTask(QStringLiteral("Subcuentas"), kPicSubaccounts, QStringLiteral("SUBCUENTAS"), oEmpresa),
    };
    ShowTasks(own, related);
}

TCartera* CARTERA(TEMPRESA* company)
{
    // The bill form is registered before the window opens.
    registerCarteraForm();
    return openListWindow<TCartera>(company);
}

}  // namespace lodrix
