/*
 * Lists a company's users from a UserTable, held in memory, in a TEditBrowse grid over rows_ and
 * adds, edits and deletes them through TUsuario. Each change goes to users_, then showRows
 * rebuilds rows_ and reloads the grid, enabling Ok only while there are unsaved changes. The
 * changes are written by ACEPTAR, either from Ok or from the save question that FORMCLOSE asks on
 * closing. Removing the last administrator is the exception: it is saved at once and closes the
 * dialog. runUsersDialog reports whether anything was saved.
 */
#include "admin/ui/tusuarios.h"

#include "admin/ui/tusuario.h"
#include "core/ui/displayscale.h"
#include "core/empresas.h"
#include "core/pictures.h"
#include "core/ui/programwindows.h"
#include "core/ui/tbtnbmp.h"
#include "grid/teditbrowse.h"
#include "platform/prompter.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lodrix {

namespace {

const QString kCaption = QStringLiteral("Usuarios");

// The grid's cells: the five elements of a user row.
GridRow gridRow(const UserEntry& user)
{
    // The first cell is 1 for a changed row and empty otherwise. The grid shows only cells 2 and
    // 3.
    return GridRow(Row{user.changed ? Value(1) : Value(QString()), Value(user.usuario), Value(user.nivel),
                       Value(user.clave), Value(user.cambiarClave)});
}

TBtnBmp* pictureButton(QWidget* parent, const QString& picture, const QString& tip)
{
    auto* button = new TBtnBmp(QString(), pictureIcon(picture), parent);
    button->setFlat(true);
    button->setFixedSize(scaledSize(24), scaledSize(24));
    button->setToolTip(tip);
    return button;
}

}  // namespace

TUSUARIOS::TUSUARIOS(QWidget* parent, TEMPRESA* company)
    : TStdForm(RecordContext{company ? company : OEMPRE()}, parent), users_(*oEmpresa())
{
    setWindowTitle(kCaption);
    setWindowIcon(pictureIcon(QStringLiteral("Candado")));
    SetHelpTopic(QStringLiteral("usuarios"));
    SetClientSize(320, 260);
    makeControls();
    FORMINITIALIZE();
    New();
    // Set again here because showRows first runs inside FORMINITIALIZE, before New().
    oOk()->setEnabled(users_.hasChanges());
}

