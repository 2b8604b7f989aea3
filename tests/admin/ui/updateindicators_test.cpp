/*
 * Checks the update offer dialog's three buttons and the result each one ends with. Also checks
 * how the update indicators add and remove their buttons in a panel and report errors, with a
 * recording prompter answering questions and collecting messages.
 */
#include "admin/ui/tactualizar.h"
#include "admin/ui/updateindicators.h"

#include "recordingprompter.h"

#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

TEST(TACTUALIZAR, ButtonsEndWithTheirResults)
{
    test::RecordingPrompter prompts;
    {
        // The text given after the version fills the improvements box, which is read-only.
        TACTUALIZAR dialog(nullptr, QStringLiteral("2.10"), QStringLiteral("- Nuevo listado"));
        EXPECT_EQ(dialog.OMEJORAS->toPlainText(), QStringLiteral("- Nuevo listado"));
        EXPECT_TRUE(dialog.OMEJORAS->isReadOnly());
        EXPECT_TRUE(dialog.OBTNINSTALL->isDefault());
        dialog.show();
        QTest::mouseClick(dialog.OBTNINSTALL, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), TACTUALIZAR::kInstall);
    }
    {
        TACTUALIZAR dialog(nullptr, QStringLiteral("2.10"), {});
        dialog.show();
        QTest::mouseClick(dialog.OBTNLATER, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), TACTUALIZAR::kLater);
    }
    {
        TACTUALIZAR dialog(nullptr, QStringLiteral("2.10"), {});
        dialog.show();
        prompts.answers.enqueue(1);  // no: the dialog stays
        QTest::mouseClick(dialog.OBTNCANCEL, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        // A yes to the cancel question closes the dialog with kDeclined.
        prompts.answers.enqueue(0);
        QTest::mouseClick(dialog.OBTNCANCEL, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), TACTUALIZAR::kDeclined);
    }
}

TEST(UpdateIndicators, IndicatorsComeAndGoInThePanel)
{
    test::RecordingPrompter prompts;
    QWidget panel;
    panel.show();
    UpdateIndicators ui(&panel, [] { return true; });
    ui.SHOWBUSCANDO();
    ASSERT_TRUE(ui.searching());
    ui.SHOWBUSCANDO();  // replaces the earlier one
    EXPECT_EQ(panel.findChildren<QToolButton*>().size(), 2);  // the first goes on the next event round
    // Running the deferred deletions removes the replaced button.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel.findChildren<QToolButton*>().size(), 1);

    // A quiet error ends the searching indicator and leaves a notice whose tooltip carries the
    // error text, with no message shown.
    ui.UPDERROR(QStringLiteral("sin conexión"), false);
    EXPECT_FALSE(ui.searching());
    ASSERT_TRUE(ui.notice());
    EXPECT_TRUE(ui.notice()->toolTip().contains(QStringLiteral("sin conexión")));
    EXPECT_TRUE(prompts.messages.isEmpty());

    // With true, the same kind of error is also shown as a message.
    ui.UPDERROR(QStringLiteral("error 500"), true);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages.first().contains(QStringLiteral("error 500")));

    ui.showReady();
    ASSERT_TRUE(ui.ready());
    EXPECT_EQ(ui.ready()->cursor().shape(), Qt::PointingHandCursor);
    ui.removeReady();
    EXPECT_FALSE(ui.ready());
}

}  // namespace
}  // namespace lodrix
