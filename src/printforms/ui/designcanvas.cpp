/*
 * Keeps the one canvas maker that the canvas installs and the designer reads.
 */
#include "printforms/ui/designcanvas.h"

namespace lodrix {

DesignCanvasMaker& designCanvasMaker()
{
    static DesignCanvasMaker maker;
    return maker;
}

}  // namespace lodrix
