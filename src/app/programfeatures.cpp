/*
 * Registers the program's named features, each with a handler that ignores the company argument.
 * Company commands, about, help and the calculator are registered here; the modules' own features
 * and the form printer, designer and canvas are registered through their install and register
 * calls. The calculator is whichever known desktop calculator is found first.
 */
#include "app/programfeatures.h"

#include "accounts/ui/accountfeatures.h"
#include "admin/ui/adminfeatures.h"
#include "app/acercade.h"
#include "app/principal.h"
#include "assets/ui/assetfeatures.h"
#include "core/empresas.h"
#include "core/features.h"
#include "core/ui/help.h"
#include "editor/ui/editorfeatures.h"
#include "help/ui/thelpviewer.h"
#include "imports/ui/importfeatures.h"
#include "journal/ui/journalfeatures.h"
#include "lifecycle/ui/lifecyclefeatures.h"
#include "platform/prompter.h"
#include "printforms/ui/formdesigner.h"
#include "printforms/ui/formprinter.h"
#include "printforms/ui/qvimpresoeditor.h"
#include "reports/ui/reportfeatures.h"
#include "tax/ui/taxfeatures.h"
#include "core/ui/companycommands.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace lodrix {

namespace {

// The desktop calculators looked for, in order.
const QStringList kCalculators = {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                  QStringLiteral("galculator"), QStringLiteral("mate-calc"), QStringLiteral("xcalc")};

void openCalculator()
{
    for (const QString& name : kCalculators) {
        const QString program = QStandardPaths::findExecutable(name);
        // A program that is found but fails to start falls through to the next name; the message
        // appears only when none starts.
        if (!program.isEmpty() && QProcess::startDetached(program, {}))
            return;
    }
    MsgInfo(QStringLiteral("No hay ninguna calculadora instalada en el escritorio."));
}

}  // namespace

const QStringList& featuresNotYetBuilt()
{
    // The list is built once and the same instance returned on every call; as written it is empty.
    static const QStringList names = {
    };
    return names;
}

void registerProgramFeatures()
{
    registerFeature(QStringLiteral("EMPABRIR"), [](TEMPRESA*) { openCompanyFromList(); });
    registerFeature(QStringLiteral("EMPCERRAR"), [](TEMPRESA*) { EMPCERRAR(); });
    registerFeature(QStringLiteral("EMPCREAR"), [](TEMPRESA*) { EMPCREAR(); });
    registerFeature(QStringLiteral("EMPBORRAR"), [](TEMPRESA*) { EMPBORRAR(); });
    // EMPCAMBIAR returns an outcome that is shown to the user; runAsking wraps the users and
    // compaction commands.
    registerFeature(QStringLiteral("EMPCAMBIAR"), [](TEMPRESA*) { showOutcome(EMPCAMBIAR()); });
    registerFeature(QStringLiteral("EMPCONFIG"), [](TEMPRESA*) { EMPCONFIG(); });
    registerFeature(QStringLiteral("EMPUSUARIOS"), [](TEMPRESA*) { runAsking(EMPUSUARIOS); });
    registerFeature(QStringLiteral("EMPCOMPACTAR"), [](TEMPRESA*) { runAsking(EMPCOMPACTAR); });
    registerFeature(QStringLiteral("ACERCADE"), [](TEMPRESA*) { ACERCADE(); });
    registerFeature(QStringLiteral("AYUDA"), [](TEMPRESA*) { openHelp(kHomeTopic); });
    // The help viewer is installed right after AYUDA is registered.
    installHelpViewer();
    registerFeature(QStringLiteral("CALCULADORA"), [](TEMPRESA*) { openCalculator(); });
    registerAccountFeatures();
    registerAdminFeatures();
    registerEditorFeatures();
    registerJournalFeatures();
    registerLifecycleFeatures();
    registerImportFeatures();
    registerReportFeatures();
    registerAssetFeatures();
    registerTaxFeatures();
    installFormPrinter();
    installFormDesigner();
    installDesignCanvas();
}

}  // namespace lodrix
