#pragma once
// "&Buscar" and "&Siguiente" of a list window's search panel, alike in
// every list: the matches are walked in the list's own order.

class QPushButton;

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

}  // namespace lodrix
