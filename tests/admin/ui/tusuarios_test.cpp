/*
 * Exercises the users dialog on a company whose Usuarios table the tests fill directly, with
 * passwords stored through HASHCLAVE and checked back through verifyPassword. Forms for a single
 * user are answered inside whenModal handlers. The recording prompter queues answers to questions
 * (0 is yes, 1 is no, 2 is cancel) and collects the messages shown. The tests show that edits stay
 * in the grid and in users().ABORRADOS until Aceptar, or a yes to the close question, writes them.
 * The one exception is deleting the last administrator, which is written at once.
 */
#include "admin/ui/tusuarios.h"

#include "admin/ui/tusuario.h"
#include "companyfixture.h"
#include "core/passwordhash.h"
#include "core/ui/tbtnbmp.h"
#include "grid/teditbrowse.h"
#include "whenmodal.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace lodrix {
namespace {

using test::CompanyFixture;
using test::whenModal;

class UsersDialogTest : public CompanyFixture {
protected:
    // nivel defaults to empty, the value the dialog itself stores for the administrator.
    void addStored(const QString& name, const QString& password, const QString& nivel = {})
    {
        db().Execute(QStringLiteral("INSERT INTO Usuarios(Usuario,Nivel,Clave,CambiarClave) VALUES(?,?,?,'')"),
                     {Value(name), Value(nivel), Value(HASHCLAVE(password))});
    }
    std::unique_ptr<TUSUARIOS> open()
    {
        auto dialog = std::make_unique<TUSUARIOS>(nullptr, company);
        dialog->show();
        return dialog;
    }
    void selectUser(TUSUARIOS& dialog, const QString& name)
    {
        // Rows are 1-based and column 1 holds the name. A missing name records a non-fatal failure
        // and leaves the current row unchanged.
        for (int row = 1; row <= dialog.OUSUARIOS->nLen(); ++row)
            if (dialog.OUSUARIOS->cellValue(row, 1).toText() == name) {
                dialog.OUSUARIOS->GoTo(row);
                return;
            }
        ADD_FAILURE() << "no row " << name.toStdString();
    }
    QStringList gridNames(TUSUARIOS& dialog)
    {
        QStringList names;
        for (int row = 1; row <= dialog.OUSUARIOS->nLen(); ++row)
            names << dialog.OUSUARIOS->cellValue(row, 1).toText();
        return names;
    }
};

TEST_F(UsersDialogTest, ACompanyWithoutUsersShowsTheAdministratorAndClosingKeepsItWithoutUsers)
{
    auto dialog = open();
    // With no stored users the grid still offers an Administrador row, and Ok starts enabled for
    // it.
    EXPECT_EQ(gridNames(*dialog), QStringList{QStringLiteral("Administrador")});
    EXPECT_TRUE(dialog->oOk()->isEnabled());

    // Without a password the administrator cannot be saved.
    QTest::mouseClick(dialog->oOk(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(count("Usuarios"), 0);

    prompts.answers.enqueue(1);  // do not save
    // The close question gets the queued no, so the dialog closes and nothing is written.
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(count("Usuarios"), 0);
}

TEST_F(UsersDialogTest, TheAdministratorGetsAGeneratedPasswordAndIsNeverReadOnly)
{
    auto dialog = open();
    QString generated;
    whenModal<TUsuario>([&generated](TUsuario& user) {
        // The administrator's name is fixed and the account cannot be made read-only.
        EXPECT_FALSE(user.oUsuario->isEnabled());
        EXPECT_FALSE(user.oSoloLectura->isChecked());
        EXPECT_FALSE(user.oSoloLectura->isEnabled());
        EXPECT_FALSE(user.oMantener->isVisible()) << "there is no password to keep";
        EXPECT_TRUE(user.oPassword->isEnabled());
        // GenerarClick fills a 10-character password and shows it in clear.
        user.GenerarClick();
        generated = user.oPassword->text();
        EXPECT_EQ(user.oPassword->echoMode(), QLineEdit::Normal) << "a generated password is shown";
        user.oUsar->setChecked(true);
        user.accept();
    });
    dialog->EDITUSERCLICK();
    ASSERT_EQ(generated.size(), 10);
    QTest::mouseClick(dialog->oOk(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->saved());
    // The administrator is stored with an empty Nivel, an empty CambiarClave, and a hash that
    // verifies against the generated password.
    const Row row = db().QueryRow(QStringLiteral("SELECT Usuario, Nivel, Clave, CambiarClave FROM Usuarios"));
    EXPECT_EQ(row.value(0).toText(), QStringLiteral("Administrador"));
    EXPECT_EQ(row.value(1).toText(), QString());
    EXPECT_TRUE(verifyPassword(generated, row.value(2).toText()));
    EXPECT_EQ(row.value(3).toText(), QString());
}

TEST_F(UsersDialogTest, ANewUserNeedsAFreeNameAndAPassword)
{
    addStored(QStringLiteral("ana"), QStringLiteral("a"));
    auto dialog = open();
    // Stored users loaded with no changes leave Ok disabled.
    EXPECT_FALSE(dialog->oOk()->isEnabled());
    whenModal<TUsuario>([this](TUsuario& user) {
        EXPECT_FALSE(user.oMantener->isVisible());
        EXPECT_TRUE(user.oCambiar->isChecked());
        // The name check ignores case: ANA clashes with the stored ana, so accept shows the
        // message and the form stays open for another try.
        QTest::keyClicks(user.oUsuario, QStringLiteral("ANA"));
        user.accept();
        EXPECT_EQ(prompts.messages.value(0), QStringLiteral("¡ Ya existe un usuario con este nombre !"));
        user.oUsuario->setText(QStringLiteral("luis"));
        user.oSoloLectura->setChecked(true);
        user.accept();
        // With no password yet, the second accept adds one more message and still keeps the form
        // open.
        EXPECT_EQ(prompts.messages.size(), 2) << "no password yet";
        // For a new user oCambiar starts checked, and with it the password field is open for a
        // temporary password.
        EXPECT_TRUE(user.oPassword->isEnabled()) << "a temporary password";
        QTest::keyClicks(user.oPassword, QStringLiteral("temporal"));
        EXPECT_EQ(user.oPassword->echoMode(), QLineEdit::Password) << "a typed password is masked";
        user.oMostrar->click();
        EXPECT_EQ(user.oPassword->echoMode(), QLineEdit::Normal);
        user.accept();
    });
    dialog->ADDUSERCLICK();
    // The new user joins the grid after the stored one; until ACEPTAR only the grid and Ok change.
    EXPECT_EQ(gridNames(*dialog), (QStringList{QStringLiteral("ana"), QStringLiteral("luis")}));
    EXPECT_TRUE(dialog->oOk()->isEnabled());
    ASSERT_TRUE(dialog->ACEPTAR());
    // A successful ACEPTAR writes the rows and disables Ok again.
    EXPECT_FALSE(dialog->oOk()->isEnabled());
    const Row row = db().QueryRow(QStringLiteral("SELECT Nivel, Clave, CambiarClave FROM Usuarios WHERE Usuario='luis'"));
    // Read-only gives Nivel S, and oCambiar gives CambiarClave S.
    EXPECT_EQ(row.value(0).toText(), QStringLiteral("S"));
    EXPECT_TRUE(verifyPassword(QStringLiteral("temporal"), row.value(1).toText()));
    EXPECT_EQ(row.value(2).toText(), QStringLiteral("S"));
}

TEST_F(UsersDialogTest, UsarEnablesThePasswordAndLeavingItEmptiesIt)
{
    addStored(QStringLiteral("ana"), QStringLiteral("a"));
    auto dialog = open();
    whenModal<TUsuario>([](TUsuario& user) {
        // Editing a stored user starts on oMantener, with the password field and the generator
        // disabled.
        EXPECT_TRUE(user.oMantener->isChecked());
        EXPECT_FALSE(user.oPassword->isEnabled());
        EXPECT_FALSE(user.oGenerar->isEnabled());
        user.oUsar->setChecked(true);
        EXPECT_TRUE(user.oPassword->isEnabled());
        EXPECT_TRUE(user.oGenerar->isEnabled());
        user.oPassword->setText(QStringLiteral("nueva"));
        user.oCambiar->setChecked(true);
        // Switching from oUsar to oCambiar disables the field and clears whatever was typed.
        EXPECT_FALSE(user.oPassword->isEnabled());
        EXPECT_TRUE(user.oPassword->text().isEmpty());
        user.reject();
    });
    dialog->EDITUSERCLICK();
    EXPECT_FALSE(dialog->oOk()->isEnabled()) << "a cancelled edit changes nothing";
}

TEST_F(UsersDialogTest, TheLastAdministratorIsDeletedAfterTwoYesAnswers)
{
    addStored(QStringLiteral("Administrador"), QStringLiteral("a"));
    auto dialog = open();
    // Two answers are queued per attempt, so this first attempt's second question gets no.
    prompts.answers.enqueue(0);
    prompts.answers.enqueue(1);
    dialog->DELUSERCLICK();
    EXPECT_TRUE(dialog->isVisible()) << "the second question was answered no";
    EXPECT_EQ(count("Usuarios"), 1);

    prompts.answers.enqueue(0);
    prompts.answers.enqueue(0);
    dialog->DELUSERCLICK();
    // Unlike other deletions, this one reaches the table at once and closes the dialog as
    // accepted.
    EXPECT_EQ(count("Usuarios"), 0);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->saved());
}

TEST_F(UsersDialogTest, TheAdministratorIsNotDeletedWhileOtherUsersExist)
{
    addStored(QStringLiteral("Administrador"), QStringLiteral("a"));
    addStored(QStringLiteral("luis"), QStringLiteral("b"));
    auto dialog = open();
    selectUser(*dialog, QStringLiteral("Administrador"));
    // While luis exists, deleting the administrator only shows a message: no question is asked and
    // the grid is untouched.
    dialog->DELUSERCLICK();
    EXPECT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_EQ(gridNames(*dialog).size(), 2);
    EXPECT_FALSE(dialog->oOk()->isEnabled());

    selectUser(*dialog, QStringLiteral("luis"));
    prompts.answers.enqueue(0);
    dialog->DELUSERCLICK();
    EXPECT_EQ(gridNames(*dialog), QStringList{QStringLiteral("Administrador")});
    // A deletion moves the name into ABORRADOS and enables Ok; the table keeps both rows until
    // Aceptar.
    EXPECT_EQ(dialog->users().ABORRADOS(), QStringList{QStringLiteral("luis")});
    EXPECT_TRUE(dialog->oOk()->isEnabled());
    EXPECT_EQ(count("Usuarios"), 2) << "saved only on Aceptar";
}

TEST_F(UsersDialogTest, AFailedSaveKeepsTheRowsTheDeletedNamesAndAceptar)
{
    addStored(QStringLiteral("ana"), QStringLiteral("a"));
    addStored(QStringLiteral("eva"), QStringLiteral("e"));
    // The trigger aborts any insert of luis, so every save that includes luis fails.
    db().Execute(QStringLiteral("CREATE TRIGGER refuse_second BEFORE INSERT ON Usuarios WHEN NEW.Usuario='luis' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto dialog = open();
    selectUser(*dialog, QStringLiteral("eva"));
    prompts.answers.enqueue(0);
    dialog->DELUSERCLICK();
    whenModal<TUsuario>([](TUsuario& user) {
        user.oUsuario->setText(QStringLiteral("luis"));
        user.oPassword->setText(QStringLiteral("clave"));
        user.accept();
    });
    dialog->ADDUSERCLICK();

    QTest::mouseClick(dialog->oOk(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    // The failed save leaves the table as it was, eva included. The grid, ABORRADOS and Ok keep
    // the pending edits for another try.
    EXPECT_EQ(count("Usuarios"), 2);
    EXPECT_EQ(gridNames(*dialog), (QStringList{QStringLiteral("ana"), QStringLiteral("luis")}));
    EXPECT_EQ(dialog->users().ABORRADOS(), QStringList{QStringLiteral("eva")});
    EXPECT_TRUE(dialog->oOk()->isEnabled());

    // The close question: cancel keeps the dialog, yes saves.
    prompts.answers.enqueue(2);
    // Answer 2, cancel, keeps the dialog open with its edits.
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    db().Execute(QStringLiteral("DROP TRIGGER refuse_second"));
    prompts.answers.enqueue(0);
    // With the trigger gone, yes saves the edits: ana and luis remain and eva is deleted.
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(db().QueryArray(QStringLiteral("SELECT Usuario FROM Usuarios ORDER BY Usuario")).size(), 2);
    EXPECT_EQ(count("Usuarios", QStringLiteral("Usuario='eva'")), 0);
}

TEST_F(UsersDialogTest, OnlyTheLoggedInAdministratorOpensTheDialog)
{
    addStored(QStringLiteral("Administrador"), QStringLiteral("a"));
    addStored(QStringLiteral("ana"), QStringLiteral("b"));
    company->setUser(QStringLiteral("ana"));
    // runUsersDialog refuses any logged-in user other than the administrator, showing one message
    // and no dialog.
    EXPECT_FALSE(runUsersDialog(*company));
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("Sólo el administrador puede configurar los usuarios.")});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace lodrix
