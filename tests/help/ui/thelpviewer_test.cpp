/*
 * Checks the help viewer window. Showing a topic picks its page, title and contents entry, and an
 * unknown topic falls back to home with a note. Contents clicks, relative links and the back and
 * forward buttons share one history, and search results open pages. The installed viewer opened by
 * openHelp is reused, follows modal dialogs and closes on Esc. HelpViewerTest opens the help file
 * before each test, and itemFor finds a list entry by the file name in its Qt::UserRole data,
 * returning null when none has it.
 */
#include "core/ui/help.h"
#include "help/ui/thelpviewer.h"
#include "recordingprompter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

using namespace lodrix;

namespace {

class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(viewer.openFile(helpFilePath())); }
    THelpViewer viewer;
};

QListWidgetItem* itemFor(QListWidget* list, const QString& file)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toString() == file)
            return list->item(i);
    return nullptr;
}

}  // namespace

TEST_F(HelpViewerTest, AKnownTopicShowsItsPageTitledByTheForm)
{
    // The second argument names the form and is appended to the window title; without it, the
    // title is the bare one.
    viewer.showTopic(QStringLiteral("Subcuentas"), QStringLiteral("Subcuentas"));
    EXPECT_EQ(viewer.currentPage(), QStringLiteral("subcuentas.html"));
    EXPECT_TRUE(viewer.browser()->toPlainText().contains(QStringLiteral("Datos fiscales")));
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Ayuda de Lodrix - Subcuentas"));
    EXPECT_EQ(viewer.note(), QString());
    EXPECT_EQ(viewer.contentsList()->currentItem(), itemFor(viewer.contentsList(), QStringLiteral("subcuentas.html")));

    viewer.showTopic(QStringLiteral("cuentas"));
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Ayuda de Lodrix"));
}

TEST_F(HelpViewerTest, AnUnknownTopicShowsHomeWithANoteThatGoesOnTheNextTopic)
{
    // The note quotes the unknown topic and is cleared by the next topic that has a page.
    viewer.showTopic(QStringLiteral("inexistente"));
    EXPECT_EQ(viewer.currentPage(), QStringLiteral("home.html"));
    EXPECT_TRUE(viewer.note().contains(QStringLiteral("\"inexistente\""))) << viewer.note().toStdString();
    viewer.showTopic(QStringLiteral("cierre"));
    EXPECT_EQ(viewer.currentPage(), QStringLiteral("cierre.html"));
    EXPECT_EQ(viewer.note(), QString());
}

TEST_F(HelpViewerTest, ContentsLinksBackAndForward)
{
    ASSERT_EQ(viewer.contentsList()->count(), viewer.file().contents().size());
    viewer.showTopic(QStringLiteral("home"));
    EXPECT_FALSE(viewer.backButton()->isEnabled());

    QListWidgetItem* diario = itemFor(viewer.contentsList(), QStringLiteral("diario.html"));
    ASSERT_NE(diario, nullptr);
    emit viewer.contentsList()->itemClicked(diario);
    EXPECT_EQ(viewer.currentPage(), QStringLiteral("diario.html"));
    // A link resolved against the current source, as a click in the page would be, is followed and
    // enters the history like a contents click.
    viewer.browser()->setSource(viewer.browser()->source().resolved(QUrl(QStringLiteral("libroiva.html"))));
    EXPECT_EQ(viewer.currentPage(), QStringLiteral("libroiva.html"));  // a relative link within the file

    ASSERT_TRUE(viewer.backButton()->isEnabled());
    // Two steps back go from libroiva.html through diario.html to home.html, where back is
    // disabled.
    viewer.backButton()->click();
    viewer.backButton()->click();
    EXPECT_EQ(viewer.currentPage(), QStringLiteral("home.html"));
    EXPECT_FALSE(viewer.backButton()->isEnabled());
    ASSERT_TRUE(viewer.forwardButton()->isEnabled());
    viewer.forwardButton()->click();
    EXPECT_EQ(viewer.currentPage(), QStringLiteral("diario.html"));
}

TEST_F(HelpViewerTest, TheContentsPaneShowsEveryTitleWhole)
{
    viewer.show();
    QListWidget* list = viewer.contentsList();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    const int room = list->viewport()->width();
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        const QRect rect = list->visualItemRect(item);
        // Each title must end within the viewport width, so no item needs horizontal scrolling.
        EXPECT_LE(rect.left() + list->fontMetrics().horizontalAdvance(item->text()), room) << item->text().toStdString();
        EXPECT_LE(rect.right(), room) << item->text().toStdString();
    }
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
}

