/*
 * A collapsible group of tasks. A bold header button folds a borderless list whose height is fixed
 * to its rows, so the list never scrolls. setItems keeps the TaskItem list and the list rows
 * index-aligned, one row per item, so a row number picks its action; blank captions become
 * disabled 6-pixel spacer rows. Both clicks and trigger go through itemClicked, which does nothing
 * for disabled rows.
 */
#include "app/taskgroup.h"

#include "core/pictures.h"

#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace lodrix {

TaskGroup::TaskGroup(const QString& caption, QWidget* parent)
    : QWidget(parent), header_(new QToolButton(this)), list_(new QListWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(0);
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setArrowType(Qt::DownArrow);
    header_->setAutoRaise(true);
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont bold = header_->font();
    bold.setBold(true);
    header_->setFont(bold);
    header_->setStyleSheet(QStringLiteral("QToolButton { background: rgb(184,186,204); color: navy; text-align: left; }"));
    // The header toggles the list; setExpanded keeps the arrow in step with the state.
    connect(header_, &QToolButton::clicked, this, [this] { setExpanded(!isExpanded()); });
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both scroll bars off, fitHeight must size the list to all of its rows, or rows past the
    // height would be cut off.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setMouseTracking(true);
    list_->setStyleSheet(QStringLiteral("QListWidget { background: rgb(238,240,240); color: navy; }"
                                        "QListWidget::item:hover { color: palette(highlight); }"));
    connect(list_, &QListWidget::itemClicked, this, &TaskGroup::itemClicked);
    layout->addWidget(header_);
    layout->addWidget(list_);
    setCaption(caption);
}

void TaskGroup::setCaption(const QString& caption)
{
    header_->setText(caption);
}

QString TaskGroup::caption() const
{
    return header_->text();
}

void TaskGroup::setItems(const QList<TaskItem>& items)
{
    // Spacers get rows too, which keeps items_ and the list index-aligned for itemClicked.
    items_ = items;
    list_->clear();
    for (const TaskItem& task : items) {
        auto* item = new QListWidgetItem(list_);
        // An empty caption makes a separator: no text, not selectable or clickable, and 6 pixels
        // high.
        if (task.caption.isEmpty()) {
            item->setFlags(Qt::NoItemFlags);
            item->setSizeHint(QSize(0, 6));
            continue;
        }
        item->setText(task.caption);
        // A picture number of 0 or less means no icon.
        if (task.picture > 0)
            item->setIcon(sharedPicture(task.picture));
        if (!task.enabled)
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
    fitHeight();
}

void TaskGroup::fitHeight()
{
    // The height is 4 pixels of slack plus each row's height, falling back to the item's own hint
    // when the view gives none. For example, three 20-pixel rows and one spacer give 4 + 60 + 6 =
    // 70.
    int height = 4;
    for (int i = 0; i < list_->count(); ++i)
        height += list_->sizeHintForRow(i) > 0 ? list_->sizeHintForRow(i) : list_->item(i)->sizeHint().height();
    list_->setFixedHeight(height);
}

void TaskGroup::setExpanded(bool expanded)
{
    list_->setVisible(expanded);
    header_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
}

bool TaskGroup::isExpanded() const
{
    // This uses isHidden rather than isVisible, so the answer holds even while the group itself is
    // not shown yet.
    return !list_->isHidden();
}

void TaskGroup::setTaskEnabled(const QString& caption, bool enabled)
{
    // Every row with that caption changes, not just the first.
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        if (item->text() == caption)
            item->setFlags(enabled ? (item->flags() | Qt::ItemIsEnabled) : (item->flags() & ~Qt::ItemIsEnabled));
    }
}

bool TaskGroup::isTaskEnabled(const QString& caption) const
{
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->text() == caption)
            return list_->item(i)->flags().testFlag(Qt::ItemIsEnabled);
    // Also false when no row has the caption.
    return false;
}

QStringList TaskGroup::taskCaptions() const
{
    QStringList captions;
    // Captions are taken from items_, so spacers appear as empty strings.
    for (const TaskItem& task : items_)
        captions << task.caption;
    return captions;
}

void TaskGroup::trigger(const QString& caption)
{
    // Going through itemClicked means a disabled task does nothing, as with a click.
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->text() == caption)
            itemClicked(list_->item(i));
}

void TaskGroup::itemClicked(QListWidgetItem* item)
{
    const int row = list_->row(item);
    // Disabled rows and spacers fall out here.
    if (row < 0 || row >= items_.size() || !item->flags().testFlag(Qt::ItemIsEnabled))
        return;
    // The action may replace this group's items: run a copy.
    const auto action = items_[row].action;
    if (action)
        action();
}

}  // namespace lodrix
