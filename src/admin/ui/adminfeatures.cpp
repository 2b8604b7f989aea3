#include "admin/ui/adminfeatures.h"

#include "admin/ui/tconfiglocal.h"
#include "admin/ui/tregistrodatos.h"
#include "admin/ui/updateindicators.h"
#include "core/features.h"

namespace lodrix {

void registerAdminFeatures()
{
    registerFeature(QStringLiteral("CONFIGLOCAL"), [](TEMPRESA*) { CONFIGLOCAL(); });
    registerFeature(QStringLiteral("REGISTRODATOS"), [](TEMPRESA*) { REGISTRODATOS(); });
    // The menu's and the settings dialog's check is always forced; the
    // automatic one is runAutomaticUpdateCheck.
    registerFeature(QStringLiteral("ACTUALIZAR"), [](TEMPRESA*) { runForcedUpdateCheck(); });
}

}  // namespace lodrix
