#pragma once
// The backup window in the feature map ("COPIASEG") and as the dialog the
// backup reminder opens.

namespace lodrix {

void registerLifecycleFeatures();

}  // namespace lodrix
