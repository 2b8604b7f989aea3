/*
 * Draws a horizontal ruler: a base-coloured strip as wide as the text width, a tick every half
 * centimetre with the whole centimetres numbered, and three triangle markers for the paragraph's
 * indents. The setters only store values and request a repaint; all drawing happens in paintEvent,
 * scaled by the screen's logical DPI.
 */
#include "editor/ui/truler.h"

#include <QPainter>
#include <QPolygonF>

namespace lodrix {

namespace {

// Converts the indents, kept in points (72 per inch), to the centimetre scale.
constexpr double kPointsPerCm = 72.0 / 2.54;
constexpr int kHeight = 22;
constexpr int kOrigin = 6;  // the text's left edge, in pixels from the ruler's

}  // namespace

TRuler::TRuler(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TRuler::setTextWidthCm(double width)
{
    widthCm_ = width;
    update();
}

void TRuler::setIndents(double left, double firstLine, double right)
{
    left_ = left;
    firstLine_ = firstLine;
    right_ = right;
    update();
}

QSize TRuler::sizeHint() const
{
    return {400, kHeight};
}

double TRuler::pixelsPerCm() const
{
    return logicalDpiX() / 2.54;
}

void TRuler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const double cm = pixelsPerCm();
    p.fillRect(QRectF(kOrigin, 3, widthCm_ * cm, height() - 6), palette().base());
    paintMarks(p, cm);
    paintIndents(p, cm);
}

void TRuler::paintMarks(QPainter& p, double cm)
{
    p.setPen(palette().color(QPalette::WindowText));
    QFont font = p.font();
    font.setPointSize(7);
    p.setFont(font);
    // Example: a 19 cm width runs half from 1 to 37; even halves draw the numbers 1 to 18 and odd
    // ones short ticks, so nothing is drawn at 0 or at the right edge.
    for (int half = 1; half < int(widthCm_ * 2); ++half) {
        const double x = kOrigin + half * cm / 2;
        if (half % 2 == 0)
            p.drawText(QRectF(x - 10, 3, 20, height() - 6), Qt::AlignCenter, QString::number(half / 2));
        else
            p.drawLine(QPointF(x, height() / 2.0 - 2), QPointF(x, height() / 2.0 + 2));
    }
}

void TRuler::paintIndents(QPainter& p, double cm)
{
    auto marker = [&](double x, bool top) {
        const double y = top ? 0 : height();
        const double tip = top ? 5 : height() - 5;
        p.drawPolygon(QPolygonF({QPointF(x - 4, y), QPointF(x + 4, y), QPointF(x, tip)}));
    };
    p.setBrush(palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::WindowText));
    // Pixels per point: at 96 DPI cm is about 37.8 px and scale about 1.33, so a 72 pt left indent
    // lands 96 px right of the origin.
    const double scale = cm / kPointsPerCm;
    // The top marker shows the first line (left indent plus first-line indent); the bottom ones
    // show the left indent and the right indent measured back from the text's right edge.
    marker(kOrigin + (left_ + firstLine_) * scale, true);
    marker(kOrigin + left_ * scale, false);
    marker(kOrigin + widthCm_ * cm - right_ * scale, false);
}

}  // namespace lodrix
