#pragma once
// A list window that shows one kind of its rows at a time (the bills to
// collect or to pay, the received or the issued invoices), chosen with a
// band of checkable buttons under the search panel. Until a kind is chosen
// the grid is off and nothing is added, edited or deleted.

#include "accounts/listsearch.h"
#include "listwindow/tformfolder.h"

#include <functional>
#include <utility>

class QPushButton;

namespace lodrix {

class TKindList : public TFormFolder {
public:
    using TFormFolder::TFormFolder;

    // Reads the list of the chosen kind again from its first row.
    virtual void SetFilter();
    void GetFocus() override;
    // Escape closes the window; Insert before a kind is chosen asks for one.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

    QString cTipo;  // empty until a kind is chosen
    QPushButton* oBtnBuscar = nullptr;
    QPushButton* oBtnSiguiente = nullptr;

protected:
    struct Kind {
        QString caption;
        QString tipo;
    };
    // The band: a button per kind, then the window's own controls.
    QList<QPushButton*> createKindBand(const QList<Kind>& kinds, const QList<QWidget*>& more = {});
    // That kind's button down, the search restarted, the list read again.
    void chooseKind(const QString& tipo);
    // What a window changes for a kind before its list is read.
    virtual void kindChosen(const QString&) {}
    // "Nuevo registro", "Modificar el registro" and "Eliminar el registro",
    // for the grid of the chosen kind.
    QList<TaskItem> recordTasks(const std::function<void()>& erase);
    // Without a grid (a task asked), the deletion goes to the grid once a
    // kind is chosen, and the answer is true.
    bool deleteThroughGrid(const XEditBrowse* grid);
    virtual void openTable() = 0;
    // Says which kind buttons to press first, for the record tasks and
    // keys that need a kind.
    void askForKind() const;
    void withKind(const std::function<void()>& action) const;

    ListSearch search_;

private:
    QList<std::pair<QPushButton*, QString>> kindButtons_;
};

}  // namespace lodrix
