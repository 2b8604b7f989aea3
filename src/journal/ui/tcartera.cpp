#include "journal/ui/tcartera.h"

#include "accounts/ui/listsearchpanel.h"
#include "core/empresa.h"
#include "core/features.h"
#include "core/pictures.h"
#include "core/ui/displayscale.h"
#include "core/ui/recordforms.h"
#include "core/ui/tcontrols.h"
#include "grid/teditbrowse.h"
#include "journal/cartera.h"
#include "journal/ui/lstcartera.h"
#include "journal/ui/tfichacartera.h"
#include "journal/ui/tpagarefecto.h"
#include "listwindow/mainfolder.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lodrix {

namespace {

const QStringList kTiposBusqueda = {QStringLiteral("Todos"),  QStringLiteral("Recibo"), QStringLiteral("Giro"),
                                    QStringLiteral("Talón"),  QStringLiteral("Pagaré"), QStringLiteral("Letra"),
                                    QStringLiteral("Otro")};

struct GridColumn {
    const char* field;
    const char* picture;
    const char* title;
    int width;
    bool clickable;
};

const GridColumn kColumns[] = {
    {"TipoEfecto", "!", "Tipo", 26, false},
    {"NEfecto", "@K", "Nº Efecto", 70, true},
    {"Fecha", "@K 99/99/9999", "Fecha", 76, true},
    {"NumDoc", "@K", "Nº Docum.", 70, true},
    {"Vto", "@K 99/99/9999", "Fecha Vto", 66, true},
    {"Concepto", "@K", "Concepto", 200, true},
    {"Importe", "@KE ###,###.##", "Importe", 74, true},
    {"NombreSujeto", "@K", "Sujeto", 200, true},
    {"Pagado", "@K", "Pag.", 26, false},
};
constexpr int kVtoColumn = 5;

QList<TCartera*>& openWindows()
{
    static QList<TCartera*> windows;
    return windows;
}

void registerCarteraForm()
{
    static const bool registered = [] {
        registerRecordForm(QStringLiteral("TFichaCartera"), recordFormFactory<TFichaCartera>());
        return true;
    }();
    (void)registered;
}

}  // namespace

TCartera::TCartera(TNewFolder* folder, TEMPRESA* empresa) : TFormFolder(folder, empresa, QStringLiteral("TCartera"))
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
    auto* band = new QWidget(this);
    auto* bandRow = new QHBoxLayout(band);
    oCobrar = new QPushButton(QStringLiteral("&Cobrar"), band);
    oPagar = new QPushButton(QStringLiteral("&Pagar"), band);
    for (QPushButton* b : {oCobrar, oPagar}) {
        b->setCheckable(true);
        bandRow->addWidget(b);
    }
    oPendientes = new QCheckBox(QStringLiteral("&Sólo pendientes"), band);
    oPendientes->setChecked(true);
    bandRow->addWidget(oPendientes);
    bandRow->addStretch();
    pageLayout()->addWidget(band);
    QObject::connect(oCobrar, &QPushButton::clicked, this, [this] { CobrarClick(); });
    QObject::connect(oPagar, &QPushButton::clicked, this, [this] { PagarClick(); });
    QObject::connect(oPendientes, &QCheckBox::toggled, this, [this] { PendientesChange(); });

    createSortableGrid([this](int column) { BrowseClick(column); });
}

void TCartera::createSearchPanel()
{
    oBusqueda = new QGroupBox(QStringLiteral("Búsqueda avanzada"), this);
    auto* grid = new QGridLayout(oBusqueda);
    oDesdeVto = new TDateEdit(oBusqueda);
    oHastaVto = new TDateEdit(oBusqueda);
    oTipoEfecto = new QComboBox(oBusqueda);
    oTipoEfecto->addItems(kTiposBusqueda);
    oConcepto = new TMaskEdit(oBusqueda, QStringLiteral("@K"), Value::Type::Text, 50);
    oSujeto = new TMaskEdit(oBusqueda, QStringLiteral("@K"), Value::Type::Text, 50);
    const auto add = [&](int r, int c, const QString& label, QWidget* w) {
        grid->addWidget(new QLabel(label, oBusqueda), r, c);
        grid->addWidget(w, r, c + 1);
    };
    add(0, 0, QStringLiteral("Desde vto."), oDesdeVto);
    add(0, 2, QStringLiteral("hasta vto."), oHastaVto);
    add(0, 4, QStringLiteral("Tipo"), oTipoEfecto);
    add(1, 0, QStringLiteral("Concepto"), oConcepto);
    add(1, 2, QStringLiteral("Sujeto"), oSujeto);
    oBtnBuscar = new QPushButton(QStringLiteral("&Buscar"), oBusqueda);
    oBtnSiguiente = new QPushButton(QStringLiteral("&Siguiente"), oBusqueda);
    oBtnSiguiente->setEnabled(false);
    grid->addWidget(oBtnBuscar, 0, 6);
    grid->addWidget(oBtnSiguiente, 1, 6);
    QObject::connect(oBtnBuscar, &QPushButton::clicked, this, [this] { BtnBuscarClick(); });
    QObject::connect(oBtnSiguiente, &QPushButton::clicked, this, [this] { BtnSiguienteClick(); });
    pageLayout()->addWidget(oBusqueda);
}

