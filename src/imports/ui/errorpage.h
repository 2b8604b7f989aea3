#pragma once
// The import windows' page of error rows: a read-only list above the page's
// buttons.

#include <QList>

class QPushButton;
class QWidget;

namespace lodrix {

class TEditBrowse;

// The list, laid out on `page` above its buttons: `left` before the row's
// stretch, `right` after it.
TEditBrowse* layOutErrorPage(QWidget* page, int scale, const QList<QPushButton*>& left,
                             const QList<QPushButton*>& right);

}  // namespace lodrix
