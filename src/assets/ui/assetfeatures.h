#pragma once
// The asset register, the premises and their listings in the feature map,
// the record forms by name, and the asset form for the invoice form.

namespace lodrix {

void registerAssetFeatures();

}  // namespace lodrix
