#pragma once
// Acting on the next modal window a test opens: the action runs once the
// window is up (inside its own event loop) and usually closes it.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace lodrix::test {

inline void onNextModalWindow(std::function<void(QWidget*)> action)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, action = std::move(action)] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        action(window);
    });
    poll->start(5);
}

}  // namespace lodrix::test
