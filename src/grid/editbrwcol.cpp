/*
 * Creates a grid column tied to its grid, and tells that grid each time the title changes.
 */
#include "grid/editbrwcol.h"

#include "grid/xeditbrowse.h"

namespace lodrix {

TEditBrwCol::TEditBrwCol(XEditBrowse& grid, int width) : nWidth(width), grid_(grid) {}

void TEditBrwCol::SetTitle(const QStringList& lines)
{
    title_ = lines;
    grid_.titlesChanged();
}

}  // namespace lodrix
