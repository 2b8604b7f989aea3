/*
 * Draws a barcode with a QPainter: the pane is filled, then each run of "1" modules in the encoded
 * bars, and in the guards when there are any, is painted as one rectangle along the orientation's
 * axis. The encoding is made on first use by modules() and kept; setCode and setStyle drop it so
 * the next draw encodes again.
 */
#include "platform/tbarcode.h"

#include "platform/windowscolor.h"

#include <QPainter>

namespace lodrix {

ModuleLayout layoutModules(int extent, int moduleCount)
{
    // Returns a zero width, which paintModules takes as "draw nothing".
    if (moduleCount <= 0 || extent <= 0)
        return {};
    // Whole pixels per module; the leftover is split to centre the code. For example, extent 100
    // and 30 modules give width 3, leftover 10 and offset 5. More modules than pixels gives width
    // 0.
    const int width = extent / moduleCount;
    return {width, (extent - width * moduleCount) / 2};
}

void TBarcode::setCode(const QString& code)
{
    cCode_ = code;
    modules_.reset();
}

void TBarcode::setStyle(int style)
{
    nStyle_ = style;
    modules_.reset();
}

// Goes through setCode so the kept encoding is dropped.
void TBarcode::Validate() { setCode(validateBarcodeCode(nStyle_, cCode_)); }

void TBarcode::SetBarcode() { modules_ = encodeBarcode(nStyle_, cCode_); }

const BarcodeModules& TBarcode::modules() const
{
    if (!modules_)
        modules_ = encodeBarcode(nStyle_, cCode_);
    return *modules_;
}

void TBarcode::Print(QPainter* painter, int left, int top, int width, int height) const
{
    // A negative width or height means the barcode's own size.
    width = width < 0 ? nWidth : width;
    height = height < 0 ? nHeight : height;
    DoPrint(painter, left, top, left + width, top + height);
}

void TBarcode::DoPrint(QPainter* painter, int left, int top, int right, int bottom) const
{
    if (!painter)
        return;
    // QRect from two points includes both corners, hence the minus one, so exactly right-left by
    // bottom-top pixels are filled.
    painter->fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), windowsColor(nClrPane));
    const QColor bars = windowsColor(nClrText);
    const BarcodeModules& encoded = modules();
    paintModules(*painter, encoded.bars, bars, left, top, right, bottom);
    // Guards are drawn over the bars in the same colour and area.
    if (!encoded.guards.isEmpty())
        paintModules(*painter, encoded.guards, bars, left, top, right, bottom);
}

void TBarcode::paintModules(QPainter& painter, const QString& modules, const QColor& color, int left, int top,
                            int right, int bottom) const
{
    const bool vertical = nOrientation == orVERTICAL;
    const int extent = vertical ? bottom - top : right - left;
    const ModuleLayout layout = layoutModules(extent, int(modules.size()));
    if (layout.moduleWidth == 0)
        return;
    const int origin = (vertical ? top : left) + layout.offset;
    // A run of bar modules is one rectangle, so no seams show between them.
    qsizetype i = 0;
    while (i < modules.size()) {
        if (modules[i] != u'1') {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < modules.size() && modules[end] == u'1')
            ++end;
        const int from = origin + int(i) * layout.moduleWidth;
        const int length = int(end - i) * layout.moduleWidth;
        const QRect run = vertical ? QRect(left, from, right - left, length) : QRect(from, top, length, bottom - top);
        painter.fillRect(run, color);
        i = end;
    }
}

}  // namespace lodrix
