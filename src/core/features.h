#pragma once
// The feature map: every window, listing and process the menu, the toolbar,
// the task panes and the windows themselves open by name ("CUENTAS",
// "LSTESTADOS", "EMPABRIR"...). Each part of the program registers its own
// at start-up; a name nobody registered says the option is not available yet.

#include "core/notavailable.h"
#include "core/taskpanel.h"

#include <QString>
#include <functional>

namespace lodrix {

class TEMPRESA;

// The company a feature works on; none means the active company.
using Feature = std::function<void(TEMPRESA* company)>;

// Shows what an option nobody registered says (the windows install it);
// with none, running such an option does nothing.
using FeatureNotice = std::function<void(const QString& text)>;
void setFeatureNotice(FeatureNotice notice);

void registerFeature(const QString& name, Feature feature);
bool hasFeature(const QString& name);
void runFeature(const QString& name, TEMPRESA* company = nullptr);

// A task-pane entry that opens the feature on that company.
TaskItem featureTask(const QString& caption, int picture, const QString& name, TEMPRESA* company);

// The property of a menu or toolbar action that names the feature it opens.
inline constexpr const char* kFeatureProperty = "lodrixFeature";

}  // namespace lodrix
