#pragma once
// The main window's side panel of tasks: three groups of clickable entries.
// Group 1 and group 2 ("Otras tareas") belong to the current list window,
// which fills them in its UpdateTasks; group 3 ("Empresas") holds the
// company tasks of the main window.

#include <QList>
#include <QString>
#include <functional>

namespace lodrix {

struct TaskItem {
    QString caption;            // empty: a separator
    int picture = 0;            // number in the shared picture list, 0 none
    std::function<void()> action;
    bool enabled = true;
    QString feature;            // the feature the action opens, if any
};

class TaskPanel {
public:
    virtual ~TaskPanel() = default;
    // Replaces a group's caption and entries (group 1 to 3).
    virtual void setGroup(int group, const QString& caption, const QList<TaskItem>& items) = 0;
    virtual void setGroupVisible(int group, bool visible) = 0;
    virtual void setGroupExpanded(int group, bool expanded) = 0;
    // Enables one entry of a group by its caption.
    virtual void setTaskEnabled(int group, const QString& caption, bool enabled) = 0;
};

// The main window's panel; none until the main window exists (list windows
// in tests run without one).
TaskPanel* taskPanel();
void setTaskPanel(TaskPanel* panel);

}  // namespace lodrix
