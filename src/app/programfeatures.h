#pragma once
// Registers the features of the program's shell and of every part built:
// what the menu, toolbar and task panes open by name.

#include <QStringList>

namespace lodrix {

void registerProgramFeatures();

// The names the menu, toolbar and task panes open whose parts are not
// built yet: they say so when chosen. Any other name must be registered.
const QStringList& featuresNotYetBuilt();

}  // namespace lodrix
