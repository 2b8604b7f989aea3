#pragma once
// The main window's tab container, where list windows open as pages. None
// until the main window exists; tests give their own.

#include "core/empresa.h"
#include "core/empresas.h"

namespace lodrix {

class TNewFolder;

TNewFolder* mainFolder();
void setMainFolder(TNewFolder* folder);

// Opens a list window of the company (the active one when none) as a page
// of the main window's tab container; none without a company or container.
template <class Window>
Window* openListWindow(TEMPRESA* company)
{
    if (!company)
        company = OEMPRE();
    TNewFolder* folder = mainFolder();
    if (!company || !company->ODATABASE || !folder)
        return nullptr;
    auto* window = new Window(folder, company);
    window->New();
    window->show();
    return window;
}

}  // namespace lodrix
