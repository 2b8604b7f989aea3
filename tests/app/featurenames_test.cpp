#include "app/principal.h"
#include "app/programfeatures.h"
#include "core/companyui.h"
#include "core/empresas.h"
#include "core/features.h"
#include "core/taskpanel.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tformfolder.h"
#include "listwindow/tnewfolder.h"
#include "recordingprompter.h"
#include "testcompany.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>

using namespace lodrix;

namespace {

// Keeps the features named by the entries list windows put in the panel.
class FeatureRecordingPanel : public TaskPanel {
public:
    void setGroup(int, const QString&, const QList<TaskItem>& items) override
    {
        for (const TaskItem& item : items)
            if (!item.feature.isEmpty())
                names << item.feature;
    }
    void setGroupVisible(int, bool) override {}
    void setGroupExpanded(int, bool) override {}
    void setTaskEnabled(int, const QString&, bool) override {}

    QSet<QString> names;
};

void addActionFeatures(const QList<QAction*>& actions, QSet<QString>& names)
{
    for (QAction* action : actions) {
        if (action->menu())
            addActionFeatures(action->menu()->actions(), names);
        const QString name = action->property(kFeatureProperty).toString();
        if (!name.isEmpty())
            names << name;
    }
}

std::string sorted(const QSet<QString>& names)
{
    QStringList list(names.begin(), names.end());
    list.sort();
    return list.join(u' ').toStdString();
}

}  // namespace

// A misspelt name would only say "not available" when chosen: every name
// the menu, the toolbar and the task panes of the list windows open is
// registered or listed as not built yet, and nothing listed is registered.
TEST(FeatureNames, EveryNameOpenedIsRegisteredOrListedAsNotBuilt)
{
    test::WorkingFolder folder;
    test::RecordingPrompter prompts;
    registerProgramFeatures();
    TPrincipal window;
    setCompanyUi(&window);
    setMainFolder(window.oPages);
    QSet<QString> opened;
    addActionFeatures(window.menuBar()->actions(), opened);
    addActionFeatures(window.oToolbar1->actions(), opened);

    ASSERT_TRUE(lodrix::test::createTestCompany("001", QStringLiteral("Uno"), 2024, QStringLiteral("S")));
    EMPABRIR("001");
    FeatureRecordingPanel panel;
    setTaskPanel(&panel);
    // Every list window built so far opens from these two menus.
    for (QMenu* menu : {window.oMenu1.diario, window.oMenu1.maestros})
        for (QAction* entry : menu->actions()) {
            const QString name = entry->property(kFeatureProperty).toString();
            if (hasFeature(name))
                runFeature(name);
        }
    ASSERT_GT(window.oPages->count(), 0);
    for (int i = 0; i < window.oPages->count(); ++i)
        window.oPages->page(i)->UpdateTasks();
    opened.unite(panel.names);
    closeAllCompanies();
    setTaskPanel(nullptr);
    setMainFolder(nullptr);

    const QStringList& notBuilt = featuresNotYetBuilt();
    QSet<QString> unknown;
    for (const QString& name : std::as_const(opened))
        if (!hasFeature(name) && !notBuilt.contains(name))
            unknown << name;
    EXPECT_EQ(sorted(unknown), "") << "neither registered nor listed as not built";
    QSet<QString> built;
    for (const QString& name : notBuilt)
        if (hasFeature(name))
            built << name;
    EXPECT_EQ(sorted(built), "") << "registered, yet listed as not built";
    EXPECT_TRUE(opened.contains(QStringLiteral("SUMASALDOS")));  // a task-pane entry was seen
}
