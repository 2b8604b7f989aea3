#pragma once
// The main window's tab container, where list windows open as pages. None
// until the main window exists; tests give their own.

#include "core/empresa.h"
#include "core/empresas.h"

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
    window->show();
    return window;
}

}  // namespace lodrix
