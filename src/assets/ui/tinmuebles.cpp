#include "assets/ui/tinmuebles.h"

#include "assets/premises.h"
#include "assets/ui/assetforms.h"
#include "core/features.h"
#include "core/pictures.h"
#include "grid/teditbrowse.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tnewfolder.h"

namespace lodrix {

namespace {

const QString kListing = QStringLiteral("LSTINMUEBLES");

ChartListKind premisesKind()
{
    ChartListKind kind{QStringLiteral("Inmuebles"), QStringLiteral("@K 9999"), 4, 48};
    kind.textLabel = QStringLiteral("Descripción empieza por");
    kind.toPicture = QStringLiteral("@K 999999");
    kind.toLength = 6;
    return kind;
}

}  // namespace

TInmuebles::TInmuebles(TNewFolder* folder, TEMPRESA* empresa)
    : TChartList(folder, empresa, QStringLiteral("TInmuebles"), premisesKind())
{
    cIcon = QStringLiteral("Inmuebles");
    aFields = {QStringLiteral("Codigo"), QStringLiteral("Descripcion"), QStringLiteral("RefCatastral")};
}

void TInmuebles::New()
{
    TChartList::New();
    folder()->setTabIcon(folder()->indexOf(this), sharedPicture(nImage));
}

void TInmuebles::addColumns()
{
    oLineas->AddCol(Value(aFields[0]), QStringLiteral("@K 9999"), QStringLiteral("Código"), 48);
    oLineas->AddCol(Value(aFields[1]), QStringLiteral("@K"), QStringLiteral("Descripción"), 350);
    oLineas->AddCol(Value(aFields[2]), QStringLiteral("@K"), QStringLiteral("Ref. catastral"), 250);
}

QString TInmuebles::searchCode(const QString& typed) const
{
    return premisesCode(typed);
}

void TInmuebles::UpdateTasks()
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

void TInmuebles::Listado()
{
    runFeature(kListing, oEmpresa);
}

TInmuebles* INMUEBLES(TEMPRESA* company)
{
    registerAssetForms();
    return openListWindow<TInmuebles>(company);
}

}  // namespace lodrix
