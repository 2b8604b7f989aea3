#include "tax/ui/taxfeatures.h"

#include "core/features.h"
#include "tax/ui/lst3000.h"

namespace lodrix {

void registerTaxFeatures()
{
    registerFeature(QStringLiteral("LST3000"), [](TEMPRESA*) { LST3000(); });
}

}  // namespace lodrix
