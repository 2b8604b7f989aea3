#pragma once
// A list of rows without header or sorting, one row selected at a time;
// clicks outside every row leave the selection alone.

#include <QStringList>
#include <QTreeWidget>

namespace lodrix {

class XListViewSimple : public QTreeWidget {
public:
    explicit XListViewSimple(QWidget* parent = nullptr);

    // The first element is the row's caption, the others its columns;
    // columns are added until the row fits.
    void AddItem(const QStringList& row);
    // Replaces every row.
    void setItems(const QList<QStringList>& rows);
    // The selected row's position, or -1.
    int selectedRow() const;
    void selectRow(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

using TListViewSimple = XListViewSimple;

}  // namespace lodrix
