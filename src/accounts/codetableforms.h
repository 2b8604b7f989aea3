#pragma once
// Making the code-table windows known: their record forms by class name,
// and opening a list window for a company.

#include "core/empresa.h"
#include "core/empresas.h"
#include "listwindow/mainfolder.h"

namespace lodrix {

class TEMPRESA;
class TNewFolder;

// Registers TFichaEstados and TFichaConceptos (once; later calls do nothing).
void registerCodeTableForms();

// A code-table list window of the company (the active one when none), open
// in the main window's tab container; none without a company or container.
template <class Window>
Window* openCodeTable(TEMPRESA* company)
{
    registerCodeTableForms();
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
