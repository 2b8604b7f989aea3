#pragma once
// The master-file windows and listings in the feature map: CUENTAS,
// SUBCUENTAS, CONCEPTOS, ESTADOS and their listings.

namespace lodrix {

// Registers them with their record forms.
void registerAccountFeatures();

}  // namespace lodrix
