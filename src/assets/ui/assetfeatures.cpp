/*
 * Wires the asset windows into the program. The record forms are registered, the invoice form's
 * asset opener is set to editAssetOfSubaccount, and four feature names are mapped to the functions
 * that open the asset register, the premises and their two listings.
 */
#include "assets/ui/assetfeatures.h"

#include "assets/ui/assetforms.h"
#include "assets/ui/lstinmovilizado.h"
#include "assets/ui/tinmovilizado.h"
#include "assets/ui/tinmuebles.h"
#include "core/features.h"
#include "journal/ui/assetformopener.h"

namespace lodrix {

void registerAssetFeatures()
{
    registerAssetForms();
    setAssetFormOpener(editAssetOfSubaccount);
    registerFeature(QStringLiteral("INMOVILIZADO"), [](TEMPRESA* company) { INMOVILIZADO(company); });
    registerFeature(QStringLiteral("LSTINMOVILIZADO"), [](TEMPRESA* company) { LSTINMOVILIZADO(company); });
    registerFeature(QStringLiteral("INMUEBLES"), [](TEMPRESA* company) { INMUEBLES(company); });
    registerFeature(QStringLiteral("LSTINMUEBLES"), [](TEMPRESA* company) { LSTINMUEBLES(company); });
}

}  // namespace lodrix
