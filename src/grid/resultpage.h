#pragma once
// The page of result rows of an import or a copy (its error rows): a
// read-only list above the page's buttons. A row's text may run long: what
// does not fit its column ends in "…" and shows whole in its tooltip, and
// "Copiar" (or Ctrl+C in the list) puts every row on the clipboard, so a
// long list can be kept or sent whole.

#include <QList>
#include <QString>

class QPushButton;
class QWidget;

namespace lodrix {

class TEditBrowse;

// The list, laid out on `page` above its buttons: `left` before the row's
// "Copiar" button and stretch, `right` after them.
TEditBrowse* layOutResultPage(QWidget* page, int scale, const QList<QPushButton*>& left,
                              const QList<QPushButton*>& right);

// The last column (a row's text) takes the width the others leave; the
// page does it again whenever the list is sized.
void fitResultColumn(TEditBrowse& list);

// Every row of the list as text: the column titles, then one line per row,
// its cells as shown, separated by tabs.
QString resultRowsText(const TEditBrowse& list);

}  // namespace lodrix
