/*
 * Shows the update check's state as small tool buttons in the main window's update panel, each
 * popping its tooltip at once as a balloon, and holds the program's single UpdateCheck with the
 * UpdateIndicators it reports to. The check calls the show and remove methods as its steps end;
 * the ready indicator's click calls back into the check's INSTALAR, which uses offer and
 * mainWindowAgreesToClose. A widget has at most one indicator per kind (searching, ready, notice):
 * each show disposes of the previous one of its kind first, and disposal is deferred so an
 * indicator can remove itself from its own click handler.
 */
#include "admin/ui/updateindicators.h"

#include "admin/ui/tactualizar.h"
#include "platform/prompter.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>

#include <memory>

namespace lodrix {

namespace {

const QString kSearching = QStringLiteral("Buscando actualizaciones del programa...");
const QString kUpToDate = QStringLiteral("El programa está actualizado.");
const QString kReady = QStringLiteral("Hay una nueva versión del programa preparada para instalar. Pulse aquí para verla.");
const QString kInstaller = QStringLiteral("lodrix.deb");

struct ProgramCheck {
    std::unique_ptr<UpdateIndicators> ui;
    std::unique_ptr<UpdateCheck> check;
};

ProgramCheck& programCheck()
{
    // A function-local static, so the pair is built on first use and lives until program exit.
    static ProgramCheck check;
    return check;
}

// Later, not at once: an indicator may be removed from its own click.
void dispose(QPointer<QWidget>& widget)
{
    if (widget) {
        widget->hide();
        widget->deleteLater();
    }
    // Cleared even when the widget is already gone, so a later show never disposes of a stale
    // pointer.
    widget = nullptr;
}

}  // namespace

UpdateIndicators::UpdateIndicators(QWidget* panel, std::function<bool()> closeMainWindow)
    : panel_(panel), closeMainWindow_(std::move(closeMainWindow))
{
    // The stretch goes in first, so indicators added later line up to the right of the panel; an
    // existing layout is kept as it is.
    if (panel_ && !panel_->layout()) {
        auto* layout = new QHBoxLayout(panel_);
        layout->setContentsMargins(2, 0, 2, 0);
        layout->setSpacing(2);
        layout->addStretch();
    }
}

QWidget* UpdateIndicators::indicator(const QString& tip, bool clickable, std::function<void()> click)
{
    // Without a panel nothing is shown and the pointer stays null.
    if (!panel_)
        return nullptr;
    auto* button = new QToolButton(panel_);
    button->setAutoRaise(true);
    button->setFixedSize(20, 20);
    button->setIcon(panel_->style()->standardIcon(QStyle::SP_MessageBoxInformation));
    button->setToolTip(tip);
    if (clickable)
        button->setCursor(Qt::PointingHandCursor);
    // The button is the connection's context, so the lambda is dropped with the button and never
    // runs after deleteLater.
    if (click)
        QObject::connect(button, &QToolButton::clicked, button, [click] {
            QToolTip::hideText();
            click();
        });
    panel_->layout()->addWidget(button);
    button->show();
    // The balloon tip: the tooltip shown at once, 10 pixels from the left edge.
    QToolTip::showText(button->mapToGlobal(QPoint(10, 0)), tip, button);
    return button;
}

void UpdateIndicators::SHOWBUSCANDO()
{
    removeSearching();
    searching_ = indicator(kSearching, false);
}

void UpdateIndicators::removeSearching()
{
    dispose(searching_);
}

void UpdateIndicators::SHOWACTUALIZADO()
{
    removeSearching();
    dispose(notice_);
    notice_ = indicator(kUpToDate, true, [this] { dispose(notice_); });
}

void UpdateIndicators::showReady()
{
    removeSearching();
    dispose(ready_);
    ready_ = indicator(kReady, true, [this] {
        if (check_)
            check_->INSTALAR();
    });
}

void UpdateIndicators::removeReady()
{
    dispose(ready_);
}

void UpdateIndicators::UPDERROR(const QString& error, bool forced)
{
    removeSearching();
    const QString text = QStringLiteral("No se ha podido comprobar si hay actualizaciones: ") + error;
    if (forced) {
        MsgStop(text);
        return;
    }
    dispose(notice_);
    notice_ = indicator(text, true, [this] { dispose(notice_); });
}

UpdateCheckUi::Offer UpdateIndicators::offer(const QString& version, const QString& improvements)
{
    // Any result other than the three known choices, such as the window being closed, counts as
    // Closed.
    TACTUALIZAR dialog(panel_ ? panel_->window() : nullptr, version, improvements);
    switch (dialog.exec()) {
    case TACTUALIZAR::kInstall:
        return Offer::Install;
    case TACTUALIZAR::kLater:
        return Offer::Later;
    case TACTUALIZAR::kDeclined:
        return Offer::Declined;
    default:
        return Offer::Closed;
    }
}

bool UpdateIndicators::mainWindowAgreesToClose()
{
    // False when no callback was given, so INSTALAR then stops before handing over the package.
    return closeMainWindow_ && closeMainWindow_();
}

void installUpdateCheck(QWidget* panel, std::function<bool()> closeMainWindow)
{
    ProgramCheck& program = programCheck();
    // The old check is destroyed before its UI is replaced, because it holds a reference to that
    // UI.
    program.check.reset();
    program.ui = std::make_unique<UpdateIndicators>(panel, std::move(closeMainWindow));
    program.check = std::make_unique<UpdateCheck>(*program.ui);
    program.ui->setCheck(program.check.get());
}

void runForcedUpdateCheck()
{
    // Before installUpdateCheck there is no check and both entry points do nothing.
    if (programCheck().check)
        programCheck().check->ACTUALIZAR(true, QStringLiteral("Lodrix"), kInstaller);
}

void runAutomaticUpdateCheck()
{
    if (programCheck().check)
        programCheck().check->ACTUALIZAR(false, QStringLiteral("Lodrix"), kInstaller);
}

}  // namespace lodrix
