/*
 * Keeps one process-wide asset form opener, empty until setAssetFormOpener installs one;
 * openAssetForm calls it, or, while none is installed, shows kNotAvailableYet and answers false.
 */
#include "journal/ui/assetformopener.h"

#include "core/features.h"
#include "platform/prompter.h"

namespace lodrix {

namespace {
AssetFormOpener& installedOpener()
{
    static AssetFormOpener opener;
    return opener;
}
}  // namespace

void setAssetFormOpener(AssetFormOpener opener)
{
    installedOpener() = std::move(opener);
}

bool openAssetForm(TEMPRESA& company, const QString& assetSubaccount, QWidget* parent)
{
    if (!installedOpener()) {
        MsgInfo(kNotAvailableYet);
        return false;
    }
    return installedOpener()(company, assetSubaccount, parent);
}

}  // namespace lodrix
