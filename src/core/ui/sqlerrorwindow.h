#pragma once
// The "Error SQL" window: the message of a database error in a read-only
// text box, closed with "Aceptar".

#include "core/ui/tform.h"

class QPlainTextEdit;

namespace lodrix {

class SqlErrorWindow : public TForm {
public:
    explicit SqlErrorWindow(const QString& message);

    QPlainTextEdit* oMemo() const { return memo_; }

private:
    QPlainTextEdit* memo_;
};

// Shows the window modally.
void showSqlErrorWindow(const QString& message);

}  // namespace lodrix
