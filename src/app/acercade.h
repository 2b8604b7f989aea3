#pragma once
// The about window: shown without a frame as the splash while the main
// window is built (closing itself after 2.5 seconds), and modally as the
// about box of the menu.

#include <QDialog>

class QLabel;
class QTimer;

namespace lodrix {

class TAcercade : public QDialog {
    Q_OBJECT
public:
    explicit TAcercade(QWidget* parent = nullptr);

    // Shows it non-modally with its timer running; it closes by itself.
    void showAsSplash();

    QTimer* oTimer1;
    QWidget* oBevel1;
    QLabel* oLabel4;
    QLabel* oLabel5;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormClose();
};

// Opens the about box modally over the main window.
void ACERCADE();

}  // namespace lodrix
