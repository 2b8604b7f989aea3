#pragma once
// The update check as the user sees it: small indicators with balloon tips
// in the main window's update panel, the stop box and the offer dialog.

#include "admin/updatecheck.h"

#include <QPointer>

class QWidget;

namespace lodrix {

class BalloonTip;

class UpdateIndicators : public UpdateCheckUi {
public:
    // `panel` is the main window's update panel; `closeMainWindow` asks the
    // user and closes every company, false when refused.
    UpdateIndicators(QWidget* panel, std::function<bool()> closeMainWindow);
    void setCheck(UpdateCheck* check) { check_ = check; }

    void SHOWBUSCANDO() override;
    void removeSearching() override;
    void SHOWACTUALIZADO() override;
    void showReady() override;
    void removeReady() override;
    void UPDERROR(const QString& error, bool forced) override;
    Offer offer(const QString& version, const QString& improvements) override;
    bool mainWindowAgreesToClose() override;

    QWidget* searching() const { return searching_; }
    QWidget* ready() const { return ready_; }
    QWidget* notice() const { return notice_; }

private:
    QWidget* indicator(const QString& tip, bool clickable, std::function<void()> click = {});

    QPointer<QWidget> panel_;
    std::function<bool()> closeMainWindow_;
    UpdateCheck* check_ = nullptr;
    QPointer<QWidget> searching_;
    QPointer<QWidget> ready_;
    QPointer<QWidget> notice_;  // the up-to-date or error indicator
};

// The program's check, bound to the main window's panel.
void installUpdateCheck(QWidget* panel, std::function<bool()> closeMainWindow);
// "ACTUALIZAR" from the menu or the settings dialog; false before installUpdateCheck.
void runForcedUpdateCheck();
// The main window's first status refresh.
void runAutomaticUpdateCheck();

}  // namespace lodrix
