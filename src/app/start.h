#pragma once
// The program's start-up: runtime defaults, program-wide variables,
// workstation settings, the main window with its splash, and the companies
// named on the command line.

#include <QStringList>

namespace lodrix {

// Settings that must be known before the application object exists.
void prepareApplication();
void START(const QStringList& arguments);
// Qt's own texts (standard buttons, file dialogs) in Spanish, as the
// platform's built-in dialogs follow the system's language there; false
// when the translations are not installed.
bool installQtTranslations();
// The display scale and application font of the workstation settings.
void applyWorkstationSettings();
// The main function: START, then the event loop until the main window closes.
int MAIN(int argc, char* argv[]);

}  // namespace lodrix
