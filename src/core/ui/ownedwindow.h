#pragma once
// Windows the program opens beside the one in use (the help, previews) must
// come to the front and take input even while a modal dialog is open: a
// modal dialog blocks every window but its own, so such a window is owned by
// the dialog while it is open and passes to the dialog's owner when it goes.

class QWidget;

namespace lodrix {

// The window that takes input now: the modal dialog open, else the active
// window.
QWidget* currentOwner();

// Shows a top-level window in front, owned by the modal dialog that is open
// (if any), and activates it.
void showInFront(QWidget* window);

}  // namespace lodrix
