#pragma once
// The import windows in the feature map: IMPORTARDATOS and the imports of
// other products' companies.

namespace lodrix {

void registerImportFeatures();

}  // namespace lodrix
