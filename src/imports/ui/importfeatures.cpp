/*
 * Registers the three import features by name, each ignoring its company argument. IMPORTARDATOS
 * applies its own access check, and the other two open their window modally over the main window.
 */
#include "imports/ui/importfeatures.h"

#include "core/features.h"
#include "core/ui/programwindows.h"
#include "imports/ui/timpdatos.h"
#include "imports/ui/timportar.h"
#include "imports/ui/timportarquembra.h"

namespace lodrix {

void registerImportFeatures()
{
    registerFeature(QStringLiteral("IMPORTARDATOS"), [](TEMPRESA*) { IMPORTARDATOS(); });
    registerFeature(QStringLiteral("TImportar"), [](TEMPRESA*) {
        TImportar window(OPRINCIPAL());
        window.exec();
    });
    registerFeature(QStringLiteral("TImportarQuembra"), [](TEMPRESA*) {
        TImportarQuembra window(OPRINCIPAL());
        window.exec();
    });
}

}  // namespace lodrix