void TUSUARIOS::makeControls()
{
    OBEVEL1 = new QFrame(client());
    OBEVEL1->setGeometry(client()->rect());
    OUSUARIOS = new TEditBrowse(OBEVEL1, nScale());
    OUSUARIOS->lAutoAppend = false;
    OADDUSER = pictureButton(OBEVEL1, QStringLiteral("XA_BMP_INSERT"), QStringLiteral("Añadir un usuario"));
    ODELUSER = pictureButton(OBEVEL1, QStringLiteral("XA_BMP_DELETE"), QStringLiteral("Eliminar el usuario"));
    OEDITUSER = pictureButton(OBEVEL1, QStringLiteral("XA_BMP_EDIT"), QStringLiteral("Modificar el usuario"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OADDUSER);
    buttons->addWidget(ODELUSER);
    buttons->addWidget(OEDITUSER);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(OBEVEL1);
    layout->addWidget(OUSUARIOS, 1);
    layout->addLayout(buttons);

    OUSUARIOS->OnEdit = [this](XEditBrowse& grid, int newRecord) { return USUARIOSEDIT(grid, newRecord); };
    OUSUARIOS->OnDelete = [this](XEditBrowse& grid) { return USUARIOSDELETE(grid); };
    connect(OADDUSER, &QPushButton::clicked, this, [this] { ADDUSERCLICK(); });
    connect(ODELUSER, &QPushButton::clicked, this, [this] { DELUSERCLICK(); });
    connect(OEDITUSER, &QPushButton::clicked, this, [this] { EDITUSERCLICK(); });
}

void TUSUARIOS::FORMINITIALIZE()
{
    constexpr int kWidth = 140;
    OUSUARIOS->AddCol(Value(2), {}, QStringLiteral("Usuario"), kWidth);
    OUSUARIOS->AddCol(Value(3), {}, QStringLiteral("Sólo lectura"), kWidth, taCENTER);
    users_.load();
    // The grid is bound once to rows_. showRows then refills the same list in place and reloads.
    OUSUARIOS->SetArray(rows_);
    showRows();
    // Adjusts column 1, the user name, after the rows have been loaded.
    OUSUARIOS->AdjustColWidth(1);
}

void TUSUARIOS::showRows()
{
    rows_.clear();
    for (const UserEntry& user : users_.rows())
        rows_ << gridRow(user);
    OUSUARIOS->Reload();
    // oOk() is checked because showRows is first called before New().
    if (oOk())
        oOk()->setEnabled(users_.hasChanges());
}

int TUSUARIOS::currentRow() const
{
    const int row = OUSUARIOS->dataRow(OUSUARIOS->nRow());
    // Converts the grid's 1-based data row to a table index. With 3 users, data row 3 gives 2, and
    // data rows 0 or 4 give -1.
    return row >= 1 && row <= users_.rows().size() ? row - 1 : -1;
}

Value TUSUARIOS::USUARIOSEDIT(XEditBrowse&, int newRecord)
{
    // A new record edits row -1, a new user. Editing with no current row is refused without
    // opening the dialog.
    const int row = newRecord ? -1 : currentRow();
    if (!newRecord && row < 0)
        return Value(kAnswerRefused);
    TUsuario dialog(this, users_, row);
    if (dialog.exec() != QDialog::Accepted)
        return Value(kAnswerRefused);
    if (row < 0)
        users_.append(dialog.edit());
    else
        users_.applyEdit(row, dialog.edit());
    showRows();
    // The table has changed, so the grid is told to reload instead of storing a row itself.
    return Value(kAnswerReload);
}

Value TUSUARIOS::USUARIOSDELETE(XEditBrowse&)
{
    const int row = currentRow();
    if (row < 0)
        return Value(false);
    switch (users_.removalKind(row)) {
    case UserTable::Removal::LastAdministrator:
        // Removing the last administrator needs two confirmations, and either "no" stops it.
        if (!MsgNoYes(QStringLiteral("Si elimina el administrador, la empresa quedará sin usuarios y se podrá "
                                     "abrir sin identificarse.\r\n¿Desea eliminarlo?"))
            || !MsgNoYes(QStringLiteral("¿Está seguro?")))
            return Value(false);
        // This removal is saved at once and then closes the dialog. Any failure is shown by
        // showOutcome and leaves the dialog open.
        if (showOutcome(users_.removeLastUser())) {
            saved_ = true;
            showRows();
            done(QDialog::Accepted);
        }
        // Every path answers false, so the grid never deletes a row itself; showRows has already
        // rebuilt the rows.
        return Value(false);
    case UserTable::Removal::AdministratorWithOthers:
        MsgAlert(QStringLiteral("El administrador sólo puede eliminarse cuando es el único usuario."));
        return Value(false);
    case UserTable::Removal::Ordinary:
        break;
    }
    if (!MsgNoYes(QStringLiteral("¿Desea eliminar el usuario ") + users_.rows()[row].usuario + QStringLiteral("?")))
        return Value(false);
    // Removed only in memory; it is saved by ACEPTAR.
    users_.remove(row);
    showRows();
    // The row is gone from the grid's rows already.
    return Value(false);
}

void TUSUARIOS::ADDUSERCLICK()
{
    OUSUARIOS->Append();
}

void TUSUARIOS::DELUSERCLICK()
{
    OUSUARIOS->Delete();
}

void TUSUARIOS::EDITUSERCLICK()
{
    // Edit is not started when the cursor is on no user.
    if (currentRow() >= 0)
        OUSUARIOS->Edit();
}

bool TUSUARIOS::ACEPTAR()
{
    if (!showOutcome(users_.ACEPTAR()))
        return false;
    saved_ = true;
    showRows();
    return true;
}

bool TUSUARIOS::AcceptChecks()
{
    // With nothing to save, Ok passes without saving.
    return !users_.hasChanges() || ACEPTAR();
}

bool TUSUARIOS::FORMCLOSE()
{
    if (!users_.hasChanges())
        return true;
    const int answer = prompter().choose(MsgKind::Question, QStringLiteral("¿Desea guardar los cambios?"), kCaption,
                                         {QStringLiteral("&Sí"), QStringLiteral("&No"), QStringLiteral("&Cancelar")},
                                         0);
    // 0 saves and closes only when saving works, 1 closes without saving, and any other answer
    // keeps the dialog open.
    if (answer == 0)
        return ACEPTAR();
    return answer == 1;
}

void TUSUARIOS::done(int result)
{
    // Calls made during closing return at once, so FORMCLOSE's question is asked only once per
    // close.
    if (closing_)
        return;
    // Every way of closing passes through FORMCLOSE, including the done(Accepted) after removing
    // the last administrator.
    if (!FORMCLOSE())
        return;
    closing_ = true;
    TStdForm::done(result);
    closing_ = false;
}

bool runUsersDialog(TEMPRESA& company)
{
    if (!mayEditUsers(company)) {
        MsgAlert(QStringLiteral("Sólo el administrador puede configurar los usuarios."));
        return false;
    }
    TUSUARIOS dialog(OPRINCIPAL(), &company);
    dialog.exec();
    // True when anything was saved, whatever result the dialog closed with.
    return dialog.saved();
}

}  // namespace lodrix
