/*
 * Shared search flow of list windows. searchFirst hands a condition to ListSearch and moves the
 * list to the first match; searchNext walks the matches ListSearch kept. SearchPanel puts labelled
 * fields in a grid inside a group box that becomes the list's oBusqueda. Rows must be added before
 * addButtons, because the buttons go in the column after the widest row counted so far.
 */
#include "accounts/ui/listsearchpanel.h"

#include "accounts/listsearch.h"
#include "core/empresa.h"
#include "grid/teditbrowse.h"
#include "listwindow/tformfolder.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lodrix {

void searchFirst(TFormFolder& list, ListSearch& search, QPushButton& next, const SqlCondition& condition)
{
    // With no table there is nothing to search, so the button and the focus are left as they are.
    if (!list.oTable)
        return;
    if (condition.isEmpty()) {
        // Clearing drops the earlier matches, so an old "&Siguiente" cannot walk them.
        search.clear();
        next.setEnabled(false);
        list.goToRow(1);
    } else if (!search.run(*list.oEmpresa->database(), *list.oTable, condition)) {
        next.setEnabled(false);
        MsgInfo(QStringLiteral("No se ha encontrado ningún registro."));
    } else {
        next.setEnabled(true);
        list.goToRow(search.next());
    }
    list.oLineas->setFocus();
}

void searchNext(TFormFolder& list, ListSearch& search, QPushButton& next)
{
    // A zero row means no match is left; real rows start at 1, as goToRow(1) shows.
    if (const int row = search.next()) {
        list.goToRow(row);
    } else {
        next.setEnabled(false);
        MsgInfo(QStringLiteral("No se han encontrado más registros."));
    }
    list.oLineas->setFocus();
}

SearchPanel::SearchPanel(TFormFolder& list)
    : list_(list), box_(new QGroupBox(QStringLiteral("Búsqueda avanzada"), &list)), grid_(new QGridLayout(box_))
{
    list.oBusqueda = box_;
}

void SearchPanel::addRow(const QList<std::pair<QString, QWidget*>>& labelledFields)
{
    // Each pair takes two grid columns, so a row of three fields ends at column 6; columns_ keeps
    // the widest row.
    int column = 0;
    for (const auto& [label, field] : labelledFields) {
        grid_->addWidget(new QLabel(label, box_), rows_, column++);
        grid_->addWidget(field, rows_, column++);
    }
    columns_ = std::max(columns_, column);
    ++rows_;
}

std::pair<QPushButton*, QPushButton*> SearchPanel::addButtons(const std::function<void()>& onSearch,
                                                              const std::function<void()>& onNext)
{
    auto* search = new QPushButton(QStringLiteral("&Buscar"), box_);
    auto* next = new QPushButton(QStringLiteral("&Siguiente"), box_);
    next->setEnabled(false);
    grid_->addWidget(search, 0, columns_);
    grid_->addWidget(next, 1, columns_);
    // The list is the context object, so both connections end when the list is destroyed.
    QObject::connect(search, &QPushButton::clicked, &list_, onSearch);
    QObject::connect(next, &QPushButton::clicked, &list_, onNext);
    // The box joins the page layout only here.
    list_.pageLayout()->addWidget(box_);
    return {search, next};
}

}  // namespace lodrix
