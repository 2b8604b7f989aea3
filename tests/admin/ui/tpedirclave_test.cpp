/*
 * Tests the login dialog TPedirClave. It covers user names matched in any case against stored
 * hashes, the balloon tip after a failed attempt, the retry wait enforced through LoginThrottle,
 * and refusal after the third failure. It also covers the second page, where a user marked to
 * change the password types a new one twice. The fixture shows a dialog over two fixed users and
 * replaces the clock with its own `now`. attempt() moves `now` on by a minute before each try, so
 * the wait only blocks when a test clicks without it. LoginOnOpenTest runs the same dialog through
 * the company's login hook and checks what is written to Usuarios.
 */
#include "askingopener.h"
#include "admin/ui/tpedirclave.h"

#include "admin/loginthrottle.h"
#include "admin/ui/balloontip.h"
#include "companyfixture.h"
#include "core/companyui.h"
#include "core/passwordhash.h"
#include "core/ui/tbtnbmp.h"
#include "platform/clock.h"
#include "whenmodal.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace lodrix {
namespace {

using test::CompanyFixture;

const QList<UserRow>& companyUsers()
{
    // The second user carries "S" in the last field, the mark that sends it to the change-password
    // page after logging in.
    static const QList<UserRow> users = {
        {QStringLiteral("ana"), {}, HASHCLAVE(QStringLiteral("clave-de-ana")), {}},
        {QStringLiteral("nuevo"), {}, HASHCLAVE(QStringLiteral("temporal-1")), QStringLiteral("S")},
    };
    return users;
}

class LoginDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // LoginThrottle is reset at both ends, so one test's failures cannot delay the next.
        LoginThrottle::reset();
        // The lambda captures this, so the clock reads `now` as each test changes it.
        setClockForTesting([this] { return now; });
        dialog.show();
        // Key clicks and focus need the window actually on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    void TearDown() override
    {
        setClockForTesting({});
        LoginThrottle::reset();
    }
    void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        // Selecting everything and deleting it empties the field first, so the typing replaces the
        // old text rather than adding to it.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void attempt(const QString& user, const QString& password)
    {
        // A minute between attempts keeps each one outside the throttle's wait.
        now = now.addSecs(60);
        type(dialog.oUser, user);
        type(dialog.oPassword, password);
        QTest::mouseClick(dialog.oBtnOk, Qt::LeftButton);
    }

    QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(9, 0));
    test::RecordingPrompter prompts;
    TPedirClave dialog{nullptr, nullptr, companyUsers(), false};
};

TEST_F(LoginDialogTest, ANameInAnotherCaseLogsInAsStored)
{
    attempt(QStringLiteral("ANA"), QStringLiteral("clave-de-ana"));
    EXPECT_EQ(dialog.result(), TPedirClave::kLoggedIn);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.answer().user, QStringLiteral("ana"));
    EXPECT_EQ(dialog.answer().password, QStringLiteral("clave-de-ana"));
    EXPECT_TRUE(dialog.answer().newPassword.isEmpty());
    // checkedHash is the stored hash the password was verified against.
    EXPECT_EQ(dialog.answer().checkedHash, companyUsers().first().clave);
}

TEST_F(LoginDialogTest, WrongAttemptsShowTheTipAndTheThirdEndsWithTwo)
{
    attempt(QStringLiteral("ana"), QStringLiteral("mala"));
    ASSERT_TRUE(dialog.isVisible());
    BalloonTip* tip = dialog.balloonTip();
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->title(), QStringLiteral("Identificación"));
    EXPECT_EQ(tip->text(), QStringLiteral("El nombre de usuario no existe o la contraseña es incorrecta."));
    EXPECT_EQ(tip->edit(), dialog.oPassword);
    // The tip points into the password field in global coordinates, 4 pixels from its left edge
    // and 8 above its bottom.
    EXPECT_EQ(tip->pos(), dialog.oPassword->mapToGlobal(QPoint(4, dialog.oPassword->height() - 8)));
    EXPECT_TRUE(dialog.oTimer1->isActive());
    // Ten seconds. Timer1Timer, called below, stands in for the timer running out.
    EXPECT_EQ(dialog.oTimer1->interval(), 10000);

    // The next keystroke in either field hides it.
    QTest::keyClick(dialog.oUser, Qt::Key_X);
    EXPECT_FALSE(tip->isVisible());

    attempt(QStringLiteral("nadie"), QStringLiteral("clave-de-ana"));
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_TRUE(tip->isVisible());
    // Calling the handler directly acts as the timeout: it hides the tip and stops the timer.
    dialog.Timer1Timer();
    EXPECT_FALSE(tip->isVisible());
    EXPECT_FALSE(dialog.oTimer1->isActive());

    // The third failure closes the dialog with kRefused.
    attempt(QStringLiteral("ana"), QStringLiteral("otra"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), TPedirClave::kRefused);
}

