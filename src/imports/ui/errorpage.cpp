/*
 * Builds an import window's error page: a read-only TEditBrowse list filling the page above a
 * button row with the left buttons, a stretch, then the right buttons. Append, edit and delete are
 * all turned off, so the rows can only be viewed.
 */
#include "imports/ui/errorpage.h"

#include "grid/teditbrowse.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace lodrix {

TEditBrowse* layOutErrorPage(QWidget* page, int scale, const QList<QPushButton*>& left,
                             const QList<QPushButton*>& right)
{
    auto* list = new TEditBrowse(page, scale);
    list->lCanAppend = false;
    list->lAutoAppend = false;
    list->lCanEdit = false;
    list->lCanDelete = false;
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : left)
        buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton* b : right)
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);
    return list;
}

}  // namespace lodrix
