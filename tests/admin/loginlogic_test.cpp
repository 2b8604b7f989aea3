/*
 * Tests LoginLogic, which checks a typed name and password against a company's user rows and
 * answers LoggedIn, Failed, Refused, Wait or ChangePassword. It also tests LoginThrottle, whose
 * waiting for each company is shared by every LoginLogic of that company. The fixture clears the
 * throttle and installs a clock that reads the test's now, so the tests make a wait run out by
 * moving now rather than by sleeping. Further cases cover login by password alone, the rules for a
 * new password, old hash formats and the ini setting that allows password-alone login.
 */
#include "admin/loginlogic.h"
#include "admin/loginthrottle.h"

#include "core/passwordhash.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "testfolder.h"

#include <gtest/gtest.h>

namespace lodrix {
namespace {

using Outcome = LoginLogic::Outcome;

// Hashes are slow on purpose: made once for every test.
const QList<UserRow>& companyUsers()
{
    // A function-local static, built on the first call and shared by every test. The last field
    // set for nuevo marks a user who must change the password.
    static const QList<UserRow> users = {
        {QStringLiteral("ana"), {}, HASHCLAVE(QStringLiteral("clave-de-ana")), {}},
        {QStringLiteral("luis"), QStringLiteral("S"), HASHCLAVE(QStringLiteral("luis123456")), {}},
        {QStringLiteral("eva"), {}, HASHCLAVE(QStringLiteral("eva12345")), {}},
        {QStringLiteral("nuevo"), {}, HASHCLAVE(QStringLiteral("temporal-1")), QStringLiteral("S")},
    };
    return users;
}

class LoginLogicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoginThrottle::reset();
        // Time is read through this clock, so advancing now is how a test lets a wait run out.
        setClockForTesting([this] { return now; });
    }
    void TearDown() override
    {
        setClockForTesting({});
        LoginThrottle::reset();
    }
    // Moves the clock past any waiting a failure imposed.
    void later() { now = now.addSecs(60); }

    // A fixed starting time keeps the wait arithmetic repeatable.
    QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(9, 0));
};

TEST_F(LoginLogicTest, TheNameIsFoundWithoutRegardToCaseAndGivenAsStored)
{
    LoginLogic logic(QStringLiteral("001"), companyUsers(), false);
    // Typed in upper case; the result gives the stored lower-case name, the typed password and the
    // stored hash.
    const auto result = logic.identify(QStringLiteral("ANA"), QStringLiteral("clave-de-ana"));
    EXPECT_EQ(result.outcome, Outcome::LoggedIn);
    EXPECT_EQ(result.user, QStringLiteral("ana"));
    EXPECT_EQ(result.password, QStringLiteral("clave-de-ana"));
    EXPECT_EQ(result.hash, companyUsers().first().clave);
}

TEST_F(LoginLogicTest, TheThirdFailureRefusesTheLogin)
{
    LoginLogic logic(QStringLiteral("001"), companyUsers(), false);
    EXPECT_EQ(logic.identify(QStringLiteral("ana"), QStringLiteral("mala")).outcome, Outcome::Failed);
    later();
    // An unknown name counts as a failure, just as a wrong password does.
    EXPECT_EQ(logic.identify(QStringLiteral("nadie"), QStringLiteral("clave-de-ana")).outcome, Outcome::Failed);
    later();
    // nIntentos is the number of the coming attempt: 2 after one failure, 3 after two.
    EXPECT_EQ(logic.nIntentos(), 3);
    // The third attempt is refused outright, here with an empty password.
    EXPECT_EQ(logic.identify(QStringLiteral("ana"), {}).outcome, Outcome::Refused);
}

TEST_F(LoginLogicTest, APasswordAloneIdentifiesItsUserOnlyWhenAllowedAndLongEnough)
{
    struct Case {
        bool allowed;
        const char* userField;
        const char* passwordField;
        Outcome outcome;
    };
    // The password can be typed in either field; it counts only when allowed and at least 10
    // characters long.
    const Case cases[] = {
        {true, "luis123456", "", Outcome::LoggedIn},
        {true, "", "luis123456", Outcome::LoggedIn},
        {true, "eva12345", "", Outcome::Failed},  // fewer than 10 characters
        {true, "", "eva12345", Outcome::Failed},
        {false, "luis123456", "", Outcome::Failed},
        {false, "", "luis123456", Outcome::Failed},
    };
    for (const Case& c : cases) {
        // Reset for each case so that a failure in one case does not make the next one wait.
        LoginThrottle::reset();
        LoginLogic logic(QStringLiteral("001"), companyUsers(), c.allowed);
        const auto result = logic.identify(QString::fromLatin1(c.userField), QString::fromLatin1(c.passwordField));
        EXPECT_EQ(result.outcome, c.outcome) << c.allowed << " '" << c.userField << "' '" << c.passwordField << "'";
        if (c.outcome == Outcome::LoggedIn) {
            EXPECT_EQ(result.user, QStringLiteral("luis"));
            EXPECT_EQ(result.password, QStringLiteral("luis123456"));
            EXPECT_EQ(result.hash, companyUsers().at(1).clave);
        }
    }
}

