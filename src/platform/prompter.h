#pragma once
// Every message box and question of the program goes through the prompter,
// so tests answer questions without a display.

#include <QString>
#include <QStringList>

namespace lodrix {

enum class MsgKind { Info, Alert, Stop, Question };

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

// The prompter in use: message boxes unless a test installed its own.
Prompter& prompter();
// Installs a prompter (not owned); nullptr restores the message boxes.
void setPrompter(Prompter* p);

// The program's message functions; the title defaults to the program's name.
void MsgInfo(const QString& text, const QString& title = {});
void MsgAlert(const QString& text, const QString& title = {});
void MsgStop(const QString& text, const QString& title = {});
bool MsgYesNo(const QString& text, const QString& title = {});   // "Sí" has the focus
bool MsgNoYes(const QString& text, const QString& title = {});   // "No" has the focus

}  // namespace lodrix
