/*
 * Keeps the display scale in the workstation parameters, treating zero or negative values as 100,
 * and scales control geometry and picture sizes by it.
 */
#include "core/ui/displayscale.h"

#include <QWidget>

#include "core/tparametros.h"

namespace lodrix {

int displayScale()
{
    const int scale = OPARAMETROS().Scale;
    return scale > 0 ? scale : 100;
}

void setDisplayScale(int percent)
{
    OPARAMETROS().Scale = percent > 0 ? percent : 100;
}

void placeScaled(QWidget* widget, int x, int y, int width, int height, int scale)
{
    // Integer division truncates: 5 at scale 150 gives 7.
    widget->setGeometry(scaledSize(x, scale), scaledSize(y, scale), scaledSize(width, scale), scaledSize(height, scale));
}

int SCALEIMAGESIZE(int size, int scale)
{
    switch (size) {
    case 16:
        // At 175, for example, 16 gives 24, 24 gives 48 and 32 gives 48.
        return scale >= 200 ? 32 : scale >= 150 ? 24 : 16;
    case 24:
        return scale >= 175 ? 48 : scale >= 125 ? 32 : 24;
    case 32:
        return scale >= 150 ? 48 : 32;
    default:
        return size;
    }
}

}  // namespace lodrix
