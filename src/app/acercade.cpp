/*
 * Builds the frameless about window, painted in code, with the version and build labels.
 * showAsSplash registers it in OACERCADE and starts a single-shot timer that closes it, while
 * ACERCADE runs it modally without the timer. A mouse release on its link area or its labels
 * closes it, and the link area also opens the maker's web page. Every close goes through
 * FormClose, which stops the timer, re-enables the main window and clears OACERCADE.
 */
#include "app/acercade.h"

#include "core/programstate.h"
#include "core/ui/programwindows.h"
#include "core/addressfuncs.h"
#include "platform/prompter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

namespace lodrix {

namespace {

const QString kMakerWeb = QStringLiteral("https://www.varmelotica.es");
const QString kBuild = QStringLiteral(LODRIX_BUILD_NUMBER);

QLabel* versionLabel(QWidget* parent, const QString& text, int pointSize, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    QFont font(QStringLiteral("Arial"), pointSize, QFont::Bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(geometry);
    return label;
}

}  // namespace

TAcercade::TAcercade(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("A cerca de"));
    setFixedSize(520, 393);
    // The dialog deletes itself once closed, so no pointer to it may outlive the close; FormClose
    // clears the one held in OACERCADE.
    setAttribute(Qt::WA_DeleteOnClose);

    oTimer1 = new QTimer(this);
    oTimer1->setInterval(2500);
    oTimer1->setSingleShot(true);
    connect(oTimer1, &QTimer::timeout, this, &QDialog::close);

    // An unpainted widget over the top-left part of the window; eventFilter makes it the link to
    // the maker's web page.
    oBevel1 = new QWidget(this);
    oBevel1->setGeometry(0, 0, 274, 78);
    oBevel1->setCursor(Qt::PointingHandCursor);
    oBevel1->installEventFilter(this);

    oLabel4 = versionLabel(this, QStringLiteral("Ver."), 14, QRect(300, 330, 200, 26));
    oLabel5 = versionLabel(this, QStringLiteral("Build"), 11, QRect(300, 356, 200, 22));
    oLabel4->setText(programVersion() + QLatin1Char(' '));
    oLabel5->setText(QLatin1Char('(') + kBuild + QStringLiteral(") "));
    for (QLabel* label : {oLabel4, oLabel5})
        label->installEventFilter(this);
}

void TAcercade::showAsSplash()
{
    OACERCADE() = this;
    oTimer1->start();
    show();
}

// The background is drawn here: a blue band with the program's name.
void TAcercade::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(24, 74, 140));
    g.setColorAt(1, QColor(10, 30, 70));
    p.fillRect(rect(), g);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("Arial"), 36, QFont::Bold));
    p.drawText(QRect(24, 12, 480, 70), Qt::AlignLeft | Qt::AlignVCenter, QApplication::applicationName());
    p.setFont(QFont(QStringLiteral("Arial"), 12));
    p.drawText(QRect(24, 90, 480, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Contabilidad"));
    p.setPen(QColor(255, 255, 255, 80));
    // The rectangle is shrunk by one pixel so that the right and bottom edges of the frame fall
    // inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TAcercade::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        close();
}

void TAcercade::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        close();
}

bool TAcercade::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QDialog::eventFilter(watched, event);
    close();
    if (watched == oBevel1) {
        QCoreApplication::processEvents();
        showOutcome(WEBNAVIGATE(kMakerWeb));
    }
    // Returning true consumes the release, so the label or the link widget never handles it
    // itself.
    return true;
}

void TAcercade::closeEvent(QCloseEvent* event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void TAcercade::FormClose()
{
    oTimer1->stop();
    if (OPRINCIPAL())
        OPRINCIPAL()->setEnabled(true);
    // OACERCADE is only cleared while it still names this window, so closing the modal box that
    // ACERCADE opens leaves a splash's registration alone.
    if (OACERCADE() == this)
        OACERCADE() = nullptr;
}

void ACERCADE()
{
    TAcercade* about = new TAcercade(OPRINCIPAL());
    about->exec();
}

}  // namespace lodrix
