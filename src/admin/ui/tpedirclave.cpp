/*
 * Asks for a user and password and hands every decision to LoginLogic, built with the company's
 * code, or an empty code when there is no company. BtnOkClick sends page 1 to identify() and page
 * 2 to changePassword(). Each refusal appears as a balloon tip under the field at fault, and
 * oTimer1 hides it after kTipMs. The dialog ends with kLoggedIn or kRefused. After kLoggedIn,
 * answer() builds the reply from identified_, plus the new password when page 2 was shown.
 */
#include "admin/ui/tpedirclave.h"

#include "admin/ui/balloontip.h"
#include "core/ui/buttonbar.h"
#include "admin/ui/passwordedit.h"
#include "core/pictures.h"
#include "core/ui/programwindows.h"
#include "core/ui/tbtnbmp.h"
#include "platform/prompter.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace lodrix {

namespace {

// How long a tip stays up: showTip restarts the timer, and Timer1Timer stops it and hides the tip.
constexpr int kTipMs = 10000;
// The maximum length of all four text fields on both pages.
constexpr int kFieldLength = 40;
const QString kTitle = QStringLiteral("Identificación");
const QString kWrong = QStringLiteral("El nombre de usuario no existe o la contraseña es incorrecta.");

QString waitText(qint64 ms)
{
    // Rounds up to whole seconds, so the wait shown is never shorter than the real one. For
    // example, 1001 ms gives 2 "segundos", 1000 ms gives 1 "segundo" and 0 ms gives 0 "segundos".
    const qint64 seconds = (ms + 999) / 1000;
    return QStringLiteral("Ha habido intentos fallidos. Espere %1 %2 antes de volver a intentarlo.")
        .arg(seconds)
        .arg(seconds == 1 ? QStringLiteral("segundo") : QStringLiteral("segundos"));
}

}  // namespace

