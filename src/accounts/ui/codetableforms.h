#pragma once
// Making the code-table windows known: their record forms by class name.

namespace lodrix {

// Registers TFichaEstados and TFichaConceptos (once; later calls do nothing).
void registerCodeTableForms();

}  // namespace lodrix
