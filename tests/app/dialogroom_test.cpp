// The dialogs of the menu at the program's font: every visible control has
// the room it needs and lies inside its parent.

#include "app/menu.h"
#include "app/programfeatures.h"
#include "controlroom.h"
#include "core/empresas.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tnewfolder.h"
#include "recordingprompter.h"
#include "testcompany.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

using namespace lodrix;

namespace {

// TearDown closes the company EMPABRIR opened and unregisters the stack-local TNewFolder before it
// is destroyed.
class DialogRoomTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        closeAllCompanies();
        setMainFolder(nullptr);
    }
    test::WorkingFolder folder;
    test::RecordingPrompter prompts;
};

}  // namespace

TEST_F(DialogRoomTest, EveryControlOfTheMenusDialogsHasItsRoom)
{
    registerProgramFeatures();
    ASSERT_TRUE(test::createTestCompany("001", QStringLiteral("Uno"), 2024));
    EMPABRIR("001");
    TNewFolder tabs;
    setMainFolder(&tabs);
    QMenuBar bar;
    const MainMenu m = BUILDMENU(&bar, 4);
    // Entries that open no dialog of their own or leave the program.
    const QStringList skipped = {QStringLiteral("SII (Suministro inmediato de in&formación)"),
                                 QStringLiteral("Declaración 3&40"), QStringLiteral("&Salir del programa\tAlt+F4")};
    QStringList checked;
    QString entry;
    bool entryChecked = false;
    // Triggered actions run their dialogs' modal loops, in which this 20 ms timer still fires. It
    // checks the active modal widget and then rejects or closes it, so that trigger returns.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Only the first modal of each entry is checked and listed. Any further modal the entry
        // opens after that one is rejected is closed without a check.
        if (!entryChecked) {
            entryChecked = true;
            checked << entry + QStringLiteral(": ") + modal->windowTitle();
            EXPECT_EQ(test::controlRoomProblems(modal).join(u'\n').toStdString(), "")
                << entry.toStdString() << ": " << modal->windowTitle().toStdString();
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    watch.start(20);
    for (QMenu* menu : {m.listados, m.utilidades}) {
        for (QAction* a : menu->actions()) {
            // Separators, submenus, disabled entries and the skipped list open nothing to check
            // here.
            if (a->isSeparator() || a->menu() || !a->isEnabled() || skipped.contains(a->text()))
                continue;
            entry = a->text();
            entryChecked = false;
            a->trigger();
            QApplication::processEvents();
        }
    }
    watch.stop();
    // At least ten checked dialogs, so the test fails if the entries opened no modal for the watch
    // to meet.
    EXPECT_GE(checked.size(), 10) << checked.join(u'\n').toStdString();
}
