#pragma once
// Windows the program opens beside the one in use (the help, previews) must
// come to the front and take input even while a modal dialog is open: a
// modal dialog blocks every window but its own, so such a window is owned by
// the dialog while it is open and passes to the dialog's owner when it goes.
// Owned by a dialog it is the dialog's transient window: the window manager
// keeps it above the dialog and brings both to the front together.

class QWidget;

namespace lodrix {

// The window that takes input now: the modal dialog open, else the active
// window.
QWidget* currentOwner();

// Shows a top-level window in front, owned by the dialog in use (the modal
// one open, else the active window when it is a dialog), and activates it;
// the window is kept within its screen (keepOnScreen).
void showInFront(QWidget* window);

// Keeps a window the program sizes itself within the working area of its
// screen: no larger than it, and, when it has a place already, moved in so
// that no edge sticks out. Until the window manager has framed the window,
// room is kept for a title bar.
void keepOnScreen(QWidget* window);

}  // namespace lodrix
