#pragma once
// The ruler above the editing area: centimetre marks over the page's text
// width and the current paragraph's left, first-line and right indents.

#include <QWidget>

namespace lodrix {

class TRuler : public QWidget {
public:
    explicit TRuler(QWidget* parent = nullptr);

    // The text width of the printed page, in centimetres.
    void setTextWidthCm(double width);
    // The paragraph's indents, in points as QTextBlockFormat keeps them.
    void setIndents(double left, double firstLine, double right);
    double textWidthCm() const { return widthCm_; }
    double leftIndent() const { return left_; }
    double firstLineIndent() const { return firstLine_; }
    double rightIndent() const { return right_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double pixelsPerCm() const;
    void paintMarks(class QPainter& p, double cm);
    void paintIndents(QPainter& p, double cm);

    double widthCm_ = 19.0;
    double left_ = 0;
    double firstLine_ = 0;
    double right_ = 0;
};

}  // namespace lodrix
