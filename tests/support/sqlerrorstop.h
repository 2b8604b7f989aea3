#pragma once
// For tests that look at the text of a caught database error: shows it as a
// stop message (its description, then the statement) for the object's
// lifetime, where the program shows its "Error SQL" window.

#include "core/sqlerrorhook.h"
#include "platform/error.h"
#include "platform/prompter.h"

namespace lodrix::test {

class SqlErrorAsStopMessage {
public:
    SqlErrorAsStopMessage() { setSqlErrorWindow(&show); }
    ~SqlErrorAsStopMessage() { setSqlErrorWindow({}); }
    SqlErrorAsStopMessage(const SqlErrorAsStopMessage&) = delete;
    SqlErrorAsStopMessage& operator=(const SqlErrorAsStopMessage&) = delete;

private:
    static void show()
    {
        const auto& error = OSQLERROR();
        if (!error)
            return;
        QString text = error->description();
        if (!error->statement().isEmpty())
            text += QStringLiteral("\r\n\r\n") + error->statement();
        MsgStop(text);
    }
};

}  // namespace lodrix::test
