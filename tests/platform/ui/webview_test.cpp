/*
 * Tests the checks and fallbacks around the web view: which URL schemes it accepts, the band it
 * places in the parent when no view can be made, and where pages keep their data. They also cover
 * how data a killed program left behind is cleared at the next start, and the reason shown when
 * run as root. Engine availability and root status are switched through the testing setters and
 * set back afterwards.
 */
#include "platform/urlopener.h"
#include "platform/ui/webview.h"
#include "platform/workdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QLabel>
#include <QLayout>
#include <QWidget>
#include "recordingurlopener.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace lodrix;

TEST(WebView, OnlyHttpAndHttpsAddressesAreShown)
{
    struct Case {
        const char* url;
        bool shown;
    } cases[] = {{"https://www.example.com/", true}, {"HTTP://example.com/a?b=1", true},
                 {"file:///etc/passwd", false},      {"javascript:alert(1)", false},
                 {"data:text/html,hola", false},     {"ftp://example.com/", false},
                 {"", false}};
    // Only http and https are accepted, in any letter case; file, javascript, data, ftp and an
    // empty URL are refused.
    for (const Case& c : cases)
        EXPECT_EQ(isWebViewAddress(QUrl(QString::fromLatin1(c.url))), c.shown) << c.url;
}

TEST(WebView, WithoutTheWebViewTheParentGetsTheBandAndItsLinkOpensTheDownloadPage)
{
    setWebViewDisabledForTesting(true);
    QWidget parent;
    parent.resize(800, 600);
    // With the view disabled, WEBVIEW returns null and leaves a band in the parent instead.
    EXPECT_EQ(WEBVIEW(&parent), nullptr);
    // Switched back at once, before any assertion can stop the test with the view still disabled.
    setWebViewDisabledForTesting(false);

    auto* band = parent.findChild<QWidget*>(QStringLiteral("webViewMissingBand"));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->height(), 30);
    EXPECT_EQ(band->palette().color(QPalette::Window), QColor(255, 248, 216));
    auto* link = band->findChild<QLabel*>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->font().family(), QStringLiteral("Verdana"));
    EXPECT_TRUE(link->text().startsWith(QStringLiteral(
        "Puede mejorar la visualización de páginas webs descargando el nuevo componente WebView desde <a ")));
    EXPECT_TRUE(link->text().endsWith(QStringLiteral(">aquí.</a>")));

    // Records the URLs that are opened while it exists.
    test::RecordingUrlOpener opener;
    // Activating the link must open exactly the download page, once.
    emit link->linkActivated(webViewDownloadPage().toString());
    EXPECT_EQ(opener.opened, QList<QUrl>{webViewDownloadPage()});
}

TEST(WebView, TheBandSpansAParentSizedAfterIt)
{
    setWebViewDisabledForTesting(true);
    QWidget parent;
    EXPECT_EQ(WEBVIEW(&parent), nullptr);
    setWebViewDisabledForTesting(false);
    // The parent is sized only after WEBVIEW ran, so the band must follow it to the full width of
    // 900 at height 30.
    parent.resize(900, 500);
    parent.show();
    auto* band = parent.findChild<QWidget*>(QStringLiteral("webViewMissingBand"));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->geometry(), QRect(0, 0, 900, 30));
}

TEST(WebView, ThePagesKeepWhatTheyStoreInAFolderOfTheUsersOwnOutsideTheWorkingFolder)
{
    const QString folder = webViewProfileFolder();
    const QFileInfo info(folder);
    ASSERT_TRUE(info.isDir());
    // No group or other permission bit may be set on the folder.
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                    | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_FALSE(folder.startsWith(workingFolder() + u'/'));
    ASSERT_TRUE(QFile(folder + QStringLiteral("/cookie")).open(QIODevice::WriteOnly));
    // clearWebViewData must remove the file written just before.
    clearWebViewData();
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/cookie")));
}

// A program killed with its pages open left their stored data: the next
// program empties the folder as it starts, unless another running program
// uses it.
TEST(WebView, WhatAKilledProgramsPagesStoredGoesAtTheNextStart)
{
    const QString folder = webViewProfileFolder();
    const QString cookies = folder + QStringLiteral("/Default/Cookies");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(cookies).path()));
    ASSERT_TRUE(QFile(cookies).open(QIODevice::WriteOnly));
    {
        // A shared flock on the folder's .lock file acts as another running program, so claiming
        // must fail and leave the cookies in place.
        const int other = ::open(QFile::encodeName(folder + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(other, 0);
        ASSERT_EQ(::flock(other, LOCK_SH), 0);
        EXPECT_FALSE(claimWebViewProfile());
        EXPECT_TRUE(QFile::exists(cookies));
        ::close(other);
    }
    // With that lock released, claiming succeeds, empties the folder and keeps the folder itself.
    EXPECT_TRUE(claimWebViewProfile());
    EXPECT_FALSE(QFile::exists(cookies));
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// Run as root the engine will not start: the band gives the engine's own
// reason instead of advising to download what is installed.
TEST(WebView, RunAsRootTheBandGivesTheEnginesReason)
{
    // The variable is saved and unset so the root check takes effect, and it is put back at the
    // end.
    const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    WebEngine engine;
    // makeView returns a plain QWidget in the parent, so any null result comes from the root
    // check.
    engine.makeView = [](QWidget* parent) { return new QWidget(parent); };
    setWebEngine(engine);
    setRunAsRootForTesting(true);
    QWidget parent;
    parent.resize(500, 400);
    // With root simulated, WEBVIEW returns null even though an engine is set.
    EXPECT_EQ(WEBVIEW(&parent), nullptr);
    auto* band = parent.findChild<QWidget*>(QStringLiteral("webViewMissingBand"));
    ASSERT_NE(band, nullptr);
    auto* text = band->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().contains(QStringLiteral("Running as root without --no-sandbox is not supported")));
    EXPECT_FALSE(text->text().contains(QStringLiteral("descargando")));
    parent.show();
    // Once shown, the band must be tall enough for the wrapped reason at the label's width.
    EXPECT_GE(band->height(), text->heightForWidth(text->width())) << "the reason is cut";

    setRunAsRootForTesting(false);
    QWidget other;
    // Not root: the same engine now makes a view, and no unavailable reason remains.
    EXPECT_NE(WEBVIEW(&other), nullptr);
    EXPECT_EQ(webViewUnavailableReason(), QString());
    // Root status and engine are both set back to empty values for later tests.
    setRunAsRootForTesting({});
    setWebEngine({});
    if (!sandbox.isNull())
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandbox);
}
