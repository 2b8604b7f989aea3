/*
 * Connects the lifecycle windows to the core: the backup dialog, the create-company wizard, the
 * four named entries of the feature map, and the check that runs after a recovery. Only the
 * verification entry uses the company pointer the feature map passes in.
 */
#include "lifecycle/ui/lifecyclefeatures.h"

#include "core/backupreminder.h"
#include "core/companyui.h"
#include "core/empresas.h"
#include "core/features.h"
#include "lifecycle/ui/tcierre.h"
#include "lifecycle/ui/tcopias.h"
#include "lifecycle/ui/tcrearempresa.h"
#include "lifecycle/ui/timportarempresa.h"
#include "lifecycle/ui/tverificar.h"
#include "platform/prompter.h"

namespace lodrix {

void registerLifecycleFeatures()
{
    installBackupDialog();
    setCreateCompanyWizard(crearEmpresa);
    registerFeature(QStringLiteral("COPIASEG"), [](TEMPRESA*) { showOutcome(COPIASEG()); });
    registerFeature(QStringLiteral("TCierre"), [](TEMPRESA*) { showYearEndClosing(); });
    registerFeature(QStringLiteral("IMPORTAREMPRESA"), [](TEMPRESA*) { IMPORTAREMPRESA(); });
    registerFeature(QStringLiteral("TVerificar"), [](TEMPRESA* company) { showVerification(company); });
    setAfterRecovery(verifyAfterRecovery);
}

}  // namespace lodrix
