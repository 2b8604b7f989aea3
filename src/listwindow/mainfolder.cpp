/*
 * Holds the installed tab container in a function-local static, which is nullptr until
 * setMainFolder is called. From it this code picks the parent for menu dialogs.
 */
#include "listwindow/mainfolder.h"

#include "listwindow/tnewfolder.h"

#include <QApplication>

namespace lodrix {

namespace {
TNewFolder*& installed()
{
    static TNewFolder* folder = nullptr;
    return folder;
}
}  // namespace

TNewFolder* mainFolder()
{
    return installed();
}

void setMainFolder(TNewFolder* folder)
{
    installed() = folder;
}

QWidget* menuDialogParent()
{
    QWidget* folder = mainFolder();
    return folder ? folder->window() : QApplication::activeWindow();
}

TEMPRESA* menuCompany(TEMPRESA* company)
{
    if (!company)
        company = OEMPRE();
    return company && company->database() ? company : nullptr;
}

}  // namespace lodrix
