#pragma once
// A balloon tip on an edit: a small popup with an error icon, a bold title
// and a text, whose corner points at a spot of the edit.

#include <QFrame>

class QLabel;

namespace lodrix {

class BalloonTip : public QFrame {
public:
    explicit BalloonTip(QWidget* owner);

    // Shows the tip with its top-left corner at `spot`, in the edit's
    // coordinates.
    void showAt(QWidget* edit, QPoint spot, const QString& title, const QString& text);
    QString title() const;
    QString text() const;
    // The edit the tip was last shown on.
    QWidget* edit() const { return edit_; }

private:
    QLabel* title_;
    QLabel* text_;
    QWidget* edit_ = nullptr;
};

}  // namespace lodrix
