#pragma once
// Program-wide state every part may read (the windows' own is in
// core/ui/programwindows.h).

#include <QString>

namespace lodrix {

// Debug mode (LODRIX_DEBUG set at start-up): template companies writable,
// audit arguments to the debug output, the main window on the second
// monitor, the preview's save-page button.
bool& debugMode();

// The four-character program version written to Config.Version.
QString programVersion();

}  // namespace lodrix
