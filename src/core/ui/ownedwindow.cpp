#include "core/ui/ownedwindow.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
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

bool isDialog(const QWidget* window)
{
    return window && (qobject_cast<const QDialog*>(window) || window->windowType() == Qt::Dialog);
}

void ownBy(QWidget* window, QWidget* owner)
{
    // Over a dialog it is the dialog's transient window, kept on top: window
    // managers raise a modal dialog above its transients when it is clicked,
    // which would hide the window again until the dialog closes. Under the
    // main window it is a window of its own again.
    const Qt::WindowFlags decoration = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                                       | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;
    const Qt::WindowFlags kind = isDialog(owner) ? Qt::Dialog | decoration : Qt::WindowFlags(Qt::Window);
    const Qt::WindowFlags flags = (window->windowFlags() & ~(Qt::WindowType_Mask | decoration)) | kind;
    if (window->parentWidget() != owner || window->windowFlags() != flags)
        window->setParent(owner, flags);
    if (!isDialog(owner))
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
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog && isDialog(QApplication::activeWindow()))
        dialog = QApplication::activeWindow();
    if (dialog && dialog != window && !window->isAncestorOf(dialog)) {
        const bool shown = window->isVisible() && window->parentWidget() != dialog;
        const QPoint at = window->pos();
        ownBy(window, dialog);
        if (shown)
            window->move(at);
    }
    keepOnScreen(window);
    window->show();
    window->raise();
    window->activateWindow();
}

void keepOnScreen(QWidget* window)
{
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QScreen* screen = owner && owner->screen() ? owner->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const bool framed = window->isVisible() && window->frameGeometry() != window->geometry();
    const QMargins frame = framed ? QMargins(window->geometry().left() - window->frameGeometry().left(),
                                             window->geometry().top() - window->frameGeometry().top(),
                                             window->frameGeometry().right() - window->geometry().right(),
                                             window->frameGeometry().bottom() - window->geometry().bottom())
                                  : QMargins(8, 32, 8, 8);
    const QSize room = area.size().shrunkBy(frame);
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
    // A window that has no place yet is placed by the window manager, which
    // fits one of this size.
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Moved))
        return;
    QRect outer(window->pos(), window->size().grownBy(frame));
    if (outer.right() > area.right())
        outer.moveRight(area.right());
    if (outer.bottom() > area.bottom())
        outer.moveBottom(area.bottom());
    if (outer.left() < area.left())
        outer.moveLeft(area.left());
    if (outer.top() < area.top())
        outer.moveTop(area.top());
    if (outer.topLeft() != window->pos())
        window->move(outer.topLeft());
}

}  // namespace lodrix
