/*
 * Hosts list-window pages in closable tabs and keeps track of each page's focused control across
 * tab switches. The constructor wires three signals. A tab change calls ChangeTab with the new
 * index and the index the previous current page now has. A close button asks that page to Close.
 * Every application-wide focus change goes through focusMoved, which records the newly focused
 * widget on its nearest TFormFolder ancestor inside this container.
 */
#include "listwindow/tnewfolder.h"

#include "core/empresa.h"
#include "listwindow/tformfolder.h"

#include <QApplication>

namespace lodrix {

TNewFolder::TNewFolder(QWidget* parent) : QTabWidget(parent)
{
    setTabsClosable(true);
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // A page just removed has no index any more.
        const int old = currentPage_ ? indexOf(currentPage_) : -1;
        // Updated before ChangeTab runs, so the next change measures its old index from this page.
        currentPage_ = widget(index);
        ChangeTab(index, old);
    });
    connect(this, &QTabWidget::tabCloseRequested, this, [this](int index) {
        if (TFormFolder* p = page(index))
            p->Close();
    });
    // Kept so the destructor can cut this application-wide connection explicitly.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget*, QWidget* now) { focusMoved(now); });
}

TNewFolder::~TNewFolder()
{
    // Cut here, before the base destructors delete the pages, so focus moves during that teardown
    // never reach focusMoved on a half-destroyed object.
    disconnect(focusWatch_);
}

TFormFolder* TNewFolder::page(int index) const
{
    return dynamic_cast<TFormFolder*>(widget(index));
}

QList<TFormFolder*> TNewFolder::pages() const
{
    QList<TFormFolder*> list;
    for (int i = 0; i < count(); ++i)
        if (TFormFolder* p = page(i))
            list << p;
    return list;
}

// The focus is tracked as it moves rather than read when the tab changes:
// by then the page being left has already lost it.
void TNewFolder::focusMoved(QWidget* now)
{
    if (!now || !isAncestorOf(now))
        return;
    // Starts at the parent, so a page focused directly is not recorded as its own control; the
    // innermost TFormFolder found wins.
    for (QWidget* w = now->parentWidget(); w && w != this; w = w->parentWidget()) {
        if (auto* p = dynamic_cast<TFormFolder*>(w)) {
            p->rememberActiveControl(now);
            return;
        }
    }
}

void TNewFolder::ChangeTab(int newIndex, int oldIndex)
{
    TFormFolder* next = page(newIndex);
    if (!next)
        return;
    // oldIndex is -1 for the first tab or after the old page was removed; GetFocus is then
    // skipped, but WMSetFocus still runs.
    if (oldIndex >= 0)
        next->GetFocus();
    next->WMSetFocus();
}

bool TNewFolder::closeCompanyWindows(const QString& code)
{
    bool allClosed = true;
    // Loops over the list pages() returned, so tabs removed by Close do not shift the loop.
    for (TFormFolder* p : pages())
        if (p->oEmpresa && p->oEmpresa->code() == code && !p->Close())
            allClosed = false;
    return allClosed;
}

}  // namespace lodrix
