#pragma once
// A prompter for tests: records every message and question and answers from
// a queue (questions answer "yes" and choices the default when it is empty).
// Installed for its lifetime.

#include "platform/prompter.h"

#include <QQueue>
#include <QStringList>

namespace lodrix::test {

class RecordingPrompter : public Prompter {
public:
    RecordingPrompter() { setPrompter(this); }
    ~RecordingPrompter() override { setPrompter(nullptr); }

    void message(MsgKind, const QString& text, const QString&) override { messages << text; }
    bool ask(const QString& text, const QString&, bool) override
    {
        questions << text;
        return answers.isEmpty() ? true : answers.dequeue() == 0;
    }
    int choose(MsgKind, const QString& text, const QString&, const QStringList&, int defaultButton) override
    {
        questions << text;
        return answers.isEmpty() ? defaultButton : answers.dequeue();
    }

    QStringList messages;   // texts shown
    QStringList questions;  // texts asked
    QQueue<int> answers;    // 0 = yes / first button, 1 = no / second, ...
};

}  // namespace lodrix::test
