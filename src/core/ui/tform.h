#pragma once
// The base of every dialog and window of the program. Dialogs, and forms
// without minimise and maximise boxes, draw their own frame: a gradient
// caption band with a large icon, a help button and a close button. Where
// the window manager cannot show frameless windows the system frame is used
// instead (setOwnFrameAvailable). Controls go into client(), which lies
// inside the frame.

#include "core/formframe.h"

#include <QDialog>
#include <QPixmap>

class QPushButton;
class QToolBar;

namespace lodrix {

struct FormStyle {
    FormBorder borderStyle = FormBorder::Dialog;
    bool minimizeBox = false;
    bool maximizeBox = false;
    bool closeBox = true;
    bool errorForm = false;  // the platform's error window
};

class TForm : public QDialog {
public:
    explicit TForm(QWidget* parent = nullptr, const FormStyle& style = {});
    ~TForm() override;

    // Whether frameless windows may be used (off when LODRIX_NATIVE_FRAME is
    // set); forms created afterwards follow it.
    static bool ownFrameAvailable();
    static void setOwnFrameAvailable(bool available);

    const FormStyle& style() const { return style_; }
    bool lSpecial() const { return lSpecial_; }
    bool lSizeable() const { return metrics_.sizeable; }
    bool lAutoScroll = false;
    int nScale() const { return scale_; }
    int nTopMargin() const { return topMargin_; }
    int nCaptionHeight() const { return metrics_.captionHeight; }
    int nIconHeight() const { return metrics_.iconHeight; }
    const FrameMetrics& metrics() const { return metrics_; }
    FrameButtons& frameButtons() { return buttons_; }
    const QPixmap& hBigIcon() const { return bigIcon_; }

    // Where the form's controls live.
    QWidget* client() const { return client_; }
    // The client size given for scale 100.
    void SetClientSize(int width, int height);
    // A band of `margin` pixels at the top of the client area for a header
    // or, with `toolbar`, a toolbar in list style.
    void SetTopMargin(int margin, bool toolbar = false);
    QWidget* oTopBand() const { return topBand_; }
    QToolBar* oToolBar() const { return toolBar_; }

    void SetHelpTopic(const QString& topic);
    QString HelpTopic() const;
    // Opens help at the form's topic ("home" when it has none), titled with
    // the caption.
    virtual void WMHelp();
    // Redraws frame and client at once.
    void Redraw();

    // What lies under a point of the window (htClient for forms without the
    // own frame).
    FrameHit hitTest(const QPoint& pos) const;

    // A form that was never given a size gets its content's size, so Qt
    // centres it on its parent at that size.
    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Fits the client area into the frame after the form changed size.
    void placeClient();

private:
    void applyWindowFlags();
    static bool isChoiceList(const QWidget* widget);
    // The button that Enter in the list presses: the default one, else the
    // first button after the list; none when that one is grey or cancels.
    QPushButton* buttonForEnter(QWidget* list) const;
    void placeBeforeShow();
    void growToContent();
    void fitContent();
    int captionLeft() const;
    int captionWidth() const;
    void paintFrame(class QPainter& p);
    void paintCaptionBand(QPainter& p);
    void paintIcons(QPainter& p);
    void paintCaptionText(QPainter& p);
    void paintCaptionButtons(QPainter& p);
    void startSystemFrameAction(FrameHit hit);
    void updateCursor(FrameHit hit);

    FormStyle style_;
    bool lSpecial_ = false;
    int scale_ = 100;
    int topMargin_ = 0;
    FrameMetrics metrics_;
    FrameButtons buttons_;
    QPixmap bigIcon_;
    QWidget* client_ = nullptr;
    QWidget* topBand_ = nullptr;
    QToolBar* toolBar_ = nullptr;
};

// The help of controls: F1 on a control opens help at the topic of the
// control or of its nearest parent that has one ("home" when none has).
class TControl {
public:
    static int WMHelp(const QWidget* control);
};

}  // namespace lodrix
