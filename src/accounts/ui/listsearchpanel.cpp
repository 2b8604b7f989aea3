#include "accounts/ui/listsearchpanel.h"

#include "accounts/listsearch.h"
#include "core/empresa.h"
#include "grid/teditbrowse.h"
#include "listwindow/tformfolder.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"

#include <QPushButton>

namespace lodrix {

void searchFirst(TFormFolder& list, ListSearch& search, QPushButton& next, const SqlCondition& condition)
{
    if (!list.oTable)
        return;
    if (condition.isEmpty()) {
        search.clear();
        next.setEnabled(false);
        list.goToRow(1);
    } else if (!search.run(*list.oEmpresa->ODATABASE, *list.oTable, condition)) {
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
    if (const int row = search.next()) {
        list.goToRow(row);
    } else {
        next.setEnabled(false);
        MsgInfo(QStringLiteral("No se han encontrado más registros."));
    }
    list.oLineas->setFocus();
}

}  // namespace lodrix
