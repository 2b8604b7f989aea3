#pragma once
// The frame of the settings dialogs: a tree of page titles on the left, the
// pages on the right, "Aceptar" and "Cancelar" below.

#include <QString>
#include <QStringList>

class QFrame;
class QStackedWidget;
class QTreeWidget;
class QWidget;

namespace lodrix {

class TBtnBmp;

class SettingsPages {
public:
    // Lays the tree, the pages and the button bar out in the client area.
    explicit SettingsPages(QWidget* client);

    QTreeWidget* tree = nullptr;
    QStackedWidget* pages = nullptr;
    TBtnBmp* ok = nullptr;
    TBtnBmp* cancel = nullptr;

    // A new page, with its help topic when one is given.
    QWidget* addPage(const QString& title, const QString& help);
    // Fills the tree with the pages' titles; choosing one shows its page.
    void fillTree();
    // Shows page n (1-based) and selects its title.
    void show(int page);
};

}  // namespace lodrix
