#pragma once
// The program's start-up: runtime defaults, program-wide variables,
// workstation settings, the main window with its splash, and the companies
// named on the command line.

#include <QStringList>

namespace lodrix {

// Settings that must be known before the application object exists.
void prepareApplication();
void START(const QStringList& arguments);
// The display scale and application font of the workstation settings.
void applyWorkstationSettings();
// The main function: START, then the event loop until the main window closes.
int MAIN(int argc, char* argv[]);

}  // namespace lodrix
