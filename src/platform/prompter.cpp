/*
 * Routes every message box and question to one Prompter: the installed one, else the standard one,
 * else a logging prompter that never waits. Each lookup first checks a counter kept by
 * OpenWriteTransaction objects, and reports a prompt made while that counter is nonzero.
 * showOutcome and runAsking turn engine outcomes into messages and questions.
 */
#include "platform/prompter.h"

#include <QDebug>

namespace lodrix {

namespace {

// Without windows (an engine run by a tool or a test) a message goes to the
// log and a question takes its default answer, so nothing waits for a screen.
class LogPrompter : public Prompter {
public:
    void message(MsgKind, const QString& text, const QString& title) override
    {
        qWarning().noquote() << title << text;
    }
    bool ask(const QString& text, const QString& title, bool defaultYes) override
    {
        qWarning().noquote() << title << text << (defaultYes ? "-> Sí" : "-> No");
        return defaultYes;
    }
    // The button captions are not logged; the text is logged as a message and the default index is
    // returned as if chosen.
    int choose(MsgKind kind, const QString& text, const QString& title, const QStringList&,
               int defaultButton) override
    {
        message(kind, text, title);
        return defaultButton;
    }
};

Prompter*& installed()
{
    static Prompter* p = nullptr;
    return p;
}

Prompter*& standard()
{
    static Prompter* p = nullptr;
    return p;
}

// Counts open write transactions; nested ones each add one, so any nonzero value means at least
// one is still open.
int& openWriteTransactions()
{
    static int open = 0;
    return open;
}

PromptInTransactionHandler& promptInTransactionHandler()
{
    static PromptInTransactionHandler handler;
    return handler;
}

// This only reports: once the handler returns, the prompt still goes ahead.
void checkNoWriteTransaction()
{
    if (openWriteTransactions() == 0)
        return;
    if (promptInTransactionHandler())
        promptInTransactionHandler()();
    else
        qWarning("A question was asked while a write transaction held the company file");
}

}  // namespace

OpenWriteTransaction::OpenWriteTransaction()
{
    ++openWriteTransactions();
}

OpenWriteTransaction::~OpenWriteTransaction()
{
    --openWriteTransactions();
}

void setPromptInTransactionHandler(PromptInTransactionHandler handler)
{
    promptInTransactionHandler() = std::move(handler);
}

Prompter& prompter()
{
    static LogPrompter log;
    // The check runs before the prompter is chosen, so a test's installed prompter triggers it
    // just as the windows do.
    checkNoWriteTransaction();
    if (installed())
        return *installed();
    return standard() ? *standard() : log;
}

void setPrompter(Prompter* p)
{
    installed() = p;
}

void setStandardPrompter(Prompter* p)
{
    standard() = p;
}

void MsgInfo(const QString& text, const QString& title) { prompter().message(MsgKind::Info, text, title); }
void MsgAlert(const QString& text, const QString& title) { prompter().message(MsgKind::Alert, text, title); }
void MsgStop(const QString& text, const QString& title) { prompter().message(MsgKind::Stop, text, title); }
bool MsgYesNo(const QString& text, const QString& title) { return prompter().ask(text, title, true); }
bool MsgNoYes(const QString& text, const QString& title) { return prompter().ask(text, title, false); }

bool showOutcome(const Outcome& outcome)
{
    if (outcome.asks())
        return prompter().ask(outcome.text(), {}, outcome.defaultYes());
    // An outcome that does not ask and has empty text shows nothing, and only reports whether it
    // is done.
    if (!outcome.text().isEmpty())
        prompter().message(outcome.box(), outcome.text(), {});
    return outcome.isDone();
}

Outcome runAsking(const std::function<Outcome(const Answers&)>& call)
{
    Answers answers;
    // Each pass calls the engine with every answer so far. A question under key A is asked, its
    // answer is stored under A, and the engine is called again, until an outcome no longer asks.
    for (;;) {
        Outcome outcome = call(answers);
        if (!outcome.asks()) {
            showOutcome(outcome);
            return outcome;
        }
        answers.give(outcome.key(), showOutcome(outcome));
    }
}

}  // namespace lodrix
