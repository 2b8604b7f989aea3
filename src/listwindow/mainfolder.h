#pragma once
// The main window's tab container, where list windows open as pages. None
// until the main window exists; tests give their own.

#include "core/empresa.h"
#include "core/empresas.h"
#include "grid/teditbrowse.h"

#include <QApplication>

class QWidget;

namespace lodrix {

class TNewFolder;

TNewFolder* mainFolder();
void setMainFolder(TNewFolder* folder);

// The parent of the dialogs the menu entries open: the main window when
// there is one.
QWidget* menuDialogParent();
// The company given, else the active one; nullptr when none is open.
TEMPRESA* menuCompany(TEMPRESA* company);

// Opens a list window of the company (the active one when none) as a page
// of the main window's tab container; none without a company or container.
template <class Window>
Window* openListWindow(TEMPRESA* company)
{
    company = menuCompany(company);
    TNewFolder* folder = mainFolder();
    if (!company || !folder)
        return nullptr;
    auto* window = new Window(folder, company);
    window->New();
    // Current, not merely shown: a page shown beside the current one paints
    // over it.
    window->Select();
    // The keys of the list (Insert, Enter, Delete) reach its grid unless
    // the window put the focus on a control of its own; an empty grid would
    // start a new row on the focus, so it waits for the user.
    QWidget* focus = QApplication::focusWidget();
    if (window->oLineas && window->oLineas->nLen() > 0 && (focus == window || !window->isAncestorOf(focus)))
        window->oLineas->setFocus();
    return window;
}

}  // namespace lodrix
