#pragma once
// The editable grid's window: a scroll area whose viewport shows the rows
// of its XEditBrowse, with the header as a band above the viewport and
// scroll bars that move a row or a whole column at a time.

#include "grid/xeditbrowse.h"

#include <QAbstractScrollArea>

namespace lodrix {

class TEditBrowse : public QAbstractScrollArea, public XEditBrowse {
public:
    // The scale is the application's display scale in percent.
    explicit TEditBrowse(QWidget* parent = nullptr, int scale = 100);
    ~TEditBrowse() override;

    void Refresh(bool whole = true) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

    void Beep() override;
    void ActivateGrid() override;
    void ScrollBarsChanged() override;
    void SchedulePostedKeys() override;
    bool windowVisible() const override { return isVisible(); }
    int TextWidth(const QString& text) const override;

private:
    class HeaderBand;
    void paintRow(class QPainter& painter, int row, const QRect& line);
    void placeBands();
    void focusArrived(QWidget* previous);

    HeaderBand* header_ = nullptr;
    bool applyingBars_ = false;
};

}  // namespace lodrix
