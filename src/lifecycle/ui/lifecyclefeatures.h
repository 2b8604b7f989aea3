#pragma once
// The backup window in the feature map ("COPIASEG") and as the dialog the
// backup reminder opens; the year-end and the verification in the feature
// map; the new-company wizard as the company object's create method.

namespace lodrix {

void registerLifecycleFeatures();

}  // namespace lodrix
