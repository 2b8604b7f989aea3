#include "assets/ui/tinmovilizado.h"

#include "assets/assetstore.h"
#include "assets/ui/assetforms.h"
#include "core/empresa.h"
#include "core/features.h"
#include "core/pictures.h"
#include "grid/teditbrowse.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tnewfolder.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"

namespace lodrix {

namespace {

const QString kListing = QStringLiteral("LSTINMOVILIZADO");
const QString kAmount = QStringLiteral("@EZ 999,999,999.99");

ChartListKind assetsKind()
{
    ChartListKind kind{QStringLiteral("Inmovilizado"), QStringLiteral("@K ##########"), 10, 84};
    kind.fromLabel = QStringLiteral("Cuenta mayor o igual que");
    kind.textLabel = QStringLiteral("Descripción empieza por");
    kind.toPicture = QStringLiteral("@K 999999");
    kind.toLength = 6;
    return kind;
}

}  // namespace

TInmovilizado::TInmovilizado(TNewFolder* folder, TEMPRESA* empresa)
    : TChartList(folder, empresa, QStringLiteral("TInmovilizado"), assetsKind())
{
    cIcon = QStringLiteral("Inmovilizado");
    cKeyFields = QStringLiteral("CtaInmovilizado");
    aFields = {QStringLiteral("CtaInmovilizado"), QStringLiteral("Descripcion"), QStringLiteral("FechaAdquisicion"),
               QStringLiteral("Acumulado"), QStringLiteral("Pendiente")};
}

void TInmovilizado::New()
{
    TChartList::New();
    folder()->setTabIcon(folder()->indexOf(this), sharedPicture(nImage));
    oLineas->OnDelete = [this](XEditBrowse& grid) { return Borrar(&grid); };
}

void TInmovilizado::addColumns()
{
    oLineas->AddCol(Value(aFields[0]), QStringLiteral("@K ##########"), QStringLiteral("Cuenta"), kind().codeWidth);
    oLineas->AddCol(Value(aFields[1]), QStringLiteral("@K"), QStringLiteral("Descripción"), 400);
    oLineas->AddCol(Value(aFields[2]), {}, QStringLiteral("F.Adquisic."), 68)->nAlignment = taCENTER;
    oLineas->AddCol(Value(aFields[3]), kAmount, QStringLiteral("Amort.acum."), 70)->nAlignment = taRIGHT;
    oLineas->AddCol(Value(aFields[4]), kAmount, QStringLiteral("Pend.amort."), 70)->nAlignment = taRIGHT;
}

void TInmovilizado::UpdateTasks()
{
    const QList<TaskItem> own = {
        {QStringLiteral("Nuevo registro"), kPicNew, [this] { oLineas->Append(); }},
        {QStringLiteral("Modificar el registro"), kPicEdit, [this] { oLineas->Edit(); }},
        {QStringLiteral("Eliminar el registro"), kPicDelete, [this] { Borrar(); }},
        {},
        {QStringLiteral("Búsqueda avanzada"), kPicSearch, [this] { ToggleSearch(); }},
        {},
        featureTask(QStringLiteral("Listado"), kPicListing, kListing, oEmpresa),
        {QStringLiteral("Cerrar"), kPicClose, [this] { Close(); }},
    };
    const QList<TaskItem> related = {
        featureTask(QStringLiteral("Subcuentas"), kPicSubaccounts, QStringLiteral("SUBCUENTAS"), oEmpresa),
    };
    ShowTasks(own, related);
}

void TInmovilizado::Listado()
{
    runFeature(kListing, oEmpresa);
}

Value TInmovilizado::Borrar(XEditBrowse* grid)
{
    // Without a grid (the task pane) the grid's delete decides, which keeps
    // the read-only rule.
    if (!grid) {
        if (oLineas)
            oLineas->Delete();
        return {};
    }
    if (!oTable || oTable->Eof() || oTable->RecCount() == 0 || !oEmpresa->ACCEDER(kind().table))
        return {};
    if (!MsgNoYes(QStringLiteral("¿Desea eliminar este registro?")))
        return {};
    return deleteAsset(*oEmpresa, *oTable, cKeyFields) ? Value(true) : Value();
}

TInmovilizado* INMOVILIZADO(TEMPRESA* company)
{
    registerAssetForms();
    return openListWindow<TInmovilizado>(company);
}

}  // namespace lodrix
