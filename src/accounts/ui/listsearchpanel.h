#pragma once
// "&Buscar" and "&Siguiente" of a list window's search panel, alike in
// every list: the matches are walked in the list's own order.

#include <QList>
#include <QString>
#include <functional>
#include <utility>

class QGridLayout;
class QGroupBox;
class QPushButton;
class QWidget;

namespace lodrix {

class ListSearch;
class TFormFolder;
struct SqlCondition;

// Without a condition the first row becomes current. Otherwise the first
// match does and "&Siguiente" is enabled; when nothing matches the current
// row stays, "&Siguiente" is disabled and the user is told. The grid gets
// the focus.
void searchFirst(TFormFolder& list, ListSearch& search, QPushButton& next, const SqlCondition& condition);
// The next match becomes current; past the last one "&Siguiente" is
// disabled and the user is told.
void searchNext(TFormFolder& list, ListSearch& search, QPushButton& next);

// Builds the list's search panel (its oBusqueda, "Búsqueda avanzada") on
// its page: rows of fields, each after its label, then "&Buscar" over
// "&Siguiente" (off until a search finds something) in the column after
// the widest row. The fields are made on box().
class SearchPanel {
public:
    explicit SearchPanel(TFormFolder& list);
    QGroupBox* box() const { return box_; }
    void addRow(const QList<std::pair<QString, QWidget*>>& labelledFields);
    // The two buttons, "&Buscar" first, calling those on a click.
    std::pair<QPushButton*, QPushButton*> addButtons(const std::function<void()>& onSearch,
                                                     const std::function<void()>& onNext);

private:
    TFormFolder& list_;
    QGroupBox* box_;
    QGridLayout* grid_;
    int rows_ = 0;
    int columns_ = 0;
};

}  // namespace lodrix
