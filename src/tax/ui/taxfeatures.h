#pragma once
// The tax returns' dialogs in the feature map: LST3000, MODELO303, MODELO340.

namespace lodrix {

void registerTaxFeatures();

}  // namespace lodrix
