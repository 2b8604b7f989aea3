/*
 * Lists fixed assets by asset account, with acquisition date and accumulated and pending
 * depreciation, as a TRegisterList. The kind gives the table, the code picture and the filter
 * labels; addColumns builds one grid column per entry of aFields, in the same order. New points
 * the grid's delete at Borrar, which checks access, asks, and removes the asset through
 * deleteAsset.
 */
#include "assets/ui/tinmovilizado.h"

#include "assets/assetstore.h"
#include "assets/ui/assetforms.h"
#include "core/empresa.h"
#include "grid/teditbrowse.h"
#include "listwindow/mainfolder.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"

namespace lodrix {

namespace {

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
    : TRegisterList(folder, empresa, QStringLiteral("TInmovilizado"), assetsKind(), QStringLiteral("LSTINMOVILIZADO"),
                    nImage)
{
    // The key column deleteAsset gets to find the current asset.
    cKeyFields = QStringLiteral("CtaInmovilizado");
    aFields = {QStringLiteral("CtaInmovilizado"), QStringLiteral("Descripcion"), QStringLiteral("FechaAdquisicion"),
               QStringLiteral("Acumulado"), QStringLiteral("Pendiente")};
}

void TInmovilizado::New()
{
    TRegisterList::New();
    // Set only after the base New, which the grid must exist for.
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

Value TInmovilizado::Borrar(XEditBrowse* grid)
{
    // Without a grid (the task pane) the grid's delete decides, which keeps
    // the read-only rule.
    if (!grid) {
        if (oLineas)
            oLineas->Delete();
        return {};
    }
    // Nothing happens with no table, past the end, an empty table, or without the right to the
    // kind's table.
    if (!oTable || oTable->Eof() || oTable->RecCount() == 0 || !oEmpresa->ACCEDER(kind().table))
        return {};
    if (!MsgNoYes(QStringLiteral("¿Desea eliminar este registro?")))
        return {};
    // Gives true only when deleteAsset succeeds; a refusal or failure both give a nil value.
    return deleteAsset(*oEmpresa, *oTable, cKeyFields) ? Value(true) : Value();
}

TInmovilizado* INMOVILIZADO(TEMPRESA* company)
{
    // The asset forms are registered before the window opens.
    registerAssetForms();
    return openListWindow<TInmovilizado>(company);
}

}  // namespace lodrix