TEST_F(LoginDialogTest, AnAttemptTooSoonAfterAFailureIsNotTried)
{
    attempt(QStringLiteral("ana"), QStringLiteral("mala"));
    // The click comes without moving `now` on, right after a failure. The tip asks to wait one
    // second, and the attempt still counts, bringing nIntentos to 2.
    type(dialog.oPassword, QStringLiteral("clave-de-ana"));
    QTest::mouseClick(dialog.oBtnOk, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.balloonTip()->text().contains(QStringLiteral("Espere 1 segundo")));
    EXPECT_EQ(dialog.nIntentos(), 2);
}

TEST_F(LoginDialogTest, EscapeEndsWithTwo)
{
    QTest::keyClick(dialog.oUser, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), TPedirClave::kRefused);
}

TEST_F(LoginDialogTest, AUserWhoMustChangeThePasswordTypesANewOneTwice)
{
    attempt(QStringLiteral("nuevo"), QStringLiteral("temporal-1"));
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.oPages1->currentWidget(), dialog.oPage2);
    EXPECT_FALSE(dialog.oBtnOk->isEnabled()) << "until something is typed";
    EXPECT_TRUE(dialog.oNueva->hasFocus());

    // Typing into the new-password field is what enables OK.
    QTest::keyClicks(dialog.oNueva, QStringLiteral("definitiva"));
    EXPECT_TRUE(dialog.oBtnOk->isEnabled());
    // Differs from the first entry only in the case of its first letter. The passwords must match
    // exactly, so the tip points at the repeat field.
    type(dialog.oRepetir, QStringLiteral("Definitiva"));
    QTest::mouseClick(dialog.oBtnOk, Qt::LeftButton);
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.balloonTip()->edit(), dialog.oRepetir);
    EXPECT_EQ(dialog.balloonTip()->title(), QStringLiteral("Cambiar contraseña"));
    EXPECT_EQ(dialog.balloonTip()->text(),
              QStringLiteral("La contraseña no coincide. Debe escribirla dos veces exactamente igual."));

    // A matching five-letter password is still refused, and this time the tip points at the
    // new-password field.
    type(dialog.oNueva, QStringLiteral("corta"));
    type(dialog.oRepetir, QStringLiteral("corta"));
    QTest::mouseClick(dialog.oBtnOk, Qt::LeftButton);
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.balloonTip()->edit(), dialog.oNueva);

    type(dialog.oNueva, QStringLiteral("definitiva"));
    type(dialog.oRepetir, QStringLiteral("definitiva"));
    QTest::mouseClick(dialog.oBtnOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), TPedirClave::kLoggedIn);
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("Se ha establecido una nueva contraseña.")});
    EXPECT_EQ(dialog.answer().user, QStringLiteral("nuevo"));
    EXPECT_EQ(dialog.answer().newPassword, QStringLiteral("definitiva"));
}

// The dialog as the company object runs it when a company with users opens.
class LoginOnOpenTest : public CompanyFixture {
protected:
    struct Ui : CompanyUi {
        // Passes the company's login request straight to runLoginDialog, so the real dialog runs.
        std::optional<LoginAnswer> login(TEMPRESA& company, const QList<UserRow>& users) override
        {
            return runLoginDialog(company, users);
        }
    };
    void SetUp() override
    {
        CompanyFixture::SetUp();
        LoginThrottle::reset();
        setCompanyUi(&ui);
    }
    void TearDown() override
    {
        setCompanyUi(nullptr);
        CompanyFixture::TearDown();
    }
    Ui ui;
    test::AskingOpener opener;
};

TEST_F(LoginOnOpenTest, TheNewPasswordIsStoredAndTheMarkCleared)
{
    // Stores Eva with level 'S' and the change mark set; the name is typed below as "EVA".
    db().Execute(QStringLiteral("INSERT INTO Usuarios(Usuario,Nivel,Clave,CambiarClave) VALUES('Eva','S',?,'S')"),
                 {Value(HASHCLAVE(QStringLiteral("temporal-1")))});
    test::whenModal<TPedirClave>([](TPedirClave& dialog) {
        dialog.oUser->setText(QStringLiteral("EVA"));
        dialog.oPassword->setText(QStringLiteral("temporal-1"));
        // BtnOkClick is called directly: the first call checks the password and moves to the
        // change page, the second accepts the new one.
        dialog.BtnOkClick();
        dialog.oNueva->setText(QStringLiteral("definitiva"));
        dialog.oRepetir->setText(QStringLiteral("definitiva"));
        dialog.BtnOkClick();
    });
    // The company takes the stored spelling of the name, and with this user's level 'S' it opens
    // read-only.
    ASSERT_TRUE(company->PEDIRUSUARIO());
    EXPECT_EQ(company->user(), QStringLiteral("Eva"));
    EXPECT_TRUE(company->readOnly());
    const Row row = db().QueryRow(QStringLiteral("SELECT Nivel, Clave, CambiarClave FROM Usuarios"));
    EXPECT_EQ(row.value(0).toText(), QStringLiteral("S"));
    // The new password is checked through verifyPassword rather than compared as text, and the
    // change mark is left empty.
    EXPECT_TRUE(verifyPassword(QStringLiteral("definitiva"), row.value(1).toText()));
    EXPECT_EQ(row.value(2).toText(), QString());
}

}  // namespace
}  // namespace lodrix
