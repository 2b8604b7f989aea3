#include "accounts/ui/exitcheck.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace lodrix {

namespace {

class ExitCheck : public QObject {
public:
    ExitCheck(QWidget* edit, std::function<bool()> check, ExemptControl exempt)
        : QObject(edit), edit_(edit), check_(std::move(check)), exempt_(std::move(exempt))
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != edit_)
            return false;
        if (event->type() == QEvent::KeyPress) {
            if (!movesForward(*static_cast<QKeyEvent*>(event)) || !keyLandsOnExemptButton())
                return false;
            // The keyboard skips no check on its way to Cancelar: checked
            // before the focus moves, a button the check enables (a grey
            // Aceptar) is where Tab or Enter goes; a refused value keeps
            // the key.
            return !check_();
        }
        if (event->type() == QEvent::FocusOut && edit_->isVisible() && leavesForSibling() && !check_())
            // The focus is still moving: take it back once it has arrived.
            QTimer::singleShot(0, edit_, [edit = edit_] { edit->setFocus(); });
        return false;
    }

private:
    bool keyLandsOnExemptButton() const
    {
        QWidget* next = edit_->nextInFocusChain();
        while (next && next != edit_
               && !(next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        return next && next != edit_ && qobject_cast<QPushButton*>(next) && exempt_ && exempt_(next);
    }

    static bool movesForward(const QKeyEvent& key)
    {
        const Qt::KeyboardModifiers others = key.modifiers() & ~Qt::KeypadModifier;
        return others == Qt::NoModifier
               && (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
    }

    bool leavesForSibling() const
    {
        QWidget* next = QApplication::focusWidget();
        if (!next || next == edit_ || next->window() != edit_->window())
            return false;
        return !exempt_ || !exempt_(next);
    }

    QWidget* edit_;
    std::function<bool()> check_;
    ExemptControl exempt_;
};

}  // namespace

void installExitCheck(QWidget* edit, std::function<bool()> check, ExemptControl exempt)
{
    new ExitCheck(edit, std::move(check), std::move(exempt));
}

}  // namespace lodrix
