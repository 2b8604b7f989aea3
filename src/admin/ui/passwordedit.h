#pragma once
// The edits of the login and user dialogs.

class QLineEdit;
class QWidget;

namespace lodrix {

// A masked edit in Courier New 9 whose text is all selected on entry.
QLineEdit* makePasswordEdit(QWidget* parent, int maxLength);
// Selects the whole text whenever the edit gets the focus.
void selectAllOnEntry(QLineEdit* edit);

}  // namespace lodrix
