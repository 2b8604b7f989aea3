/*
 * The VAT books list window: received ("S") or issued ("R") invoices, chosen with the kind band,
 * shown in a sortable grid with a search panel. Grid edits open TFichaLibroIva modally with
 * lSaveOnAccept set, so the form saves the invoice itself and the list only reopens on the row id
 * the form reports. Deletion loads the invoice into a form just to confirm it, then deletes with
 * the invoice and read version that form captured. The table query is rebuilt from the kind's
 * where clause and sortColumn_ whenever the order changes. F4 and the task band open the invoice's
 * journal entry, the listing and related windows chosen by the company's year.
 */
#include "journal/ui/tlibroiva.h"

#include "accounts/ui/exitcheck.h"
#include "accounts/ui/listsearchpanel.h"
#include "accounts/ui/lookups.h"
#include "accounts/ui/validctaedit.h"
#include "core/empresa.h"
#include "core/features.h"
#include "core/pictures.h"
#include "core/ui/displayscale.h"
#include "core/ui/tcontrols.h"
#include "grid/gridpaintevents.h"
#include "grid/teditbrowse.h"
#include "journal/libroiva.h"
#include "journal/ui/lstlibroiva.h"
#include "journal/ui/tdiario.h"
#include "journal/ui/tfichalibroiva.h"
#include "listwindow/mainfolder.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