TPedirClave::TPedirClave(QWidget* parent, TEMPRESA* company, QList<UserRow> users, bool passwordAlone)
    : TForm(parent), oEmpresa(company),
      logic_(company ? company->code() : QString(), std::move(users), passwordAlone)
{
    setWindowTitle(kTitle);
    SetClientSize(380, 170);
    oTimer1 = new QTimer(this);
    oTimer1->setInterval(kTipMs);
    connect(oTimer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    tip_ = new BalloonTip(this);

    oImage1 = new QLabel(client());
    oImage1->setPixmap(pictureIcon(QStringLiteral("PedirClave")).pixmap(64, 64));
    oImage1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    oImage1->setFocusPolicy(Qt::NoFocus);
    oPages1 = new QStackedWidget(client());
    oPage1 = makePage1();
    oPage2 = makePage2();
    oPages1->addWidget(oPage1);
    oPages1->addWidget(oPage2);

    auto* top = new QHBoxLayout;
    top->addWidget(oImage1);
    top->addWidget(oPages1, 1);
    auto* layout = new QVBoxLayout(client());
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addLayout(top, 1);
    layout->addWidget(addButtonBar());
    // The dialog opens on page 1 with the caret in the user name.
    oUser->setFocus();
}

QWidget* TPedirClave::makePage1()
{
    auto* page = new QWidget(oPages1);
    oLabel1 = new QLabel(QStringLiteral("Usuario"), page);
    oUser = new QLineEdit(page);
    oUser->setMaxLength(kFieldLength);
    oLabel2 = new QLabel(QStringLiteral("Contraseña"), page);
    oPassword = makePasswordEdit(page, kFieldLength);
    selectAllOnEntry(oUser);
    auto* form = new QFormLayout(page);
    form->addRow(oLabel1, oUser);
    form->addRow(oLabel2, oPassword);
    // Any typing in either field hides a tip that is still up, so a stale message doesn't stay
    // over new input.
    for (QLineEdit* edit : {oUser, oPassword})
        connect(edit, &QLineEdit::textChanged, this, [this] { UserChange(); });
    return page;
}

QWidget* TPedirClave::makePage2()
{
    auto* page = new QWidget(oPages1);
    oLabel3 = new QLabel(QStringLiteral("Se ha requerido que cambie su contraseña.\r\nA continuación deberá escribir "
                                        "su nueva contraseña dos veces por seguridad."),
                         page);
    oLabel3->setWordWrap(true);
    oLabel4 = new QLabel(QStringLiteral("Contraseña"), page);
    oNueva = makePasswordEdit(page, kFieldLength);
    oLabel5 = new QLabel(QStringLiteral("Repetir"), page);
    oRepetir = makePasswordEdit(page, kFieldLength);
    auto* form = new QFormLayout(page);
    form->addRow(oLabel3);
    form->addRow(oLabel4, oNueva);
    form->addRow(oLabel5, oRepetir);
    for (QLineEdit* edit : {oNueva, oRepetir})
        connect(edit, &QLineEdit::textChanged, this, [this] { NuevaChange(); });
    return page;
}

QWidget* TPedirClave::addButtonBar()
{
    const ButtonBar bar = makeCentredButtonBar(client());
    oBevel1 = bar.bevel;
    oBtnOk = bar.ok;
    oBtnBmp2 = bar.cancel;
    connect(oBtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(oBtnBmp2, &QPushButton::clicked, this, [this] { reject(); });
    return oBevel1;
}

void TPedirClave::Timer1Timer()
{
    oTimer1->stop();
    tip_->hide();
}

void TPedirClave::UserChange()
{
    tip_->hide();
}

void TPedirClave::NuevaChange()
{
    tip_->hide();
    // identify() disables Ok when it moves to page 2, and the first keystroke in either
    // new-password field enables it again.
    oBtnOk->setEnabled(true);
}

void TPedirClave::showTip(QLineEdit* edit, const QString& title, const QString& text)
{
    tip_->showAt(edit, QPoint(4, edit->height() - 8), title, text);
    // start() restarts a running timer, so each new tip gets its full ten seconds.
    oTimer1->start();
}

void TPedirClave::BtnOkClick()
{
    // The visible page decides the step. Once on page 2 there is no way back to page 1.
    if (oPages1->currentWidget() == oPage1)
        identify();
    else
        changePassword();
}

void TPedirClave::identify()
{
    const auto result = logic_.identify(oUser->text(), oPassword->text());
    switch (result.outcome) {
    case LoginLogic::Outcome::LoggedIn:
        // The result is kept for answer() before done() ends exec().
        identified_ = result;
        done(kLoggedIn);
        return;
    case LoginLogic::Outcome::ChangePassword:
        identified_ = result;
        // Shows the name as LoginLogic returned it, which may differ from what was typed.
        oUser->setText(result.user);
        oPages1->setCurrentWidget(oPage2);
        oBtnOk->setEnabled(false);
        oNueva->setFocus();
        return;
    case LoginLogic::Outcome::Wait:
        // The tip gives the remaining wait, and the dialog stays open for another try.
        showTip(oPassword, kTitle, waitText(result.waitMs));
        QApplication::beep();
        return;
    case LoginLogic::Outcome::Failed:
    case LoginLogic::Outcome::Refused:
        showTip(oPassword, kTitle, kWrong);
        QApplication::beep();
        // Failed and Refused show the same message, so the user cannot tell them apart. Only
        // Refused ends the dialog, with result 2.
        if (result.outcome == LoginLogic::Outcome::Refused)
            done(kRefused);
        return;
    }
}

void TPedirClave::changePassword()
{
    const QString title = QStringLiteral("Cambiar contraseña");
    // The shown cases come back from LoginLogic, and every case except Accepted keeps page 2 open
    // with the tip on the field to correct.
    switch (logic_.checkNewPassword(oNueva->text(), oRepetir->text())) {
    case LoginLogic::NewPassword::Different:
        showTip(oRepetir, title,
                QStringLiteral("La contraseña no coincide. Debe escribirla dos veces exactamente igual."));
        return;
    case LoginLogic::NewPassword::TooShort:
        showTip(oNueva, title,
                QStringLiteral("La nueva contraseña debe tener al menos %1 caracteres.")
                    .arg(LoginLogic::kMinimumNewPassword));
        return;
    case LoginLogic::NewPassword::SameAsCurrent:
        showTip(oNueva, title, QStringLiteral("La nueva contraseña debe ser distinta de la actual."));
        return;
    case LoginLogic::NewPassword::Accepted:
        // The success message is shown before the dialog closes as logged in.
        MsgInfo(QStringLiteral("Se ha establecido una nueva contraseña."));
        done(kLoggedIn);
        return;
    }
}

void TPedirClave::reject()
{
    // Overrides QDialog's rejected result, so that cancelling ends with kRefused like a refused
    // login.
    done(kRefused);
}

LoginAnswer TPedirClave::answer() const
{
    // The new password goes into the answer only when page 2 is showing; after a plain login that
    // field is empty.
    const bool changed = oPages1->currentWidget() == oPage2;
    return {identified_.user, identified_.password, changed ? oNueva->text() : QString(), identified_.hash};
}

std::optional<LoginAnswer> runLoginDialog(TEMPRESA& company, const QList<UserRow>& users)
{
    TPedirClave dialog(OPRINCIPAL(), &company, users);
    // Any other result, including kRefused from Cancelar or Esc, gives no answer.
    if (dialog.exec() != TPedirClave::kLoggedIn)
        return std::nullopt;
    return dialog.answer();
}

}  // namespace lodrix
