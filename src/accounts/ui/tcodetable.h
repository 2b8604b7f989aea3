#pragma once
// The list window of a code table (bill states or entry concepts): the
// codes and texts in a grid ordered by either column, positioned by a typed
// character, with the record form of the table on each row.

#include "accounts/codetables.h"
#include "listwindow/tformfolder.h"

#include <QStringList>

namespace lodrix {

class TCodeTable : public TFormFolder {
public:
    TCodeTable(TNewFolder* folder, TEMPRESA* empresa, const CodeTableKind& kind);

    // Opens the table, builds the window in its container and makes it the
    // current tab.
    void New();
    void CreateForm() override;
    void UpdateTasks() override;
    void Listado() override;

    // A click on the header of column 1 or 2 that is not the sort column.
    void LineasClick(int column);
    // A typed character positions the grid; true when it was one (32 to 122).
    bool LineasChar(QChar typed);
    // Esc closes the window; true when the key was handled.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    bool GridChar(QChar typed) override { return LineasChar(typed); }

    const CodeTableKind& kind() const { return kind_; }
    const CodeTableOrder& order() const { return order_; }

    // The tab's picture in the shared list.
    static constexpr int nImage = 17;
    const QStringList aFields = {QStringLiteral("Codigo"), QStringLiteral("Descri")};

private:
    void reorder(const CodeTableOrder& order);
    QString listingFeature() const;

    const CodeTableKind& kind_;
    CodeTableOrder order_;
};

}  // namespace lodrix
