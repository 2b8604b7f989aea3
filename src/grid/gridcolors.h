#pragma once
// The grid's colours: Windows colour values (-1: none of its own) and the
// fixed colours of the selection styles.

#include <QColor>

namespace lodrix {

// A Windows colour value as a colour; -1 gives the fallback (usually the
// system colour that the property defaults to).
QColor gridColor(int value, const QColor& fallback);

// How a selection style draws the current row or cell.
struct SelectionLook {
    QColor outline;  // invalid: no outline
    QColor fill;
    QColor gradientTop;  // invalid: no inner gradient
    QColor gradientBottom;
    bool rounded = false;
};

// The look of msOFFICEXP and msOFFICE2007, focused or not; msDEFAULT and
// any other style fill with the given selection pane colour only.
SelectionLook selectionLook(int style, bool focused, const QColor& selectionPane);

}  // namespace lodrix
