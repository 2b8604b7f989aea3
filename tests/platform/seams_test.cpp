/*
 * Tests the program's seams to the desktop: which URLs may be opened, a replaceable URL opener,
 * the argument list built for xdg-email, and the progress runner. Replacements are installed
 * globally, through setUrlOpener or by constructing a TestProgressRunner, so a test that sets an
 * opener also resets it before it ends.
 */
#include "platform/mailsender.h"
#include "platform/progress.h"
#include "platform/urlopener.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace lodrix;

TEST(UrlOpener, OnlyHttpHttpsAndMailtoAreOpenable)
{
    struct Case {
        const char* url;
        bool openable;
    };
    // Only http, https and mailto pass, and an http URL without a host is refused.
    const Case cases[] = {
        {"http://www.example.com", true},
        {"https://example.com/a?b=c", true},
        {"mailto:ana@example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"smb://server/share", false},
        {"http://", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isOpenableUrl(QUrl(QString::fromUtf8(c.url))), c.openable) << c.url;
}

TEST(UrlOpener, ATestOpenerReplacesTheDesktop)
{
    struct Recording : UrlOpener {
        bool openUrl(const QUrl& url) override
        {
            opened << url;
            return true;
        }
        QList<QUrl> opened;
    } recording;
    setUrlOpener(&recording);
    EXPECT_TRUE(urlOpener().openUrl(QUrl(QStringLiteral("https://example.com"))));
    // Passing nullptr removes the recording, and urlOpener() then returns a different opener.
    setUrlOpener(nullptr);
    ASSERT_EQ(recording.opened.size(), 1);
    EXPECT_NE(&urlOpener(), &recording);
}

TEST(MailSender, XdgEmailGetsAnArgumentListNeverAShellLine)
{
    MailMessage m;
    m.to << QStringLiteral("ana@example.com");
    m.subject = QStringLiteral("Copia; rm -rf ~");
    m.body = QStringLiteral("Hola $(id)");
    m.attachments << QStringLiteral("/tmp/copia 1.zip");
    // Options come first and recipients last. The subject and body are separate arguments, so
    // their shell characters stay literal. A recipient starting with "--", or a message with
    // nothing in it, gives an empty list. Attachments alone still give a list.
    EXPECT_EQ(xdgEmailArguments(m),
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Copia; rm -rf ~"),
                           QStringLiteral("--body"), QStringLiteral("Hola $(id)"), QStringLiteral("--attach"),
                           QStringLiteral("/tmp/copia 1.zip"), QStringLiteral("ana@example.com")}));
    MailMessage option;
    option.to << QStringLiteral("--attach=/etc/shadow");
    EXPECT_TRUE(xdgEmailArguments(option).isEmpty());
    EXPECT_TRUE(xdgEmailArguments(MailMessage()).isEmpty());
    MailMessage noRecipients;
    noRecipients.attachments << QStringLiteral("/tmp/copia.zip");
    EXPECT_EQ(xdgEmailArguments(noRecipients),
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--attach"), QStringLiteral("/tmp/copia.zip")}));
}

TEST(Progress, TheTestRunnerRecordsAndCancelsAtACheck)
{
    TestProgressRunner runner;
    // With cancelAtCheck at 3, the third step returns false. Steps 1 and 2 are counted, the cancel
    // handler runs, and all three values are recorded.
    runner.cancelAtCheck = 3;
    bool interrupted = false;
    int done = 0;
    progressRunner().run(QStringLiteral("Título"), QStringLiteral("Texto"), [&](Progress& p) {
        p.setCancelHandler([&] { interrupted = true; });
        p.setMaximum(10);
        for (int i = 1; i <= 10; ++i) {
            if (!p.step(i))
                return;
            ++done;
        }
    });
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(interrupted);
    EXPECT_EQ(runner.captions, QStringList{QStringLiteral("Título")});
    EXPECT_EQ(runner.maximum, 10);
    EXPECT_EQ(runner.values, (QList<qint64>{1, 2, 3}));
}

TEST(Progress, AnErrorEndsTheTaskSilently)
{
    int after = 0;
    // The exception thrown inside the task does not leave run, so the line after the call still
    // executes.
    progressRunner().run(QStringLiteral("Listado"), QStringLiteral("Espere"), [&](Progress& p) {
        p.step(1);
        throw std::runtime_error("fallo");
    });
    ++after;
    EXPECT_EQ(after, 1);
}
