#pragma once
// The margin's markers, drawn once on first use and kept.

class QPixmap;

namespace lodrix {

// 8 x 8: a right-pointing triangle for the current row.
const QPixmap& currentRowGlyph();
// 8 x 8: a star for a pending new row.
const QPixmap& newRowGlyph();

}  // namespace lodrix