namespace lodrix {

namespace {

// Grid columns are counted from 1 in this order: column 1 is the register number and column 2 the
// date, which is why kindChosen and the initial sort refer to those numbers. The last flag is set
// only on the four amount columns.
const ListColumn kColumns[] = {
    {"Registro", "@K", "NºReg.", 55, false},
    {"Fecha", "@K 99/99/9999", "Fecha", 70, false},
    {"Numdoc", "@K", "Documento", 70, false},
    {"Sujeto", "@K", "Sujeto", 270, false},
    {"Concepto", "@K", "Concepto", 260, false},
    {"Base", "@KE 99,999,999.99", "Base Imp.", 80, true},
    {"IVA+Recargo", "@KEZ 99,999,999.99", "IVA / IGIC", 80, true},
    {"IRPF", "@KEZ 99,999,999.99", "Ret.IRPF", 80, true},
    {"TotalFact", "@KE 99,999,999.99", "Total fra.", 80, true},
    {"ClaveOper", "@K!", "Op.", 25, false},
    {"Inversion", "@K!", "B.I.", 25, false},
    {"Intracomun", "@K!", "O.I.", 25, false},
    {"ISP", "@K!", "ISP", 25, false},
    {"CSV", "@K", "CSV (SII)", 140, false},
};
constexpr int kColumnCount = int(std::size(kColumns));
constexpr int kOtherYearColour = 224;  // red 224, green 0, blue 0

}  // namespace

TLibroIva::TLibroIva(TNewFolder* folder, TEMPRESA* empresa) : TKindList(folder, empresa, QStringLiteral("TLibroIva"))
{
    lRegistrarCambios = true;
    cKeyFields = QStringLiteral("Tipo,Fecha,NumDoc");
    cIcon = QStringLiteral("LibroIva");
}

void TLibroIva::CreateForm()
{
    setWindowTitle(QStringLiteral("Libro de IVA"));
    XHtmlHelp = QStringLiteral("Libro de IVA");
    createSearchPanel();
    // Each button carries the one-letter kind that SoportadoClick and RepercutidoClick pass to
    // chooseKind.
    const QList<QPushButton*> books = createKindBand(
        {{QStringLiteral("&Soportado"), QStringLiteral("S")}, {QStringLiteral("&Repercutido"), QStringLiteral("R")}});
    oSoportado = books[0];
    oRepercutido = books[1];

    createSortableGrid([this](int column) { BrowseClick(column); });
}

void TLibroIva::createSearchPanel()
{
    SearchPanel panel(*this);
    oDesdeFecha = new TDateEdit(panel.box());
    oHastaFecha = new TDateEdit(panel.box());
    const QString account = QStringLiteral("@K ##########");
    oDesdeSujeto = new TEditBtn(panel.box(), account, Value::Type::Text, 10);
    oHastaSujeto = new TEditBtn(panel.box(), account, Value::Type::Text, 10);
    for (TEditBtn* edit : {oDesdeSujeto, oHastaSujeto}) {
        const auto check = [edit] {
            VALIDCTA(*edit);
            return true;
        };
        edit->bAction = [this, edit, check] { BUSCASUBCUENTA(*edit, oEmpresa, {{}, check}); };
        installExitCheck(edit, check);
    }
    oDesdeBase = new TMaskEdit(panel.box(), QStringLiteral("@K"), Value::Type::Text, 16);
    oHastaBase = new TMaskEdit(panel.box(), QStringLiteral("@K"), Value::Type::Text, 16);
    oEmpieza = new TMaskEdit(panel.box(), QStringLiteral("@K"), Value::Type::Text, 50);
    oContiene = new TMaskEdit(panel.box(), QStringLiteral("@K"), Value::Type::Text, 50);
    panel.addRow({{QStringLiteral("Desde fecha"), oDesdeFecha}, {QStringLiteral("hasta fecha"), oHastaFecha}});
    panel.addRow({{QStringLiteral("Desde sujeto"), oDesdeSujeto}, {QStringLiteral("hasta sujeto"), oHastaSujeto}});
    panel.addRow({{QStringLiteral("Desde base imp."), oDesdeBase}, {QStringLiteral("hasta base imp."), oHastaBase}});
    panel.addRow({{QStringLiteral("Concepto empieza por"), oEmpieza}, {QStringLiteral("Y contiene"), oContiene}});
    std::tie(oBtnBuscar, oBtnSiguiente) =
        panel.addButtons([this] { BtnBuscarClick(); }, [this] { BtnSiguienteClick(); });
}

void TLibroIva::New()
{
    openTable();
    TFormFolder::New();
    addColumns(kColumns);
    // The list starts sorted ascending by register number.
    oLineas->column(1)->nSort = bsASCENDING;
    ArrangeColumns();
    BindGrid();
    lockGridWithout(QStringLiteral("LibroIva"));
    oLineas->OnEdit = [this](XEditBrowse&, int newRecord) { return EditInvoice(newRecord); };
    oLineas->OnDelete = [this](XEditBrowse& grid) { return Borrar(&grid); };
    // Grid rows are numbered from 1 and table rows from 0, hence nRow - 1; rows outside
    // 1..RecCount keep the default colour. Field 16 is read as the entry date: with a company year
    // starting 2024-01-01, an entry dated in 2023 is drawn in red.
    oLineas->OnDrawLine = [this](XEditBrowse&, DrawLineArgs& args) {
        // Invoices carried from another year stand out in red.
        if (args.nRow > 0 && oTable && args.nRow <= oTable->RecCount()) {
            const QDate fAsiento = oTable->rowAt(args.nRow - 1).value(16).toDate();
            if (fAsiento.isValid() && fAsiento.year() != oEmpresa->firstDay().year())
                args.nClrText = kOtherYearColour;
        }
        return LineDraw();
    };
    oLineas->setEnabled(false);
    Select();
    oSoportado->setFocus();
}

void TLibroIva::openTable()
{
    // Called again by reloadOn on every sort change, so the ORDER BY always follows sortColumn_
    // and the WHERE the current kind.
    oTable = oEmpresa->database()->OPENTABLE(libroIvaStatement(Where(), libroIvaOrder(sortColumn_)));
}

QString TLibroIva::Where() const
{
    return libroIvaWhere(cTipo);
}

void TLibroIva::kindChosen(const QString& tipo)
{
    // The register number belongs to received invoices only.
    oLineas->column(1)->lVisible = tipo == QLatin1String("S");
    // Issued invoices hide column 1, so a list sorted by it moves to the date column rather than
    // staying ordered by a column the user cannot see.
    if (tipo == QLatin1String("R") && sortColumn_ == 1) {
        sortColumn_ = 2;
        showSortedBy(sortColumn_);
    }
}

void TLibroIva::SoportadoClick()
{
    chooseKind(QStringLiteral("S"));
}

void TLibroIva::RepercutidoClick()
{
    chooseKind(QStringLiteral("R"));
}

bool TLibroIva::currentRowExists() const
{
    // An open table positioned past its last row has no current invoice, so Eof counts as no row.
    return oTable && oTable->RecCount() > 0 && !oTable->Eof();
}

void TLibroIva::BrowseClick(int column)
{
    // Clicks outside the column range and on the column already sorted are ignored; the sort has a
    // single direction, so there is nothing to toggle.
    if (column < 1 || column > kColumnCount || column == sortColumn_)
        return;
    // A new order makes the running search's position meaningless, so "Siguiente" is disabled and
    // the search state cleared before reopening on the same invoice.
    oBtnSiguiente->setEnabled(false);
    search_.clear();
    showSortedBy(column);
    sortColumn_ = column;
    reloadOn(currentRowId());
}

void TLibroIva::reloadOn(qint64 rowId)
{
    reopenOn(rowId, [this] { openTable(); });
}

void TLibroIva::BtnBuscarClick()
{
    LibroIvaSearchFields f;
    f.desdeFecha = oDesdeFecha->GetDate();
    f.hastaFecha = oHastaFecha->GetDate();
    f.desdeSujeto = oDesdeSujeto->GetValue().toText();
    f.hastaSujeto = oHastaSujeto->GetValue().toText();
    f.desdeBase = oDesdeBase->GetValue().toText();
    f.hastaBase = oHastaBase->GetValue().toText();
    f.conceptoEmpieza = oEmpieza->GetValue().toText().trimmed();
    f.conceptoContiene = oContiene->GetValue().toText().trimmed();
    searchFirst(*this, search_, *oBtnSiguiente, libroIvaSearchCondition(f));
}

void TLibroIva::BtnSiguienteClick()
{
    searchNext(*this, search_, *oBtnSiguiente);
}

Value TLibroIva::EditInvoice(int newRecord)
{
    // oFicha is set only while a form is executing, so this refuses re-entry while one is open,
    // and refuses when no kind has been chosen yet.
    if (cTipo.isEmpty() || oFicha)
        return Value(kAnswerRefused);
    // An edit request on an empty or exhausted table is treated as a new invoice.
    const bool isNew = newRecord != 0 || !currentRowExists();
    TFichaLibroIva form(*oEmpresa, window(), isNew);
    form.lSaveOnAccept = true;
    form.setCTipo(cTipo);
    if (isNew)
        form.Nuevo();
    else if (!form.Load(oTable->RowId()))
        return Value(kAnswerRefused);
    oFicha = &form;
    // The form has already saved on "Aceptar"; the list only reloads, positioned on the nRowId the
    // form set.
    const bool saved = form.exec() == TFichaLibroIva::resAceptar;
    oFicha = nullptr;
    if (!saved)
        return Value(kAnswerRefused);
    reloadOn(form.nRowId);
    return Value(kAnswerHandled);
}

Value TLibroIva::Borrar(XEditBrowse* grid)
{
    if (deleteThroughGrid(grid))
        return {};
    if (!currentRowExists() || !oEmpresa->ACCEDER(QStringLiteral("LibroIva")))
        return {};
    const qint64 rowId = oTable->RowId();
    books::Invoice shown;
    books::ReadVersion read;
    {
        TFichaLibroIva form(*oEmpresa, window(), false);
        form.lBorrar = true;
        if (!form.Load(rowId) || form.confirmDeletion() != TFichaLibroIva::resBorrar)
            return {};
        shown = form.loaded();
        read = *form.readVersion();
    }
    // The position is taken before deleting so refreshAt can return near the same place once the
    // row is gone.
    const int recNo = oTable->RecNo();
    const bool deleted = lodrix::Borrar(*oEmpresa, shown, read) == BorrarResult::Done;
    refreshAt(recNo);
    // True only when the deletion reports Done; any other outcome yields an empty Value.
    return deleted ? Value(true) : Value();
}

void TLibroIva::VerAsiento()
{
    if (!currentRowExists())
        return;
    // The entry keys are read fresh from LibroIva by row id rather than from the grid; an empty
    // row means the invoice no longer exists and nothing opens.
    const Row r = oEmpresa->database()->QueryRow(
        QStringLiteral("SELECT FAsiento, Asiento, Apunte FROM LibroIva WHERE rowid=?"), {Value(oTable->RowId())});
    if (r.isEmpty())
        return;
    DIARIO(oEmpresa, r.value(0).toDate(), r.value(1).toText(), r.value(2).toText());
}

void TLibroIva::Listado()
{
    LSTLIBROIVA(this);
}

void TLibroIva::ToggleSearch()
{
    oBusqueda->setVisible(!oBusqueda->isVisible());
    if (oBusqueda->isVisible())
        oDesdeFecha->setFocus();
}

void TLibroIva::UpdateTasks()
{
    const QList<TaskItem> own = recordTasks([this] { Borrar(); }) + QList<TaskItem>{
        {QStringLiteral("Ver asiento en diario"), kPicListing, [this] { VerAsiento(); }},
        {},
        {QStringLiteral("Búsqueda avanzada"), kPicSearch, [this] { ToggleSearch(); }},
        {},
        {QStringLiteral("Listado"), kPicListing, [this] { Listado(); }},
        {QStringLiteral("Cerrar"), kPicClose, [this] { Close(); }},
    };
    QList<TaskItem> related = {
        featureTask(QStringLiteral("Diario"), kPicListing, QStringLiteral("DIARIO"), oEmpresa),
        featureTask(QStringLiteral("Extracto"), kPicStatements, QStringLiteral("EXTRACTOS"), oEmpresa),
        featureTask(QStringLiteral("Subcuentas"), kPicSubaccounts, QStringLiteral("SUBCUENTAS"), oEmpresa),
    };
    const int year = oEmpresa->firstDay().year();
    // Related tasks depend on the year of the company's first day: "Modelo 340" from 2009 on, SII
    // from 2017 on.
    if (year >= 2009)
        related << featureTask(QStringLiteral("Modelo 340"), kPicListing, QStringLiteral("MODELO340"), oEmpresa);
    if (year >= 2017)
        related << featureTask(QStringLiteral("SII (Suministro Inmediato Info.)"), kPicListing,
                               QStringLiteral("SIIWEB"), oEmpresa);
    ShowTasks(own, related);
}

bool TLibroIva::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // F4 without Control or Shift opens the journal entry; every other key goes to the base list
    // handling.
    if (key == Qt::Key_F4 && !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier))) {
        VerAsiento();
        return true;
    }
    return TKindList::FormKeyDown(key, modifiers);
}

TLibroIva* LIBROIVA(TEMPRESA* company)
{
    return openListWindow<TLibroIva>(company);
}

}  // namespace lodrix
