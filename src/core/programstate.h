#pragma once
// Program-wide state every window may read.

#include <QString>

class QWidget;

namespace lodrix {

// The main window (none until it is built).
QWidget*& OPRINCIPAL();
// The about window while it is shown as splash or about box.
QWidget*& OACERCADE();
// Debug mode (LODRIX_DEBUG set at start-up): template companies writable,
// audit arguments to the debug output, the main window on the second
// monitor, the preview's save-page button.
bool& debugMode();

// The four-character program version written to Config.Version.
QString programVersion();

}  // namespace lodrix
