#pragma once
// Drawing a recorded page as a whole sheet, for the preview and for saving
// one page to a file.

#include "printing/pagepicture.h"

class QPainter;

namespace lodrix {

// Draws a recorded picture 1:1 in the painter's coordinates. QPicture
// takes its recordings to be made at the screen's resolution and scales them
// by the target's; our pages are recorded at the printer's, so that scaling
// is undone here, and the painter starts from a fresh painter's state.
void drawRecordedPicture(QPainter& painter, const QPoint& at, const QPicture& picture);

// The sheet in white with the page's drawing at its printable area, in
// sheet pixels (scale the painter to show it smaller or larger).
void paintPage(QPainter& painter, const RecordedPage& page);

// Saves one page as SVG, or as PDF when the name ends in ".pdf", framed by
// a thin rectangle just inside the sheet's edges (99.5 % of its size).
bool savePageFramed(const RecordedPage& page, const QString& fileName);

}  // namespace lodrix
