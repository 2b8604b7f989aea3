/*
 * Provides the list window shared by the asset register and the premises register, built on
 * TChartList. It puts its own picture on its folder tab. It offers tasks for records, advanced
 * search, the listing and closing, plus a related task that opens the subaccounts. Both the
 * listing task and Listado run the single feature name given at construction.
 */
#include "assets/ui/registerlist.h"

#include "core/features.h"
#include "core/pictures.h"
#include "grid/teditbrowse.h"
#include "listwindow/tnewfolder.h"

namespace lodrix {

TRegisterList::TRegisterList(TNewFolder* folder, TEMPRESA* empresa, const QString& className,
                             const ChartListKind& kind, const QString& listingFeature, int image)
    : TChartList(folder, empresa, className, kind), listingFeature_(listingFeature), image_(image)
{
    // The window's icon name is the table name of its kind.
    cIcon = kind.table;
}

void TRegisterList::New()
{
    // The picture is set after the base New, finding this window's tab by its index in the folder.
    TChartList::New();
    folder()->setTabIcon(folder()->indexOf(this), sharedPicture(image_));
}

void TRegisterList::UpdateTasks()
{
    const QList<TaskItem> own = {
        {QStringLiteral("Nuevo registro"), kPicNew, [this] { oLineas->Append(); }},
        {QStringLiteral("Modificar el registro"), kPicEdit, [this] { oLineas->Edit(); }},
        {QStringLiteral("Eliminar el registro"), kPicDelete, [this] { Borrar(); }},
        {},
        {QStringLiteral("Búsqueda avanzada"), kPicSearch, [this] { ToggleSearch(); }},
        {},
        featureTask(QStringLiteral("Listado"), kPicListing, listingFeature_, oEmpresa),
        {QStringLiteral("Cerrar"), kPicClose, [this] { Close(); }},
    };
    const QList<TaskItem> related = {
        featureTask(QStringLiteral("Subcuentas"), kPicSubaccounts, QStringLiteral("SUBCUENTAS"), oEmpresa),
    };
    // The register's own tasks come first, then the related feature.
    ShowTasks(own, related);
}

void TRegisterList::Listado()
{
    // Uses the same feature as the listing task, so both paths open the same listing.
    runFeature(listingFeature_, oEmpresa);
}

}  // namespace lodrix
