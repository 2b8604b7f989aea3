/*
 * Answers the program's Prompter with modal QMessageBox dialogs. message and ask both go through
 * choose, which builds a box with one accept-role button per caption and returns the index of the
 * caption clicked. messageBoxPrompter hands out one shared instance that lives for the whole run.
 */
#include "platform/ui/messageboxprompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace lodrix {

namespace {

QMessageBox::Icon iconOf(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Info: return QMessageBox::Information;
    case MsgKind::Alert: return QMessageBox::Warning;
    case MsgKind::Stop: return QMessageBox::Critical;
    case MsgKind::Question: return QMessageBox::Question;
    }
    // Reached only for a value outside the four listed kinds; the box then shows no icon.
    return QMessageBox::NoIcon;
}

QString titleOr(const QString& title)
{
    return title.isEmpty() ? QApplication::applicationName() : title;
}

class MessageBoxPrompter : public Prompter {
public:
    void message(MsgKind kind, const QString& text, const QString& title) override
    {
        choose(kind, text, title, {QStringLiteral("&Aceptar")}, 0);
    }

    bool ask(const QString& text, const QString& title, bool defaultYes) override
    {
        // Yes is caption 0, so any other result, -1 included, counts as No.
        return choose(MsgKind::Question, text, title, {QStringLiteral("&Sí"), QStringLiteral("&No")},
                      defaultYes ? 0 : 1)
               == 0;
    }

    int choose(MsgKind kind, const QString& text, const QString& title, const QStringList& buttons,
               int defaultButton) override
    {
        QMessageBox box(iconOf(kind), titleOr(title), text, QMessageBox::NoButton, QApplication::activeWindow());
        QList<QPushButton*> pushButtons;
        for (const QString& caption : buttons)
            pushButtons << box.addButton(caption, QMessageBox::AcceptRole);
        if (defaultButton >= 0 && defaultButton < pushButtons.size())
            box.setDefaultButton(pushButtons[defaultButton]);
        box.exec();
        // indexOf gives -1 when clickedButton is not one of the added buttons.
        return int(pushButtons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    }
};

}  // namespace

Prompter& messageBoxPrompter()
{
    static MessageBoxPrompter boxes;
    return boxes;
}

}  // namespace lodrix
