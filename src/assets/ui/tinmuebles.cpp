/*
 * Lists premises by code, description and cadastral reference as a TRegisterList, with a
 * four-digit code and a filter by the start of the description. searchCode sends a typed code
 * through premisesCode, the same function the premises form applies to the codes it stores, so a
 * search compares like with like.
 */
#include "assets/ui/tinmuebles.h"

#include "assets/premises.h"
#include "assets/ui/assetforms.h"
#include "grid/teditbrowse.h"
#include "listwindow/mainfolder.h"

namespace lodrix {

namespace {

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
    : TRegisterList(folder, empresa, QStringLiteral("TInmuebles"), premisesKind(), QStringLiteral("LSTINMUEBLES"), nImage)
{
    aFields = {QStringLiteral("Codigo"), QStringLiteral("Descripcion"), QStringLiteral("RefCatastral")};
}

void TInmuebles::addColumns()
{
    // The code column uses the same four-digit picture as the kind.
    oLineas->AddCol(Value(aFields[0]), QStringLiteral("@K 9999"), QStringLiteral("Código"), 48);
    oLineas->AddCol(Value(aFields[1]), QStringLiteral("@K"), QStringLiteral("Descripción"), 350);
    oLineas->AddCol(Value(aFields[2]), QStringLiteral("@K"), QStringLiteral("Ref. catastral"), 250);
}

QString TInmuebles::searchCode(const QString& typed) const
{
    // Example: whatever premisesCode makes of "7" is what the search looks for.
    return premisesCode(typed);
}

TInmuebles* INMUEBLES(TEMPRESA* company)
{
    // The asset forms are registered before the window opens.
    registerAssetForms();
    return openListWindow<TInmuebles>(company);
}

}  // namespace lodrix
