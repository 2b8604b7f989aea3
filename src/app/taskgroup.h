#pragma once
// One group of the side panel: a caption that folds the group and a list of
// tasks with their pictures.

#include "core/taskpanel.h"

#include <QWidget>

class QListWidget;
class QListWidgetItem;
class QToolButton;

namespace lodrix {

class TaskGroup : public QWidget {
public:
    explicit TaskGroup(const QString& caption, QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const;
    void setItems(const QList<TaskItem>& items);
    void setExpanded(bool expanded);
    bool isExpanded() const;
    void setTaskEnabled(const QString& caption, bool enabled);
    bool isTaskEnabled(const QString& caption) const;
    QStringList taskCaptions() const;
    // Runs the task with that caption, as a click does.
    void trigger(const QString& caption);

private:
    void itemClicked(QListWidgetItem* item);
    void fitHeight();

    QToolButton* header_;
    QListWidget* list_;
    QList<TaskItem> items_;
};

}  // namespace lodrix
