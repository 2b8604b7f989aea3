#pragma once
// The sheet a page is printed on: paper size, orientation, the printable
// margins and the device resolution. Recorded pages carry it, so they can be
// replayed on any device and shown in the preview as the printer would print
// them.

#include <QPageLayout>
#include <QPageSize>
#include <QRect>
#include <QSize>

namespace lodrix {

struct PageFormat {
    QPageLayout layout{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()};
    int dpi = 600;

    // The whole sheet in device pixels.
    QSize paperPixels() const { return layout.fullRectPixels(dpi).size(); }
    // The printable area in sheet pixels; drawing coordinates start at its corner.
    QRect printablePixels() const { return layout.paintRectPixels(dpi); }
    // The whole sheet in tenths of a millimetre.
    QSize paperTenthsMM() const;
};

// Windows paper-size numbers, kept by the workstation settings and the
// print forms, and the page sizes they stand for.
int paperSizeTypeOf(const QPageSize& size);  // 256 (custom) when it has no number
QPageSize pageSizeOfType(int type);           // invalid for an unknown number

}  // namespace lodrix
