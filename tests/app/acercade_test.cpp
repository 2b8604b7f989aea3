/*
 * Tests TAcercade in its two roles against a disabled QMainWindow registered as OPRINCIPAL. As a
 * splash, showAsSplash registers it as OACERCADE and starts a single-shot 2500 ms timer. The
 * timeout, a key or a click then deletes it, clears OACERCADE and re-enables the window. As an
 * about box it starts no timer and shows the program version, and a click on oBevel1 hides it and
 * opens one https address.
 */
#include "app/acercade.h"
#include "core/programstate.h"
#include "core/ui/programwindows.h"
#include "recordingurlopener.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace lodrix;

namespace {

struct MainWindowFixture : ::testing::Test {
    void SetUp() override
    {
        // Starts disabled so each test can check that the dialog enables the window again when it
        // goes.
        window.setEnabled(false);
        OPRINCIPAL() = &window;
    }
    // Cleared so that no later test finds a pointer to this fixture's destroyed window.
    void TearDown() override { OPRINCIPAL() = nullptr; }
    QMainWindow window;
};

}  // namespace

TEST_F(MainWindowFixture, SplashClosesItselfAfterTwoAndAHalfSeconds)
{
    QPointer<TAcercade> splash = new TAcercade(&window);
    splash->showAsSplash();
    EXPECT_EQ(OACERCADE(), splash.data());
    EXPECT_TRUE(splash->oTimer1->isActive());
    EXPECT_EQ(splash->oTimer1->interval(), 2500);
    EXPECT_TRUE(splash->oTimer1->isSingleShot());
    // Emits the timeout at once instead of waiting 2.5 s; the next line runs the pending
    // deleteLater, which is what makes the QPointer null.
    QMetaObject::invokeMethod(splash->oTimer1, "timeout");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
    EXPECT_EQ(OACERCADE(), nullptr);
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(MainWindowFixture, ClickOrKeysCloseTheSplashAtOnce)
{
    // A key of 0 stands for a mouse click instead of a key. Each pass disables the window again
    // because the pass before left it enabled.
    for (const int key : {int(Qt::Key_Escape), int(Qt::Key_Return), 0}) {
        window.setEnabled(false);
        QPointer<TAcercade> splash = new TAcercade(&window);
        splash->showAsSplash();
        if (key)
            QTest::keyClick(splash.data(), Qt::Key(key));
        else
            QTest::mouseClick(splash.data(), Qt::LeftButton, {}, QPoint(400, 200));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(splash.isNull()) << key;
        EXPECT_TRUE(window.isEnabled());
        EXPECT_EQ(OACERCADE(), nullptr);
    }
}

TEST_F(MainWindowFixture, AboutBoxDoesNotCloseByItselfAndTheLogoOpensTheWebSite)
{
    // Keeps in its opened list the addresses the dialog asks to open.
    test::RecordingUrlOpener opener;
    TAcercade about(&window);
    // The dialog lives on the stack, so closing it must not delete it.
    about.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_FALSE(about.oTimer1->isActive());
    EXPECT_TRUE(about.oLabel4->text().startsWith(programVersion()));
    about.show();
    QTest::mouseClick(about.oBevel1, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].scheme(), QStringLiteral("https"));
}
