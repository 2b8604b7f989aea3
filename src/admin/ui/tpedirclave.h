#pragma once
// The login dialog: a user and a password on page 1, and on page 2 the new
// password of a user who must change it. What it decides is LoginLogic's.

#include "admin/loginlogic.h"
#include "core/companyui.h"
#include "core/ui/tform.h"

class QFrame;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTimer;

namespace lodrix {

class BalloonTip;
class TBtnBmp;

class TPedirClave : public TForm {
public:
    // The modal results.
    static constexpr int kLoggedIn = 1;
    static constexpr int kRefused = 2;

    TPedirClave(QWidget* parent, TEMPRESA* company, QList<UserRow> users,
                bool passwordAlone = LoginLogic::passwordAloneSetting());

    TEMPRESA* oEmpresa = nullptr;
    QTimer* oTimer1 = nullptr;
    QLabel* oImage1 = nullptr;
    QStackedWidget* oPages1 = nullptr;
    QWidget* oPage1 = nullptr;
    QLabel* oLabel1 = nullptr;
    QLabel* oLabel2 = nullptr;
    QLineEdit* oUser = nullptr;
    QLineEdit* oPassword = nullptr;
    QWidget* oPage2 = nullptr;
    QLabel* oLabel3 = nullptr;
    QLabel* oLabel4 = nullptr;
    QLineEdit* oNueva = nullptr;
    QLabel* oLabel5 = nullptr;
    QLineEdit* oRepetir = nullptr;
    QFrame* oBevel1 = nullptr;
    TBtnBmp* oBtnOk = nullptr;
    TBtnBmp* oBtnBmp2 = nullptr;

    int nIntentos() const { return logic_.nIntentos(); }
    BalloonTip* balloonTip() const { return tip_; }
    // What the caller stores: the user as stored, the password typed and,
    // after page 2, the new one.
    LoginAnswer answer() const;

    void Timer1Timer();
    void BtnOkClick();
    void UserChange();
    void NuevaChange();

    // Cancelar, the close button and Esc end with result 2.
    void reject() override;

private:
    QWidget* makePage1();
    QWidget* makePage2();
    QWidget* addButtonBar();
    void identify();
    void changePassword();
    void showTip(QLineEdit* edit, const QString& title, const QString& text);

    LoginLogic logic_;
    LoginLogic::Result identified_;
    BalloonTip* tip_ = nullptr;
};

// Runs the login dialog over the main window; none when it was refused.
std::optional<LoginAnswer> runLoginDialog(TEMPRESA& company, const QList<UserRow>& users);

}  // namespace lodrix
