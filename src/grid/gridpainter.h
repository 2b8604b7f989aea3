#pragma once
// Paints an editable grid: the rows of the client area, and the header and
// footer bands. It needs a painter and the grid's state, not a window, so a
// grid can be painted into an image. Only the lines in view and the columns
// that reach into the client area are formatted and painted.

#include <QList>
#include <QPalette>
#include <QRect>

class QPainter;
class QStyle;

namespace lodrix {

class XEditBrowse;
class TEditBrwCol;
struct SelectionLook;

// What the window knows and the grid does not.
struct GridPaintState {
    QPalette palette;
    QStyle* style = nullptr;  // the visual theme of themed headers; nullptr: the application's
    bool focused = false;  // the grid or one of its editors has the focus
    bool enabled = true;
    int colHot = 0;  // the header cell under the pointer (-2: the option button)
    int colPressed = 0;
    int scrollBarWidth = 17;
};

class GridPainter {
public:
    GridPainter(XEditBrowse& grid, const GridPaintState& state);

    // The rows, into a client area of the grid's client size.
    void paintClient(QPainter& painter) const;
    void paintHeader(QPainter& painter, const QRect& band) const;
    void paintFooter(QPainter& painter, const QRect& band) const;

    // Colours of the current state.
    QColor textColor() const;
    QColor paneColor() const;
    QColor selectionTextColor() const;
    QColor selectionPaneColor() const;

private:
    struct Line;
    void paintLine(QPainter& painter, int row, const QRect& rect) const;
    void paintSelection(QPainter& painter, const QRect& rect, bool editing) const;
    void paintGroupRow(QPainter& painter, int row, const QRect& rect, const QFont& font) const;
    void paintCells(QPainter& painter, const Line& line) const;
    void paintCell(QPainter& painter, const Line& line, int column, const QRect& cell) const;
    void paintColumnLinesAndPanes(QPainter& painter, int rowsBottom) const;
    void paintMargin(QPainter& painter, int rowsBottom) const;
    int rowsRight() const;

    struct BandSpan;
    QList<QList<BandSpan>> bandSpans(const QRect& band, bool footer, int* right) const;
    void paintBand(QPainter& painter, const QRect& band, bool footer) const;
    void paintHeaderCell(QPainter& painter, const QRect& cell, bool hot, bool pressed) const;
    void paintBandText(QPainter& painter, const QRect& cell, const QString& text, const TEditBrwCol& column,
                       bool footer, bool hot, bool pressed) const;
    void paintSortArrow(QPainter& painter, const QRect& cell, int sort) const;
    void paintOptionButton(QPainter& painter, const QRect& band) const;
    int headerStyle() const;

    XEditBrowse& grid_;
    GridPaintState state_;
};

}  // namespace lodrix
