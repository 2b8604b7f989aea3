#pragma once
// What the grid hands to its drawing events, and what they answer. Colours
// are Windows colour values (-1: none); the handler may change the fields
// that are not const and the grid paints with what it finds there.

#include "platform/value.h"

#include <QFont>
#include <QRect>
#include <functional>

class QPainter;

namespace lodrix {

struct DrawLineArgs {
    const int nRow;  // the data row, 0 for a pending new row
    const QRect aRect;
    QPainter* const hDC;
    QFont hFont;
    int nClrText;
    int nClrPane;
    const bool lHilite;
};

// What the grid still draws of a line after OnDrawLine.
struct LineDraw {
    static constexpr int background = 1;  // the background and the selection
    static constexpr int contents = 2;  // the cells
    int flags = background | contents;
    // Run once the line is finished.
    std::function<void()> after;

    static LineDraw nothing() { return {0, {}}; }
    static LineDraw only(int flags) { return {flags, {}}; }
    static LineDraw thenRun(std::function<void()> after) { return {background | contents, std::move(after)}; }
};

struct DrawCellArgs {
    QString cText;
    int nImage;
    const int nRow;
    const QRect aRect;
    QPainter* const hDC;
    QFont hFont;
    int nClrText;
    int nClrPane;
    int nAlignment;
    int nVAlignment;
    const bool lHilite;
};

}  // namespace lodrix
