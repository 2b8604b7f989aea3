#pragma once
// The base of every list window: a page of the main window's tab container
// that lists a table in its grid, opens the record form of the same name
// ("TFicha" + the class name without its "T") on a row, deletes rows with
// their audit row, keeps its column widths and handles the keys common to
// all list windows.
//
// A subclass builds its controls in CreateForm (caption, help topic, the
// hidden search panel oBusqueda and the grid oLineas), is created over the
// container, opens oTable, calls New, defines its columns, then calls
// ArrangeColumns, BindGrid and Select.

#include "core/stdformrecord.h"
#include "core/taskpanel.h"
#include "platform/value.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <span>

class QFrame;
class QGroupBox;
class QLabel;
class QVBoxLayout;

namespace lodrix {

class SqliteDataset;
class TEMPRESA;
class TEditBrowse;
class TNewFolder;
class TStdForm;
class XEditBrowse;

// A column of a list grid: its field, picture, title and width.
struct ListColumn {
    const char* field;
    const char* picture;
    const char* title;
    int width;
    bool right = false;     // amounts
    bool sortable = true;   // a click on its title orders the list by it
};

class TFormFolder : public QWidget, public FormCaller {
public:
    // The class name gives the icon and the record form's name.
    TFormFolder(TNewFolder* folder, TEMPRESA* empresa, const QString& className);
    ~TFormFolder() override;

    TEMPRESA* oEmpresa = nullptr;
    QString XHtmlHelp;
    std::unique_ptr<SqliteDataset> oTable;
    QString cIcon;
    QFrame* oStatusBar = nullptr;
    QGroupBox* oBusqueda = nullptr;
    TEditBrowse* oLineas = nullptr;
    QPointer<TStdForm> oFicha;

    const QString& className() const { return className_; }
    TNewFolder* folder() const { return folder_; }
    // The tab's text.
    QString Caption() const { return windowTitle(); }
    // The layout the subclass puts its controls into, top to bottom.
    QVBoxLayout* pageLayout() const { return layout_; }

    // The base part of creating the window: builds it (CreateForm), puts it
    // into the container, shows the company and connects the grid.
    void New();
    virtual void CreateForm() {}
    // Fills the main window's side panel with the window's tasks (through
    // ShowTasks).
    virtual void UpdateTasks() {}
    // The window's own tasks in the first group, under its caption unless a
    // title is given, and the related windows in the second ("Otras tareas");
    // both groups shown and the company group collapsed.
    void ShowTasks(const QList<TaskItem>& own, const QList<TaskItem>& related, const QString& title = {});
    // The company band says what the main window's status bar says of the
    // company: its name, and whether it takes writes.
    void refreshCompanyLabel();
    virtual void Listado() {}
    // The tab became current again.
    virtual void GetFocus() {}
    virtual void Primero() {}
    virtual void Anterior() {}
    virtual void Siguiente() {}
    virtual void Ultimo() {}

    // Shows oTable in the grid; without write permission the grid neither
    // appends, inserts nor deletes, and says why when one is tried.
    void BindGrid();
    // Sets the grid's column widths from the registry.
    void ArrangeColumns();
    // Stores the column widths and removes the page; a window may refuse by
    // returning false without calling this base.
    virtual bool Delete();
    // Delete, then the focus goes back to the main window; false when the
    // window refused and stays open.
    bool Close();
    void Select();
    QFont GetFont() const;

    // Ctrl+F4 closes, Ctrl+A shows or hides the search panel, F9 lists, F1
    // opens the help.
    bool WMKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // A window's own keys, tried first; true when handled.
    virtual bool FormKeyDown(int, Qt::KeyboardModifiers) { return false; }
    // A character typed on the grid while no row is being edited (a window
    // positions its list with it); true when handled.
    virtual bool GridChar(QChar) { return false; }
    void rememberActiveControl(QWidget* control) { activeControl_ = control; }
    // Gives the focus back to the control that had it; false when none.
    bool WMSetFocus();

    // Opens the record form on the grid's current row (a new record when
    // newRecord is not 0): 2 when the grid must reload, 0 when the window
    // has closed, nil when there is no record form to open.
    Value Edit(XEditBrowse& grid, int newRecord, const ValueList& initialValues = {});
    // Without a grid, hands over to the grid's delete; with one, asks and
    // deletes the current row with its log line and "Del" audit row in one
    // transaction. True when deleted, nil otherwise.
    Value Borrar(XEditBrowse* grid = nullptr);
    QString KeyValues() const;
    QString ValorCampos() const;
    // Makes that row (1-based) current and shows it.
    void goToRow(int row);
    // The current row's id, 0 past the end or in an empty list.
    qint64 currentRowId() const;

protected:
    // The list grid of the window, sorted by a click on a column title.
    void createSortableGrid(std::function<void(int column)> onTitleClick);
    void addColumns(std::span<const ListColumn> columns);
    // Shows that column (1-based) as the list's order, and no other.
    void showSortedBy(int column);
    // Without the right to that part of the books the grid neither appends,
    // inserts nor deletes.
    void lockGridWithout(const QString& right);
    // A row added, inserted or deleted in the grid, by key or command, in a
    // company that takes no writes (since its opening or since damage was
    // found) says why instead of doing nothing.
    void sayWhyGridChangesAreRefused();
    // Reads the list again after a row went or changed, keeping the place:
    // that row number, or the last row of a list grown shorter.
    void refreshAt(int recNo);
    // Opens the list again (a new order or filter) and keeps the row with that
    // id current when it is still there.
    void reopenOn(qint64 rowId, const std::function<void()>& openTable);
    void goToRowId(qint64 rowId);

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addCompanyBand();
    void saveColumnWidths();
    bool deleteCurrentRow();

    TNewFolder* folder_;
    QString className_;
    QVBoxLayout* layout_;
    QLabel* companyLabel_ = nullptr;
    QPointer<QWidget> activeControl_;
    bool closed_ = false;
};

}  // namespace lodrix
