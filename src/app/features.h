#pragma once
// The feature map: the name of each function or dialog the menu, toolbar and
// task panes call, and what it runs. Features of parts of the program not
// built yet say so instead.

#include <QString>
#include <functional>

namespace lodrix {

using Feature = std::function<void()>;

// Runs the named feature.
void runFeature(const QString& name);
// Whether a feature is available (false for the ones still to come).
bool hasFeature(const QString& name);
// Installs or replaces a feature (the main window adds its own).
void registerFeature(const QString& name, Feature feature);

}  // namespace lodrix
