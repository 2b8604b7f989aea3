#pragma once
// Making the chart's windows known: the record forms TFichaCuentas and
// TFichaSubcuentas by class name (list windows and the F3 lookups open
// them so).

namespace lodrix {

// Once; later calls do nothing.
void registerAccountForms();

}  // namespace lodrix
