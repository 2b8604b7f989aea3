/*
 * Checks that progressRunner().run shows a modal window titled with its first argument while the
 * action runs, gives the action a Progress whose text is the second argument, and closes the
 * window when the action returns. The Cancelar button makes the next step check return false and
 * calls the cancel handler.
 */
#include "platform/progress.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace lodrix;

TEST(Progress, TheWindowClosesByItselfWhenTheActionReturns)
{
    bool ran = false;
    QString caption;
    progressRunner().run(QStringLiteral("Imprimir listado"), QStringLiteral("Espere"), [&](Progress& p) {
        ran = true;
        // The title is read from inside the action, while the window is showing.
        caption = QApplication::activeModalWidget() ? QApplication::activeModalWidget()->windowTitle() : QString();
        EXPECT_EQ(p.text(), QStringLiteral("Espere"));
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(caption, QStringLiteral("Imprimir listado"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(Progress, CancelStopsTheTaskAtItsNextCheck)
{
    int steps = 0;
    bool interrupted = false;
    progressRunner().run(QStringLiteral("Listado"), QStringLiteral("Espere"), [&](Progress& p) {
        p.setCancelHandler([&] { interrupted = true; });
        p.setMaximum(1000);
        for (int i = 1; i <= 1000; ++i) {
            // The click comes before step 5 is reported, so steps 1 to 4 are counted and step(5)
            // returns false.
            if (i == 5) {  // the user presses "Cancelar"
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"));
                ASSERT_NE(cancel, nullptr);
                EXPECT_EQ(cancel->text(), QStringLiteral("Cancelar"));
                cancel->click();
            }
            if (!p.step(i))
                return;
            ++steps;
        }
    });
    EXPECT_EQ(steps, 4);
    // The handler given to setCancelHandler ran when the button was clicked.
    EXPECT_TRUE(interrupted);
}
