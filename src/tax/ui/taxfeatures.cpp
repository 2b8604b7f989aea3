/*
 * Maps the feature names to the functions that open the 303, 340, 347 (LST3000) and SII web
 * dialogs; LST3000 ignores the company it is given and opens with its own default.
 */
#include "tax/ui/taxfeatures.h"

#include "core/features.h"
#include "tax/ui/lst3000.h"
#include "tax/ui/tmodelo303.h"
#include "tax/ui/tmodelo340.h"
#include "tax/ui/tsiiweb.h"

namespace lodrix {

void registerTaxFeatures()
{
    registerFeature(QStringLiteral("LST3000"), [](TEMPRESA*) { LST3000(); });
    registerFeature(QStringLiteral("MODELO303"), [](TEMPRESA* company) { MODELO303(company); });
    registerFeature(QStringLiteral("MODELO340"), [](TEMPRESA* company) { MODELO340(company); });
    registerFeature(QStringLiteral("SIIWEB"), [](TEMPRESA* company) { SIIWEB(company); });
}

}  // namespace lodrix
