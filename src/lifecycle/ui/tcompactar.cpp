/*
 * Draws a looping animation of a sheet moving between two stacks, and hosts it in a waiting window
 * that only its owner can close. showCompactionWindow keeps at most one window alive through a
 * static guarded pointer. A visible request creates the window on first use, marks it for deletion
 * on close, and raises it. A hidden request calls forceClose, which sets closing_ so that reject
 * and closeEvent stop refusing. The animation is driven by a 100 ms timer, so it only moves while
 * the event loop runs.
 */
#include "lifecycle/ui/tcompactar.h"

#include "core/ui/displayscale.h"
#include "core/pictures.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace lodrix {

namespace {

// Each frame lasts 100 ms and one trip across takes 16 frames, so a sheet crosses in 1.6 s.
constexpr int kFrameMs = 100;
constexpr int kFrames = 16;

}  // namespace

TAnimate::TAnimate(QWidget* parent) : QWidget(parent), timer_(new QTimer(this))
{
    timer_->setInterval(kFrameMs);
    connect(timer_, &QTimer::timeout, this, [this] {
        ++frame_;
        update();
    });
}

void TAnimate::play()
{
    timer_->start();
}

void TAnimate::stop()
{
    timer_->stop();
}

bool TAnimate::playing() const
{
    return timer_->isActive();
}

// A sheet travels from a loose stack on the left into a neat one on the right.
void TAnimate::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    const QSizeF sheet(w * 0.18, h * 0.6);
    const qreal top = h * 0.3;
    p.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i < 3; ++i) {
        p.setBrush(palette().color(QPalette::Base));
        p.drawRect(QRectF(QPointF(w * 0.05 + i * 3, top - i * 4), sheet));
        p.drawRect(QRectF(QPointF(w * 0.77, top - i * 2), sheet));
    }
    // t runs from 0 to 1 over each cycle: frame 0 gives 0, frame 15 gives 1, and frame 16 wraps
    // back to 0.
    const qreal t = qreal(frame_ % kFrames) / (kFrames - 1);
    const qreal x = w * 0.05 + t * (w * 0.72);
    // The lift follows a parabola: zero at t = 0 and t = 1, and a quarter of the height at t =
    // 0.5.
    const qreal lift = h * 0.25 * (1 - (2 * t - 1) * (2 * t - 1));
    p.setBrush(palette().color(QPalette::Highlight));
    p.drawRect(QRectF(QPointF(x, top - lift), sheet));
}

TCompactar::TCompactar(QWidget* parent) : TForm(parent, FormStyle{FormBorder::Dialog, false, false, false, false})
{
    setWindowTitle(QStringLiteral("Compactar la base de datos"));
    setWindowIcon(pictureIcon(QStringLiteral("Compactar")));
    SetHelpTopic(QStringLiteral("compactar"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    SetClientSize(330, 150);
    oSysAnimate1 = new TAnimate(client());
    oSysAnimate1->setResourceName(QStringLiteral("CompactarFichero"));
    placeScaled(oSysAnimate1, 20, 10, 290, 60);
    oLabel1 = new QLabel(QStringLiteral("Compactando la base de datos. Se están eliminando los registros borrados para "
                                        "recuperar espacio.\n\nPor favor, espere..."),
                         client());
    oLabel1->setWordWrap(true);
    placeScaled(oLabel1, 20, 75, 290, 70);
    oSysAnimate1->play();
}

void TCompactar::forceClose()
{
    // This must be set before close(), or closeEvent would ignore the request.
    closing_ = true;
    oSysAnimate1->stop();
    close();
}

void TCompactar::reject()
{
    if (closing_)
        TForm::reject();
}

void TCompactar::closeEvent(QCloseEvent* event)
{
    if (!closing_) {
        event->ignore();
        return;
    }
    TForm::closeEvent(event);
}

void showCompactionWindow(QWidget* parent, bool visible)
{
    // The QPointer turns null once the window deletes itself on close, so the next visible call
    // builds a fresh one.
    static QPointer<TCompactar> window;
    if (visible) {
        if (!window) {
            window = new TCompactar(parent);
            window->setAttribute(Qt::WA_DeleteOnClose);
        }
        window->show();
        window->raise();
        return;
    }
    if (window)
        window->forceClose();
}

}  // namespace lodrix
