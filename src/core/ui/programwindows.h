#pragma once
// The program-wide windows every dialog may need: the main window, parent of
// most dialogs, and the about window while it is up. Only the windows know
// them; the engines never see a widget.

class QWidget;

namespace lodrix {

// The main window (none until it is built).
QWidget*& OPRINCIPAL();
// The about window while it is shown as splash or about box.
QWidget*& OACERCADE();

}  // namespace lodrix
