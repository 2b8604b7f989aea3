/*
 * Edits one user of a UserTable, or prepares a new one when row is -1, without changing the table
 * itself. FormInitialize fills the controls from the row and chooses the password radio button.
 * UsarChange enables the password field, the show button and the generate link whenever
 * passwordWanted() holds. The name is checked for duplicates when the focus leaves it and again in
 * accept(). The users dialog reads edit() after exec() has accepted.
 */
#include "admin/ui/tusuario.h"

#include "accounts/ui/exitcheck.h"
#include "admin/passwordgenerator.h"
#include "core/ui/buttonbar.h"
#include "admin/ui/passwordedit.h"
#include "core/empresa.h"
#include "core/pictures.h"
#include "core/ui/tbtnbmp.h"
#include "platform/prompter.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace lodrix {

TUsuario::TUsuario(QWidget* parent, const UserTable& users, int row)
    : TForm(parent), users_(users), row_(row), needsPassword_(users.needsPassword(row))
{
    setWindowTitle(QStringLiteral("Usuario"));
    setWindowIcon(pictureIcon(QStringLiteral("Candado")));
    SetHelpTopic(QStringLiteral("usuarios"));
    SetClientSize(420, 250);
    makeControls();
    FormInitialize();
}

void TUsuario::makeControls()
{
    oLabel1 = new QLabel(QStringLiteral("Usuario"), client());
    oUsuario = new QLineEdit(client());
    oUsuario->setMaxLength(kUserNameLength);
    oSoloLectura = new QCheckBox(QStringLiteral("Sólo lectura"), client());
    oGroupBox1 = new QGroupBox(QStringLiteral("Contraseña"), client());
    oCambiar = new QRadioButton(QStringLiteral("El usuario debe cambiarla la próxima vez que acceda"), oGroupBox1);
    // A new user starts on "must change at the next login".
    oCambiar->setChecked(true);
    oUsar = new QRadioButton(QStringLiteral("Usar esta contraseña"), oGroupBox1);
    oMantener = new QRadioButton(QStringLiteral("Mantener la contraseña actual"), oGroupBox1);
    oPassword = makePasswordEdit(oGroupBox1, 40);
    // Disabled until UsarChange decides that a password is wanted.
    oPassword->setEnabled(false);
    oMostrar = new QToolButton(oGroupBox1);
    oMostrar->setText(QStringLiteral("Ver"));
    oMostrar->setToolTip(QStringLiteral("Mostrar la contraseña"));
    oMostrar->setCheckable(true);
    oGenerar = new QLabel(QStringLiteral("<a href=\"generar\">Generar contraseña</a>"), oGroupBox1);

    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(oPassword, 1);
    passwordRow->addWidget(oMostrar);
    auto* group = new QVBoxLayout(oGroupBox1);
    group->addWidget(oCambiar);
    group->addWidget(oUsar);
    group->addWidget(oMantener);
    group->addLayout(passwordRow);
    group->addWidget(oGenerar, 0, Qt::AlignRight);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(oLabel1);
    nameRow->addWidget(oUsuario, 1);
    auto* layout = new QVBoxLayout(client());
    layout->setContentsMargins(8, 8, 8, 0);
    layout->addLayout(nameRow);
    layout->addWidget(oSoloLectura);
    layout->addWidget(oGroupBox1);
    layout->addStretch(1);
    layout->addWidget(addButtonBar());

    // Only oUsar is watched. The three buttons share oGroupBox1 and are auto-exclusive, so any
    // change of choice to or from it toggles oUsar.
    connect(oUsar, &QRadioButton::toggled, this, [this] { UsarChange(); });
    connect(oGenerar, &QLabel::linkActivated, this, [this] { GenerarClick(); });
    connect(oMostrar, &QToolButton::toggled, this, [this](bool shown) {
        oPassword->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    // The duplicate check runs when the focus leaves the name, except when it moves to Ok or
    // Cancel. Ok runs the check in accept() anyway.
    installExitCheck(
        oUsuario, [this] { return UsuarioExit(); },
        [this](const QWidget* next) { return next == oBtnOk || next == oBtnBmp2; });
}

QFrame* TUsuario::addButtonBar()
{
    const ButtonBar bar = makeCentredButtonBar(client());
    oBevel1 = bar.bevel;
    oBtnOk = bar.ok;
    oBtnBmp2 = bar.cancel;
    connect(oBtnOk, &QPushButton::clicked, this, &TUsuario::accept);
    connect(oBtnBmp2, &QPushButton::clicked, this, &TUsuario::reject);
    return oBevel1;
}

void TUsuario::FormInitialize()
{
    oGenerar->setEnabled(false);
    if (row_ >= 0) {
        const UserEntry& user = users_.rows()[row_];
        oUsuario->setText(user.usuario);
        // An existing user's name can't be changed, which is why UsuarioExit lets edits pass.
        oUsuario->setEnabled(false);
        // Any non-empty level counts as read-only.
        oSoloLectura->setChecked(!user.nivel.isEmpty());
        if (user.cambiarClave == kMustChangePassword)
            oCambiar->setChecked(true);
        else
            (needsPassword_ ? oUsar : oMantener)->setChecked(true);
        // The administrator can never be marked read-only.
        if (UserTable::isAdministrator(user.usuario)) {
            oSoloLectura->setChecked(false);
            oSoloLectura->setEnabled(false);
        }
    }
    // A user who needs a password has no current one to keep.
    oMantener->setVisible(!needsPassword_);
    // Run last so that the password controls match the radio button chosen above.
    UsarChange();
}

bool TUsuario::UsuarioExit()
{
    // Names are compared trimmed, so " ana " counts as taken when "ana" exists.
    if (row_ >= 0 || !users_.nameTaken(oUsuario->text().trimmed()))
        return true;
    MsgAlert(QStringLiteral("¡ Ya existe un usuario con este nombre !"));
    oUsuario->setFocus();
    return false;
}

// A user who has no password yet gets one here in every case: a temporary
// one when it must be changed at the first login.
bool TUsuario::passwordWanted() const
{
    return oUsar->isChecked() || needsPassword_;
}

void TUsuario::UsarChange()
{
    const bool wanted = passwordWanted();
    oPassword->setEnabled(wanted);
    oMostrar->setEnabled(wanted);
    oGenerar->setEnabled(wanted);
    // Clearing leaves no hidden password behind when the choice changes.
    if (!wanted)
        oPassword->clear();
}

void TUsuario::GenerarClick()
{
    oPassword->setText(generatePassword());
    // Shown, so that it can be passed on to the user.
    oMostrar->setChecked(true);
}

UserEdit TUsuario::edit() const
{
    // Keep stays only when neither of the other buttons is checked.
    PasswordChoice choice = PasswordChoice::Keep;
    if (oCambiar->isChecked())
        choice = PasswordChoice::MustChange;
    else if (oUsar->isChecked())
        choice = PasswordChoice::Use;
    return {oUsuario->text().trimmed(), oSoloLectura->isChecked(), choice,
            passwordWanted() ? oPassword->text() : QString()};
}

void TUsuario::accept()
{
    // The checks run in order, and the first to fail leaves the dialog open with the focus on its
    // field.
    if (row_ < 0 && oUsuario->text().trimmed().isEmpty()) {
        MsgAlert(QStringLiteral("Escriba el nombre del usuario."));
        oUsuario->setFocus();
        return;
    }
    if (!UsuarioExit())
        return;
    if (passwordWanted() && oPassword->text().isEmpty()) {
        MsgAlert(QStringLiteral("Escriba o genere una contraseña."));
        oPassword->setFocus();
        return;
    }
    TForm::accept();
}

}  // namespace lodrix
