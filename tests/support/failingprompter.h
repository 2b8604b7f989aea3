#pragma once
// A prompter that fails the test on any message or question: for runs that
// must never wait for the user. Installed for its lifetime.

#include "platform/prompter.h"

#include <gtest/gtest.h>

namespace lodrix::test {

class FailingPrompter : public Prompter {
public:
    FailingPrompter() { setPrompter(this); }
    ~FailingPrompter() override { setPrompter(nullptr); }

    void message(MsgKind, const QString& text, const QString&) override
    {
        ADD_FAILURE() << "message: " << text.toStdString();
    }
    bool ask(const QString& text, const QString&, bool) override
    {
        ADD_FAILURE() << "question: " << text.toStdString();
        return false;
    }
    int choose(MsgKind, const QString& text, const QString&, const QStringList&, int) override
    {
        ADD_FAILURE() << "choice: " << text.toStdString();
        return -1;
    }
};

}  // namespace lodrix::test
