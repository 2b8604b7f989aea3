#include "listwindow/mainfolder.h"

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

}  // namespace lodrix
