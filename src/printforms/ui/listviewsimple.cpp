/*
 * Turns QTreeWidget into a flat list of text rows with no header, in which one row is selected at
 * a time. The column count grows as wider rows arrive. Presses and double clicks that hit no row
 * never reach the base class.
 */
#include "printforms/ui/listviewsimple.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace lodrix {

XListViewSimple::XListViewSimple(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    // Starts with no columns; AddItem adds them as rows need them.
    setColumnCount(0);
}

void XListViewSimple::AddItem(const QStringList& row)
{
    // Columns only grow: rows of 3 and then 2 strings keep 3 columns.
    if (columnCount() < row.size())
        setColumnCount(int(row.size()));
    addTopLevelItem(new QTreeWidgetItem(row));
}

void XListViewSimple::setItems(const QList<QStringList>& rows)
{
    clear();
    for (const QStringList& row : rows)
        AddItem(row);
}

int XListViewSimple::selectedRow() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    // Single selection means the first selected item is the only one.
    return items.isEmpty() ? -1 : indexOfTopLevelItem(items.front());
}

void XListViewSimple::selectRow(int row)
{
    // A row out of range gives a null item and is ignored.
    if (QTreeWidgetItem* item = topLevelItem(row))
        setCurrentItem(item);
}

void XListViewSimple::mousePressEvent(QMouseEvent* event)
{
    // Dropped here, so a click on empty space keeps the current selection.
    if (!itemAt(event->position().toPoint()))
        return;
    QTreeWidget::mousePressEvent(event);
}

void XListViewSimple::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!itemAt(event->position().toPoint()))
        return;
    QTreeWidget::mouseDoubleClickEvent(event);
}

}  // namespace lodrix
