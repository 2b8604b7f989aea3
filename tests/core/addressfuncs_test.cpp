/*
 * Checks the e-mail and web address validators, their prompts, and how mail and web pages go out
 * through replaceable platform hooks. FakeOpener and FakeSender install themselves as the
 * process-wide UrlOpener and MailSender in their constructors. They remove themselves in their
 * destructors, so each test's fakes serve only within its scope. Each fake records what it was
 * handed and answers with its works flag, which lets a test make the desktop fail on demand.
 * RecordingPrompter collects what would have been shown to the user.
 */
#include "core/addressfuncs.h"

#include "platform/mailsender.h"
#include "platform/urlopener.h"
#include "recordingprompter.h"

#include <gtest/gtest.h>

using namespace lodrix;

namespace {

struct FakeOpener : UrlOpener {
    FakeOpener() { setUrlOpener(this); }
    ~FakeOpener() override { setUrlOpener(nullptr); }
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return works;
    }
    QList<QUrl> opened;
    bool works = true;
};

struct FakeSender : MailSender {
    FakeSender() { setMailSender(this); }
    ~FakeSender() override { setMailSender(nullptr); }
    bool send(const MailMessage& m) override
    {
        sent << m.to;
        return works;
    }
    QStringList sent;
    bool works = true;
};

}  // namespace

TEST(ValidEmail, Reasons)
{
    struct Case {
        const char* address;
        const char* reason;
    };
    // An empty string yields no reason, and surrounding blanks are ignored. Every other case names
    // the one problem emailProblem reports for that address.
    const Case cases[] = {
        {"", ""},
        {"  ana@example.com  ", ""},
        {"Ana.Perez-Gil_2@Mail.Example.COM", ""},
        {"ana @example.com", "Contiene espacios"},
        {"ana.example.com", "No contiene una @"},
        {"ana@ex@ample.com", "Contiene más de una @"},
        {"@example.com", "No contiene nombre de usuario"},
        {"ana@", "No contiene nombre de servidor"},
        {".ana@example.com", "Empieza con un carácter no válido"},
        {"-ana@example.com", "Empieza con un carácter no válido"},
        {"ana.@example.com", "Hay un carácter no válido antes de la @"},
        {"ana@example.com.", "Termina con un carácter no válido"},
        {"ana@-example.com", "Hay un carácter no válido después de la @"},
        {"josé@example.com", "El nombre de usuario contiene vocales acentuadas"},
        {"JOSÉ@example.com", "El nombre de usuario contiene vocales acentuadas"},
        {"peña@example.com", "El nombre de usuario contiene eñes"},
        {"ana+x@example.com", "El nombre de usuario contiene caracteres no válidos"},
        {"ana@exámple.com", "El nombre del servidor contiene vocales acentuadas"},
        {"ana@españa.es", "El nombre del servidor contiene eñes"},
        {"ana@example.com?subject=x", "El nombre del servidor contiene caracteres no válidos"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(emailProblem(QString::fromUtf8(c.address)), QString::fromUtf8(c.reason)) << c.address;
}

TEST(ValidEmail, StopBoxOnlyWhenAsked)
{
    test::RecordingPrompter prompter;
    EXPECT_TRUE(showOutcome(VALIDEMAIL(QString())));
    // The outcome alone shows nothing; its message reaches the prompter only once showOutcome is
    // called on it.
    EXPECT_FALSE(VALIDEMAIL(QStringLiteral("ana@ex@ample.com")).isDone());
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_FALSE(showOutcome(VALIDEMAIL(QStringLiteral("ana@ex@ample.com"))));
    EXPECT_EQ(prompter.messages,
              QStringList{QStringLiteral("La dirección de e-mail parece ser incorrecta a causa de:\r\n\r\nContiene más de una @")});
}

TEST(ValidWeb, Reasons)
{
    struct Case {
        const char* address;
        const char* reason;
    };
    const Case cases[] = {
        {"", ""},
        {"www.example.com", ""},
        {"https://www.example.com/a?b=c", ""},
        {"www.exa mple.com", "Contiene espacios"},
        {"localhost", "No contiene un nombre de dominio"},
        {".example.com", "Empieza con un carácter no válido"},
        {"-example.com", "Empieza con un carácter no válido"},
        {"example.com-", "Termina con un carácter no válido"},
        {"www.exámple.com", "Contiene vocales acentuadas"},
        {"www.españa.es", "Contiene eñes"},
        {"WWW.ESPAÑA.ES", "Contiene eñes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(webProblem(QString::fromUtf8(c.address)), QString::fromUtf8(c.reason)) << c.address;
    test::RecordingPrompter prompter;
    EXPECT_FALSE(showOutcome(VALIDWEB(QStringLiteral("localhost"))));
    EXPECT_EQ(prompter.messages,
              QStringList{QStringLiteral("La dirección web parece ser incorrecta a causa de:\r\n\r\nNo contiene un nombre de dominio")});
}

TEST(SendMail, OnlyValidMailAddressesReachTheMailProgram)
{
    test::RecordingPrompter prompter;
    FakeSender sender;
    EXPECT_TRUE(showOutcome(SENDMAIL(QStringLiteral(" ana@example.com "))));
    // An empty address fails without a message. Of the three refusals here, only the two non-empty
    // ones add to the prompter, which gives the count of 2 below.
    EXPECT_FALSE(showOutcome(SENDMAIL(QString())));
    EXPECT_FALSE(showOutcome(SENDMAIL(QStringLiteral("-x@example.com"))));
    EXPECT_FALSE(showOutcome(SENDMAIL(QStringLiteral("http://example.com"))));
    EXPECT_EQ(sender.sent, QStringList{QStringLiteral("ana@example.com")});
    EXPECT_EQ(prompter.messages.size(), 2);  // the two invalid addresses

    sender.works = false;  // the desktop has no mail program
    // A failing sender turns into a third prompter message.
    EXPECT_FALSE(showOutcome(SENDMAIL(QStringLiteral("ana@example.com"))));
    EXPECT_EQ(prompter.messages.value(2),
              QStringLiteral("No se puede enviar el correo: el escritorio no tiene ningún programa de correo."));
}

TEST(WebNavigate, OnlyHttpAndHttpsAddressesAreOpened)
{
    test::RecordingPrompter prompter;
    FakeOpener opener;
    EXPECT_TRUE(showOutcome(WEBNAVIGATE(QStringLiteral("www.example.com"))));
    EXPECT_TRUE(showOutcome(WEBNAVIGATE(QStringLiteral("https://sede.example.es/a"))));
    EXPECT_FALSE(showOutcome(WEBNAVIGATE(QString())));
    // Every scheme listed here is refused without opening anything and without a message. Only the
    // two earlier URLs are recorded, and the prompter stays empty.
    for (const char* refused : {"file:///tmp/x.sh", "javascript:alert(1).x", "mailto:ana@example.com", "ftp://example.com",
                                "smb://srv.example/share"})
        EXPECT_FALSE(showOutcome(WEBNAVIGATE(QString::fromUtf8(refused)))) << refused;
    ASSERT_EQ(opener.opened.size(), 2);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("http://www.example.com")));
    EXPECT_EQ(opener.opened[1], QUrl(QStringLiteral("https://sede.example.es/a")));
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(webUrl(QStringLiteral("example.com:8080/x")), QUrl(QStringLiteral("http://example.com:8080/x")));
    opener.works = false;
    EXPECT_FALSE(showOutcome(WEBNAVIGATE(QStringLiteral("www.example.com"))));
    EXPECT_EQ(prompter.messages, QStringList{QStringLiteral("No se puede iniciar Internet Explorer !")});
}
