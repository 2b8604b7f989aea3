#include "admin/ui/adminfeatures.h"

#include "admin/ui/tconfiglocal.h"
#include "admin/ui/tregistrodatos.h"
#include "core/features.h"

namespace lodrix {

void registerAdminFeatures()
{
    registerFeature(QStringLiteral("CONFIGLOCAL"), [](TEMPRESA*) { CONFIGLOCAL(); });
    registerFeature(QStringLiteral("REGISTRODATOS"), [](TEMPRESA*) { REGISTRODATOS(); });
}

}  // namespace lodrix
