/*
 * Lays out a fixed-width tree beside a stacked widget, above a centred button bar. Pages are added
 * first, each named by its title. fillTree then lists those names in stack order, so tree row i
 * and stack index i are the same page.
 */
#include "admin/ui/settingspages.h"

#include "core/ui/buttonbar.h"
#include "core/ui/help.h"

#include <QBoxLayout>
#include <QFrame>
#include <QStackedWidget>
#include <QTreeWidget>

namespace lodrix {

SettingsPages::SettingsPages(QWidget* client)
{
    tree = new QTreeWidget(client);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setFixedWidth(150);
    pages = new QStackedWidget(client);
    const ButtonBar bar = makeCentredButtonBar(client);
    ok = bar.ok;
    cancel = bar.cancel;
    auto* body = new QHBoxLayout;
    body->addWidget(tree);
    body->addWidget(pages, 1);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->addLayout(body, 1);
    layout->addWidget(bar.bevel);
}

QWidget* SettingsPages::addPage(const QString& title, const QString& help)
{
    auto* page = new QWidget(pages);
    page->setObjectName(title);
    if (!help.isEmpty())
        setHelpTopic(page, help);
    pages->addWidget(page);
    return page;
}

void SettingsPages::fillTree()
{
    // Only pages already in the stack get a tree item, so this must run after the last addPage.
    for (int i = 0; i < pages->count(); ++i)
        tree->addTopLevelItem(new QTreeWidgetItem({pages->widget(i)->objectName()}));
    // A null item, as when the tree is cleared, leaves the current page unchanged.
    QObject::connect(tree, &QTreeWidget::currentItemChanged, pages, [this](QTreeWidgetItem* item) {
        if (item)
            pages->setCurrentIndex(tree->indexOfTopLevelItem(item));
    });
}

void SettingsPages::show(int page)
{
    // Page 1 is index 0. A page number outside the tree selects no item.
    tree->setCurrentItem(tree->topLevelItem(page - 1));
    pages->setCurrentIndex(page - 1);
}

}  // namespace lodrix
