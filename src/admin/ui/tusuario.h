#pragma once
// The one-user dialog: the name, the read-only mark and what to do with the
// password. Its answer is applied by the users dialog.

#include "admin/usertable.h"
#include "core/ui/tform.h"

class QCheckBox;
class QGroupBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace lodrix {

class TBtnBmp;

class TUsuario : public TForm {
public:
    // row: the row of `users` to edit, or -1 for a new user.
    TUsuario(QWidget* parent, const UserTable& users, int row);

    QLabel* oLabel1 = nullptr;
    QLineEdit* oUsuario = nullptr;
    QCheckBox* oSoloLectura = nullptr;
    QGroupBox* oGroupBox1 = nullptr;
    QRadioButton* oCambiar = nullptr;
    QRadioButton* oUsar = nullptr;
    QRadioButton* oMantener = nullptr;
    QLineEdit* oPassword = nullptr;
    QToolButton* oMostrar = nullptr;
    QLabel* oGenerar = nullptr;
    QFrame* oBevel1 = nullptr;
    TBtnBmp* oBtnOk = nullptr;
    TBtnBmp* oBtnBmp2 = nullptr;

    void FormInitialize();
    // False when another user has the name (the focus stays in it).
    bool UsuarioExit();
    void UsarChange();
    void GenerarClick();

    UserEdit edit() const;
    // Refuses a new user without a name and a password that is needed but
    // empty, putting the focus where the refusal is.
    void accept() override;

private:
    void makeControls();
    QFrame* addButtonBar();
    bool passwordWanted() const;

    const UserTable& users_;
    int row_;
    // A new user, or a row that has no password yet, must get one here.
    bool needsPassword_;
};

}  // namespace lodrix
