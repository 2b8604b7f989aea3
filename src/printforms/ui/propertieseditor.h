#pragma once
// The property sheet of a form, page, band or item, reached through one seam:
// the canvas opens it on a double click and the designer installs the sheet,
// so either is built and tested without the other.

#include <functional>

class QWidget;

namespace lodrix {

class TComponent;

// True when the user accepted the sheet (the object may have changed).
using PropertiesEditor = std::function<bool(TComponent& object, QWidget* parent)>;
// Answers false (nothing edited) until the sheet installs itself.
PropertiesEditor& propertiesEditor();

}  // namespace lodrix