TEST_F(HelpViewerTest, SearchListsTheMatchingPagesAndOpensThem)
{
    viewer.searchEdit()->setText(QStringLiteral("pagaré"));
    // Return in the search box runs the search and fills the results list.
    QTest::keyClick(viewer.searchEdit(), Qt::Key_Return);
    QListWidgetItem* cartera = itemFor(viewer.resultsList(), QStringLiteral("cartera.html"));
    ASSERT_NE(cartera, nullptr);
    emit viewer.resultsList()->itemActivated(cartera);
    EXPECT_EQ(viewer.currentPage(), QStringLiteral("cartera.html"));

    viewer.searchEdit()->setText(QStringLiteral("xyzzy"));
    QTest::keyClick(viewer.searchEdit(), Qt::Key_Return);
    ASSERT_EQ(viewer.resultsList()->count(), 1);
    EXPECT_EQ(viewer.resultsList()->item(0)->text(), QStringLiteral("No se ha encontrado nada."));
    // The single nothing-found entry has no page, so activating it leaves cartera.html shown.
    emit viewer.resultsList()->itemActivated(viewer.resultsList()->item(0));  // not a page: stays
    EXPECT_EQ(viewer.currentPage(), QStringLiteral("cartera.html"));
}

TEST(HelpViewerInstalled, OpensOneViewerWithoutACompanyAndReusesIt)
{
    test::RecordingPrompter prompts;
    // installHelpViewer makes openHelp create the viewer; RecordingPrompter records prompts, and
    // none is expected.
    installHelpViewer();
    openHelp(QStringLiteral("copias"), QStringLiteral("Copias de seguridad"));
    THelpViewer* viewer = activeHelpViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->currentPage(), QStringLiteral("copias.html"));
    openHelp(QStringLiteral("cierre"));
    EXPECT_EQ(activeHelpViewer(), viewer);
    EXPECT_EQ(viewer->currentPage(), QStringLiteral("cierre.html"));
    EXPECT_TRUE(prompts.messages.isEmpty());
    // The viewer is deleted and the installed one cleared, so later tests start without it.
    delete viewer;
    setHelpViewer({});
}

// Opened from a modal dialog, the viewer is owned by it (the dialog blocks
// every other window), outlives it, and Esc closes it.
TEST(HelpViewerInstalled, OverAModalDialogItIsOwnedByItOutlivesItAndEscClosesIt)
{
    test::RecordingPrompter prompts;
    installHelpViewer();
    QWidget main;
    main.show();
    QDialog dialog(&main);
    bool owned = false;
    // The single-shot timer runs inside dialog.exec(), so openHelp is called while the dialog is
    // modal.
    QTimer::singleShot(0, &dialog, [&] {
        openHelp(QStringLiteral("copias"));
        owned = activeHelpViewer() && activeHelpViewer()->parentWidget() == &dialog && activeHelpViewer()->isWindow();
        dialog.accept();
    });
    dialog.exec();
    EXPECT_TRUE(owned);
    THelpViewer* viewer = activeHelpViewer();
    ASSERT_NE(viewer, nullptr) << "the viewer went with the dialog";
    // Once the dialog is gone, the viewer lives on as a window owned by the main widget.
    EXPECT_EQ(viewer->parentWidget(), &main);
    EXPECT_TRUE(viewer->isWindow());
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->currentPage(), QStringLiteral("copias.html"));
    QTest::keyClick(viewer->contentsList(), Qt::Key_Escape);
    // Esc leaves the viewer for deferred deletion, which this processes so that activeHelpViewer()
    // is null afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(activeHelpViewer(), nullptr);
    setHelpViewer({});
}

// Not a check: with LODRIX_SCREENSHOT set (run under a virtual display), the
// viewer on the journal's page is written to that PNG file for the README.
TEST(HelpViewerScreenshot, Screenshot)
{
    const QString target = qEnvironmentVariable("LODRIX_SCREENSHOT");
    if (target.isEmpty())
        GTEST_SKIP();
    THelpViewer viewer;
    ASSERT_TRUE(viewer.openFile(helpFilePath()));
    viewer.resize(960, 600);
    viewer.show();
    viewer.showTopic(QStringLiteral("Diario"), QStringLiteral("Diario"));
    // The short wait lets the page render before the window is grabbed.
    QTest::qWait(200);
    EXPECT_TRUE(viewer.grab().save(target));
}