TEST_F(LoginLogicTest, AUserWhoMustChangeThePasswordChoosesAnAcceptableOne)
{
    LoginLogic logic(QStringLiteral("001"), companyUsers(), false);
    // The name is matched regardless of case, and nuevo's marker turns a correct password into
    // ChangePassword.
    ASSERT_EQ(logic.identify(QStringLiteral("Nuevo"), QStringLiteral("temporal-1")).outcome, Outcome::ChangePassword);
    using NP = LoginLogic::NewPassword;
    struct Case {
        const char* nueva;
        const char* repetir;
        NP answer;
    };
    // The two entries must match exactly, including case and trailing blanks; fewer than 8
    // characters is too short; the current password is refused; 8 characters are enough.
    const Case cases[] = {
        {"definitiva", "definitivA", NP::Different},
        {"definitiva", "definitiva ", NP::Different},
        {"", "", NP::TooShort},
        {"1234567", "1234567", NP::TooShort},
        {"temporal-1", "temporal-1", NP::SameAsCurrent},
        {"12345678", "12345678", NP::Accepted},
    };
    for (const Case& c : cases)
        EXPECT_EQ(logic.checkNewPassword(QString::fromLatin1(c.nueva), QString::fromLatin1(c.repetir)), c.answer)
            << c.nueva << " / " << c.repetir;
}

TEST_F(LoginLogicTest, EveryFailureMakesTheNextAttemptWaitLonger)
{
    const QString code = QStringLiteral("001");
    LoginLogic first(code, companyUsers(), false);
    ASSERT_EQ(first.identify(QStringLiteral("ana"), QStringLiteral("mala")).outcome, Outcome::Failed);

    // Too soon: not even the right password is tried, and no attempt counts.
    const auto early = first.identify(QStringLiteral("ana"), QStringLiteral("clave-de-ana"));
    EXPECT_EQ(early.outcome, Outcome::Wait);
    // The first failure sets a 1000 ms wait; an attempt inside it reports the time left and leaves
    // nIntentos at 2.
    EXPECT_EQ(early.waitMs, 1000);
    EXPECT_EQ(first.nIntentos(), 2);

    // The waiting outlives the dialog and doubles up to 30 s.
    const qint64 expected[] = {2000, 4000, 8000, 16000, 30000, 30000};
    for (qint64 wait : expected) {
        // Advancing by exactly the time left allows the next attempt, and a new LoginLogic for the
        // same company still sees the throttle.
        now = now.addMSecs(LoginThrottle::remainingMs(code));
        LoginLogic again(code, companyUsers(), false);
        ASSERT_EQ(again.identify(QStringLiteral("ana"), QStringLiteral("mala")).outcome, Outcome::Failed);
        EXPECT_EQ(LoginThrottle::remainingMs(code), wait);
        EXPECT_EQ(LoginThrottle::remainingMs(QStringLiteral("002")), 0) << "other companies do not wait";
    }
    // One millisecond short of the 30000 ms wait still answers Wait; at the full wait the right
    // password logs in and the throttle is cleared.
    now = now.addMSecs(29999);
    EXPECT_EQ(first.identify(QStringLiteral("ana"), QStringLiteral("clave-de-ana")).outcome, Outcome::Wait);
    now = now.addMSecs(1);
    EXPECT_EQ(first.identify(QStringLiteral("ana"), QStringLiteral("clave-de-ana")).outcome, Outcome::LoggedIn);
    EXPECT_EQ(LoginThrottle::remainingMs(code), 0);
}

TEST_F(LoginLogicTest, OldHashesStillIdentifyTheirUser)
{
    // A hash in the older format, made from the password and a second text, stored under the name
    // in a different case.
    const QList<UserRow> users = {
        {QStringLiteral("Ana"), {}, legacyPasswordHash(QStringLiteral("clave1"), QStringLiteral("0A0B0C0D")), {}}};
    LoginLogic logic(QStringLiteral("001"), users, false);
    EXPECT_EQ(logic.identify(QStringLiteral("ana"), QStringLiteral("clave1")).outcome, Outcome::LoggedIn);
}

TEST(LoginSetting, APasswordAloneIdentifiesOnlyWhenLodrixIniSaysSo)
{
    // Runs in a fresh working folder, so the program's ini starts without the setting.
    test::WorkingFolder folder;
    EXPECT_FALSE(LoginLogic::passwordAloneSetting());
    IniFile ini = IniFile::program();
    // .F. keeps the setting off.
    ASSERT_TRUE(ini.writeString(QStringLiteral("usuarios"), QStringLiteral("soloclave"), QStringLiteral(".F.")));
    EXPECT_FALSE(LoginLogic::passwordAloneSetting());
    // A section and key written in a different case reach the same setting, and .T. turns it on.
    ASSERT_TRUE(ini.writeString(QStringLiteral("USUARIOS"), QStringLiteral("SoloClave"), QStringLiteral(".T.")));
    EXPECT_TRUE(LoginLogic::passwordAloneSetting());
}

}  // namespace
}  // namespace lodrix
