#pragma once
// Every message box and question of the program goes through the prompter,
// so tests answer questions without a display.

#include "platform/outcome.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace lodrix {

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows a message with an OK button.
    virtual void message(MsgKind kind, const QString& text, const QString& title) = 0;
    // Asks a yes/no question; defaultYes says which button has the focus.
    virtual bool ask(const QString& text, const QString& title, bool defaultYes) = 0;
    // Offers buttons (captions with "&" accelerators); returns the index
    // chosen, or -1 when the box is closed without choosing.
    virtual int choose(MsgKind kind, const QString& text, const QString& title, const QStringList& buttons,
                       int defaultButton) = 0;
};

// The prompter in use: the one a test installed, else the standard one (the
// message boxes, once the program's windows installed them), else the log.
Prompter& prompter();
// Installs a prompter (not owned); nullptr restores the standard one.
void setPrompter(Prompter* p);
// The prompter used when none is installed (not owned).
void setStandardPrompter(Prompter* p);

// A question waits for the user, and a write transaction must never wait
// with it: the company file would stay locked for every other workstation.
// Write transactions mark themselves open for their lifetime; a prompt while
// one is open is a programming error, passed to the handler (tests fail on
// it; the program logs it).
class OpenWriteTransaction {
public:
    OpenWriteTransaction();
    ~OpenWriteTransaction();
    OpenWriteTransaction(const OpenWriteTransaction&) = delete;
    OpenWriteTransaction& operator=(const OpenWriteTransaction&) = delete;
};
using PromptInTransactionHandler = std::function<void()>;
// An empty handler restores the log.
void setPromptInTransactionHandler(PromptInTransactionHandler handler);

// The program's message functions; the title defaults to the program's name.
void MsgInfo(const QString& text, const QString& title = {});
void MsgAlert(const QString& text, const QString& title = {});
void MsgStop(const QString& text, const QString& title = {});
bool MsgYesNo(const QString& text, const QString& title = {});   // "Sí" has the focus
bool MsgNoYes(const QString& text, const QString& title = {});   // "No" has the focus

// The windows' side of an engine's outcome (platform/outcome.h); engines
// return outcomes and never call these.
// Shows a done note or a refusal (nothing when its text is empty), or asks a
// question and returns the answer; else returns whether the outcome is done.
bool showOutcome(const Outcome& outcome);
// Calls the engine, asking each question it returns and calling again with
// every answer given so far, until it is done or refused; shows the final
// text and returns the final outcome.
Outcome runAsking(const std::function<Outcome(const Answers&)>& call);

}  // namespace lodrix
