#pragma once
// Answering the modal windows a window test opens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace lodrix::test {

// Runs `answer` on the next modal window of type W once it is shown, then
// closes that window if the answer left it open (a failed check included),
// so a test never hangs on it.
template <class W>
void whenModal(std::function<void(W&)> answer)
{
    QTimer::singleShot(0, [answer] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* window = dynamic_cast<W*>(modal);
        EXPECT_NE(window, nullptr) << "another modal window is open";
        if (window)
            answer(*window);
        if (modal && modal->isVisible())
            modal->close();
    });
}

}  // namespace lodrix::test
