#include "lifecycle/ui/lifecyclefeatures.h"

#include "core/backupreminder.h"
#include "core/features.h"
#include "lifecycle/ui/tcopias.h"

namespace lodrix {

void registerLifecycleFeatures()
{
    installBackupDialog();
    registerFeature(QStringLiteral("COPIASEG"), [](TEMPRESA*) { COPIASEG(); });
}

}  // namespace lodrix
