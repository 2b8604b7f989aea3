/*
 * Loads and draws the image item. An `Imagen` value is resolved to a file in the form folder, a
 * resource, or (only when data is allowed) its own bytes read as image data. Every source goes
 * through readImage, which checks the declared size before decoding. paintImageItem first tries
 * the value as written, then, while printing, the substituted value with data allowed. It draws
 * the picture clipped to the item rectangle, placed by `Modo` and flattened or colour-keyed by
 * withTransparency.
 */
#include "printforms/imagepaint.h"

#include "printforms/items.h"
#include "printforms/paintcontext.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace lodrix {

namespace {

// Any other `Modo` value is handled like kRecortar by placement: natural size, from the top-left
// corner.
enum Modo { kRecortar = 0, kCentrar = 4, kEncajar = 133 };

QImage readImage(QImageReader& reader)
{
    // The size comes from the reader before the pixels are decoded; a reader that cannot tell a
    // valid size is refused as well.
    const QSize size = reader.size();
    // The product is taken in qint64, so a huge width times height cannot overflow int.
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxImagePixels)
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

QImage fromFile(const QString& fileName)
{
    QImageReader reader(fileName);
    return readImage(reader);
}

// The picture's size on the device: its own resolution when it tells one,
// else the screen's 96 dpi.
QSizeF naturalSize(const QImage& image, double dotsPerInch)
{
    // Dots per metre times 0.0254 gives dpi; 11811 gives about 300. A 600-pixel-wide picture at
    // 300 dpi drawn at 600 dpi is 1200 pixels wide.
    const double dpiX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 96;
    const double dpiY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : 96;
    return {image.width() * dotsPerInch / dpiX, image.height() * dotsPerInch / dpiY};
}

QRectF placement(const QImage& image, const QRectF& r, int modo, double dotsPerInch)
{
    if (modo == kEncajar) {
        // Fits inside while keeping the aspect ratio, then centres; a 200x100 picture in a 100x100
        // rectangle becomes 100x50, 25 pixels down.
        const QSizeF fitted = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
        return QRectF(r.left() + (r.width() - fitted.width()) / 2, r.top() + (r.height() - fitted.height()) / 2,
                      fitted.width(), fitted.height());
    }
    const QSizeF natural = naturalSize(image, dotsPerInch);
    if (modo == kCentrar)
        return QRectF(r.left() + (r.width() - natural.width()) / 2, r.top() + (r.height() - natural.height()) / 2,
                      natural.width(), natural.height());
    // At natural size from the top-left corner; whatever overflows is cut by the clip set in
    // paintImageItem.
    return QRectF(r.topLeft(), natural);
}

// Opaque unless `Transparente`: then the alpha channel shows through, or
// for pictures without one the colour of the bottom-left pixel.
QImage withTransparency(const QImage& image, bool transparente)
{
    if (!transparente) {
        // Drawn over white, so any alpha blends into white and the result has no transparency
        // left.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, image);
        return flat;
    }
    if (image.hasAlphaChannel())
        return image;
    QImage masked = image.convertToFormat(QImage::Format_ARGB32);
    // Every pixel exactly equal to the bottom-left one becomes fully transparent, wherever it is
    // in the picture.
    const QRgb key = masked.pixel(0, masked.height() - 1);
    for (int y = 0; y < masked.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
    }
    return masked;
}

}  // namespace

QImage decodeImage(const QByteArray& data)
{
    // QBuffer needs a non-const byte array, hence the local.
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readImage(reader);
}

QImage loadItemImage(const QString& imagen, const QString& formFolder, bool dataAllowed)
{
    if (imagen.isEmpty())
        return {};
    // Only values shorter than 512 characters and without a NUL are tried as names; anything else
    // goes straight to the data case.
    if (imagen.size() < 512 && !imagen.contains(QChar(0))) {
        // A relative name resolves against the form folder, or the current folder when none is
        // set; an absolute name is used as it is.
        const QString path = QDir(formFolder.isEmpty() ? QDir::currentPath() : formFolder).filePath(imagen);
        if (QFileInfo(path).isFile())
            return fromFile(path);
        const QString resource = QStringLiteral(":/") + imagen;
        // Resources are tried only on the first, literal attempt, when data is not allowed.
        if (!dataAllowed && QFileInfo(resource).isFile())
            return fromFile(resource);
    }
    if (!dataAllowed)
        return {};
    // Field values hold bytes as single-byte characters.
    return decodeImage(imagen.toLatin1());
}

void paintImageItem(QPainter& painter, const QVImpresoItem& item, const QRect& rect, const PaintContext& context)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    QImage image = loadItemImage(item.Imagen, context.formFolder, false);
    // Only while printing is the field-substituted value tried, and only then may it be image
    // data.
    if (image.isNull() && context.printing())
        image = loadItemImage(context.substitute(item.Imagen), context.formFolder, true);
    if (image.isNull())
        return;
    painter.save();
    painter.setClipRect(rect);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(placement(image, QRectF(rect), int(item.Modo), context.dotsPerInch),
                      withTransparency(image, item.Transparente));
    painter.restore();
}

}  // namespace lodrix
