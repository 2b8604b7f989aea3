#pragma once
// Registers the features of the program's shell and of every part built:
// what the menu, toolbar and task panes open by name.

namespace lodrix {

void registerProgramFeatures();

}  // namespace lodrix
