/*
 * Sends an item to the painter for its kind and answers the lowest pixel row drawn. For the
 * screen, text, HTML and QR items are painted into an offscreen image enlarged to 300 dpi times
 * the zoom, then shrunk onto the rectangle. Every other kind, and any empty rectangle, is painted
 * directly with the screen context.
 */
#include "printforms/itempaint.h"

#include "printforms/barcodepaint.h"
#include "printforms/htmlpaint.h"
#include "printforms/imagepaint.h"
#include "printforms/items.h"
#include "printforms/qrpaint.h"
#include "printforms/richpaint.h"
#include "printforms/shapepaint.h"
#include "printforms/textpaint.h"

#include <QImage>
#include <QPainter>
#include <cmath>

namespace lodrix {

namespace {

// The screen's enlarged image: 300 dpi x zoom / 100 over zoom x 25.4 / 25.
constexpr double kScreenEnlargement = 375.0 / 127.0;

bool paintsThroughImage(ItemKind kind)
{
    return kind == ItemKind::Texto || kind == ItemKind::TextoHtml || kind == ItemKind::CodigoQR;
}

}  // namespace

int paintItem(QPainter& painter, const QVImpresoItem& item, const QString& text, const QRect& rect,
              const PaintContext& context)
{
    switch (item.kind()) {
    case ItemKind::Texto: return paintTextItem(painter, item, text, rect, context);
    case ItemKind::TextoHtml: return paintHtmlItem(painter, item, text, rect, context);
    case ItemKind::Imagen: paintImageItem(painter, item, rect, context); break;
    case ItemKind::Linea: paintLineItem(painter, item, rect, context); break;
    case ItemKind::Rectangulo: paintRectangleItem(painter, item, rect, context); break;
    case ItemKind::Forma: paintShapeItem(painter, item, rect, context); break;
    case ItemKind::Gradiente: paintGradientItem(painter, item, rect); break;
    case ItemKind::CodigoQR: paintQrItem(painter, item, text, rect); break;
    case ItemKind::CodigoBarras: paintBarcodeItem(painter, item, text, rect); break;
    case ItemKind::Membrete:
    case ItemKind::RichText: return paintRichTextItem(painter, item, text, rect, context);
    }
    // Kinds whose painters answer nothing reach the rectangle's bottom row; top 10 with height 20
    // answers 29.
    return rect.top() + rect.height() - 1;
}

int paintItemOnScreen(QPainter& painter, const QVImpresoItem& item, const QRect& rect, int zoom)
{
    const PaintContext screen = screenContext(zoom);
    if (!paintsThroughImage(item.kind()) || rect.width() <= 0 || rect.height() <= 0)
        return paintItem(painter, item, item.Texto, rect, screen);
    // Rounded up, so a rectangle 100 pixels wide becomes 296 (from 295.3).
    const QSize enlarged(int(std::ceil(rect.width() * kScreenEnlargement)),
                         int(std::ceil(rect.height() * kScreenEnlargement)));
    QImage image(enlarged, QImage::Format_ARGB32_Premultiplied);
    // When the image cannot be allocated, nothing is drawn and the bottom row is answered.
    if (image.isNull())
        return rect.bottom();
    image.fill(Qt::transparent);
    PaintContext large = screen;
    // At zoom 100 the offscreen item is painted at 300 dpi; at zoom 50, at 150.
    large.dotsPerInch = 300.0 * zoom / 100;
    int reached = 0;
    {
        QPainter offscreen(&image);
        reached = paintItem(offscreen, item, item.Texto, QRect(QPoint(0, 0), enlarged), large);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect), image.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter.restore();
    // The row reached in the enlarged image is mapped back: 296 gives lround(100.25) = 100,
    // answering rect.top() + 100.
    return rect.top() + int(std::lround(reached / kScreenEnlargement));
}

}  // namespace lodrix
