/*
 * Answers the painting code's device queries from the page format, so the page is laid out at the
 * printer's resolution and printable size.
 */
#include "printing/pagepicture.h"

namespace lodrix {

int PagePicture::metric(PaintDeviceMetric metric) const
{
    const QRect printable = format_.printablePixels();
    const double mmPerPixel = 25.4 / format_.dpi;
    switch (metric) {
    case PdmWidth: return printable.width();
    case PdmHeight: return printable.height();
    // Truncated: 4800 printable pixels at 600 dpi are 203.2 mm, reported as 203.
    case PdmWidthMM: return int(printable.width() * mmPerPixel);
    case PdmHeightMM: return int(printable.height() * mmPerPixel);
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return format_.dpi;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return QPicture::metric(metric);
    }
}

}  // namespace lodrix
