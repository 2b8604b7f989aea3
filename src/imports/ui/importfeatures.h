#pragma once
// The import window in the feature map: IMPORTARDATOS.

namespace lodrix {

void registerImportFeatures();

}  // namespace lodrix
