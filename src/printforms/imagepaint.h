#pragma once
// The image item: a picture from a file, the resources or, while printing,
// the substituted name or the image data a field holds.

#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

namespace lodrix {

class QVImpresoItem;
struct PaintContext;

// Pictures larger than this many pixels are not decoded.
constexpr qint64 kMaxImagePixels = 64LL * 1024 * 1024;

// Decodes image data only (no other format), refusing corrupt data and
// pictures claiming more than kMaxImagePixels; null when refused.
QImage decodeImage(const QByteArray& data);

// The picture an `Imagen` value names: a name shorter than 512 characters
// of an existing file (against the form folder), else a resource of that
// name, else, while printing, the value's bytes as image data.
QImage loadItemImage(const QString& imagen, const QString& formFolder, bool dataAllowed);

void paintImageItem(QPainter& painter, const QVImpresoItem& item, const QRect& rect, const PaintContext& context);

}  // namespace lodrix