void TCartera::New()
{
    openTable();
    TFormFolder::New();
    for (const GridColumn& c : kColumns) {
        TEditBrwCol* col = oLineas->AddCol(Value(QString::fromLatin1(c.field)), QString::fromLatin1(c.picture),
                                           QString::fromUtf8(c.title), c.width);
        col->lAllowClick = c.clickable;
        if (QLatin1String(c.field) == QLatin1String("Importe"))
            col->nAlignment = taRIGHT;
    }
    oLineas->column(kVtoColumn)->nSort = bsASCENDING;
    ArrangeColumns();
    BindGrid();
    if (!oEmpresa->ACCEDER(QStringLiteral("Cartera"))) {
        oLineas->lCanAppend = false;
        oLineas->lCanInsert = false;
        oLineas->lCanDelete = false;
    }
    oLineas->OnDelete = [this](XEditBrowse& grid) { return Borrar(&grid); };
    oLineas->setEnabled(false);
    Select();
    oPendientes->setFocus();
}

void TCartera::openTable()
{
    oTable = oEmpresa->ODATABASE->OPENTABLE(carteraStatement(Where(), carteraOrder(sortField_)));
}

QString TCartera::Where() const
{
    return carteraWhere(cTipo, oPendientes ? oPendientes->isChecked() : true);
}

void TCartera::SetFilter()
{
    oLineas->SetTable(nullptr);
    openTable();
    BindGrid();
    oTable->GoTop();
    oLineas->setEnabled(true);
    oLineas->Reload();
    oLineas->setFocus();
    oPendientes->setEnabled(true);
}

void TCartera::chooseKind(const QString& tipo)
{
    cTipo = tipo;
    oCobrar->setChecked(tipo == QLatin1String("C"));
    oPagar->setChecked(tipo == QLatin1String("P"));
    search_.clear();
    oBtnSiguiente->setEnabled(false);
    SetFilter();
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
    if (!cTipo.isEmpty())
        SetFilter();
}

void TCartera::GetFocus()
{
    if (!cTipo.isEmpty())
        SetFilter();
}

void TCartera::BrowseClick(int column)
{
    if (column < 1 || column > int(std::size(kColumns)) || !kColumns[column - 1].clickable)
        return;
    const QString field = QString::fromLatin1(kColumns[column - 1].field);
    if (field == sortField_)
        return;
    oBtnSiguiente->setEnabled(false);
    search_.clear();
    for (int c = 1; c <= int(std::size(kColumns)); ++c)
        oLineas->column(c)->nSort = c == column ? bsASCENDING : bsNONE;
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
    if (!grid) {
        if (oLineas && !cTipo.isEmpty())
            oLineas->Delete();
        return {};
    }
    if (!oTable || oTable->Eof() || oTable->RecCount() == 0 || !oEmpresa->ACCEDER(QStringLiteral("Cartera")))
        return {};
    if (!MsgNoYes(QStringLiteral("¿Desea eliminar este registro?")))
        return {};
    const int recNo = oTable->RecNo();
    const bool deleted = deleteBillFromPortfolio(*oEmpresa, oTable->RowId());
    oTable->Refresh();
    oTable->GoTo(std::min(recNo, std::max(1, oTable->RecCount())));
    oLineas->Reload();
    return deleted ? Value(true) : Value();
}

void TCartera::Pagar()
{
    if (!oTable || oTable->Eof() || oTable->RecCount() == 0 || !oEmpresa->ACCEDER(QStringLiteral("Cartera")))
        return;
    const int recNo = oTable->RecNo();
    TPagarEfecto dialog(*this);
    dialog.exec();
    oTable->Refresh();
    oTable->GoTo(std::min(recNo, std::max(1, oTable->RecCount())));
    oLineas->Reload();
}

void TCartera::Listado()
{
    LSTCARTERA(this);
}

void TCartera::ToggleSearch()
{
    oBusqueda->setVisible(!oBusqueda->isVisible());
    if (oBusqueda->isVisible())
        oDesdeVto->setFocus();
}

void TCartera::UpdateTasks()
{
    const QList<TaskItem> own = {
        {QStringLiteral("Nuevo registro"), kPicNew, [this] { if (!cTipo.isEmpty()) oLineas->Append(); }},
        {QStringLiteral("Modificar el registro"), kPicEdit, [this] { if (!cTipo.isEmpty()) oLineas->Edit(); }},
        {QStringLiteral("Eliminar el registro"), kPicDelete, [this] { Borrar(); }},
        {QStringLiteral("Pagar / cobrar"), kPicEdit, [this] { Pagar(); }},
        {},
        {QStringLiteral("Búsqueda avanzada"), kPicSearch, [this] { ToggleSearch(); }},
        {},
        {QStringLiteral("Listado"), kPicListing, [this] { Listado(); }},
        {QStringLiteral("Cerrar"), kPicClose, [this] { Close(); }},
    };
    const QList<TaskItem> related = {
        featureTask(QStringLiteral("Diario"), kPicListing, QStringLiteral("DIARIO"), oEmpresa),
        featureTask(QStringLiteral("LibroIva"), kPicListing, QStringLiteral("LIBROIVA"), oEmpresa),
        featureTask(QStringLiteral("Extracto"), kPicStatements, QStringLiteral("EXTRACTOS"), oEmpresa),
        featureTask(QStringLiteral("Subcuentas"), kPicSubaccounts, QStringLiteral("SUBCUENTAS"), oEmpresa),
    };
    ShowTasks(own, related);
}

bool TCartera::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key != Qt::Key_Escape || modifiers != Qt::NoModifier)
        return false;
    Close();
    return true;
}

TCartera* CARTERA(TEMPRESA* company)
{
    registerCarteraForm();
    return openListWindow<TCartera>(company);
}

}  // namespace lodrix
