/*
 * Installs an information box as the feature map's notice for options nobody registered.
 */
#include "core/ui/featurenotice.h"

#include "core/features.h"
#include "platform/prompter.h"

namespace lodrix {

void installFeatureNotice()
{
    setFeatureNotice([](const QString& text) { MsgInfo(text); });
}

}  // namespace lodrix
