#include "accounts/ui/exitcheck.h"

#include <QApplication>
#include <QEvent>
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
        if (watched == edit_ && event->type() == QEvent::FocusOut && edit_->isVisible() && leavesForSibling()
            && !check_())
            // The focus is still moving: take it back once it has arrived.
            QTimer::singleShot(0, edit_, [edit = edit_] { edit->setFocus(); });
        return false;
    }

private:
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
