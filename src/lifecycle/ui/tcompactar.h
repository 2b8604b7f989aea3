#pragma once
// The waiting window shown while the active company's database is
// compacted. The user cannot close it; its owner does, with forceClose().

#include "core/ui/tform.h"

class QLabel;
class QTimer;

namespace lodrix {

// A small animation of pages being tidied, moved by a timer so that it
// keeps moving whenever the event loop runs.
class TAnimate : public QWidget {
public:
    explicit TAnimate(QWidget* parent = nullptr);
    void setResourceName(const QString& name) { resourceName_ = name; }
    const QString& resourceName() const { return resourceName_; }
    void play();
    void stop();
    bool playing() const;
    int frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* timer_;
    QString resourceName_;
    int frame_ = 0;
};

class TCompactar : public TForm {
public:
    explicit TCompactar(QWidget* parent = nullptr);

    TAnimate* oSysAnimate1;
    QLabel* oLabel1;

    void forceClose();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool closing_ = false;
};

// Shows or removes the compaction window over a parent.
void showCompactionWindow(QWidget* parent, bool visible);

}  // namespace lodrix
