#pragma once
// The main window's menu bar: every feature of the program is reached from
// it. Entries are enabled, when their menu opens, by the open company and
// the user's rights.

class QMenu;
class QMenuBar;

namespace lodrix {

struct MainMenu {
    QMenu* archivo = nullptr;
    QMenu* diario = nullptr;
    QMenu* maestros = nullptr;
    QMenu* listados = nullptr;
    QMenu* utilidades = nullptr;
    QMenu* ayuda = nullptr;
    QMenu* empresas = nullptr;  // "S&eleccionar...": one entry per open company
};

// Builds the menu into the bar in the given style (4: the extended style,
// with captioned separators).
MainMenu BUILDMENU(QMenuBar* bar, int style);

// Re-evaluates every entry's enabling condition.
void updateMenuEnabling(const MainMenu& menu);

// Fills "S&eleccionar..." with the open companies, in list order.
void fillCompanyMenu(QMenu* menu);

}  // namespace lodrix
