#include "imports/ui/importfeatures.h"

#include "core/features.h"
#include "imports/ui/timpdatos.h"

namespace lodrix {

void registerImportFeatures()
{
    registerFeature(QStringLiteral("IMPORTARDATOS"), [](TEMPRESA*) { IMPORTARDATOS(); });
}

}  // namespace lodrix
