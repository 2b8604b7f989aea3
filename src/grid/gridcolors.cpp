/*
 * Turns the grid's Windows colour numbers into QColors, falling back to a colour the caller
 * passes. It also picks the fixed outline, fill and gradient colours of each selection style, in a
 * focused and an unfocused set.
 */
#include "grid/gridcolors.h"

#include "platform/windowscolor.h"
#include "grid/xeditbrowse.h"

namespace lodrix {

QColor gridColor(int value, const QColor& fallback)
{
    // Any negative value falls back, not only -1.
    return value < 0 ? fallback : windowsColor(value);
}

SelectionLook selectionLook(int style, bool focused, const QColor& selectionPane)
{
    SelectionLook look;
    if (style == msOFFICEXP) {
        look.outline = focused ? QColor(49, 106, 197) : QColor(172, 168, 153);
        look.fill = focused ? QColor(193, 210, 238) : QColor(239, 237, 222);
    } else if (style == msOFFICE2007) {
        look.rounded = true;
        look.outline = focused ? QColor(125, 162, 206) : QColor(217, 217, 217);
        look.fill = focused ? QColor(219, 234, 253) : QColor(240, 240, 240);
        look.gradientTop = focused ? QColor(220, 235, 252) : QColor(248, 248, 248);
        look.gradientBottom = focused ? QColor(193, 219, 252) : QColor(229, 229, 229);
    } else {
        look.fill = selectionPane;
    }
    return look;
}

}  // namespace lodrix
