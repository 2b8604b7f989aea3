#include "core/ui/ownedwindow.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace lodrix {

namespace {

void ownBy(QWidget* window, QWidget* owner);

// Watches the owner: when it hides (the dialog closes), the window passes to
// the owner's own window, so it neither goes with the dialog nor is left
// behind another modal one.
class OwnerWatch : public QObject {
public:
    OwnerWatch(QWidget* owner, QWidget* window) : QObject(owner), window_(window) { owner->installEventFilter(this); }
    bool watches(const QWidget* window) const { return window_ == window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous()) {
            auto* owner = static_cast<QWidget*>(watched);
            if (window_ && window_->parentWidget() == owner) {
                QWidget* next = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
                const bool shown = window_->isVisible();
                const QPoint at = window_->pos();
                QWidget* window = window_;
                ownBy(window, next);
                window->move(at);
                if (shown)
                    window->show();
            }
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> window_;
};

void ownBy(QWidget* window, QWidget* owner)
{
    if (window->parentWidget() != owner)
        window->setParent(owner, window->windowFlags() | Qt::Window);
    if (!owner || !owner->isModal())
        return;
    for (QObject* child : owner->children())
        if (auto* watch = dynamic_cast<OwnerWatch*>(child); watch && watch->watches(window))
            return;
    new OwnerWatch(owner, window);
}

}  // namespace

QWidget* currentOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

void showInFront(QWidget* window)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != window && !window->isAncestorOf(modal)) {
        const bool shown = window->isVisible() && window->parentWidget() != modal;
        const QPoint at = window->pos();
        ownBy(window, modal);
        if (shown)
            window->move(at);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace lodrix
