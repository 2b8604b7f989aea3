/*
 * Collects the bytes and size words of a "\pict" group and turns them into something a document
 * can show. PictureData gathers hex or binary bytes; showPicture() decodes PNG and JPEG within a
 * byte budget shared by its caller, works out the shown size from the goal size, the decoded size
 * or the raw size, then applies the scale, and puts a one-pixel grey image in place of anything
 * not decoded. pngHex() goes the other way, turning an image into lines of hex PNG.
 */
#include "platform/rtfpicture.h"

#include "platform/rtfkeywords.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cmath>

namespace lodrix::rtf {

namespace {

// No single picture of a letter needs more than this much memory decoded.
constexpr qint64 kPictureLimit = 64LL * 1024 * 1024;
// No shown side exceeds this many pixels after scaling.
constexpr double kMaxSide = 16384;
// Metafile sizes are in hundredths of a millimetre: 2540 per inch over 96 pixels per inch is about
// 26.46 per pixel.
constexpr double kHimetricPerPixel = 2540.0 / 96.0;

QImage decode(const PictureData& picture, qint64* budget)
{
    const char* format = picture.kind == PictureKind::Png ? "png" : "jpeg";
    QByteArray bytes = picture.bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);  // a "png" that is really another format stays undecoded
    // The size comes from the image header, so the memory check below runs before any pixel is
    // decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    // Four bytes per pixel: 4000 by 4000 needs 64,000,000 bytes, under the 67,108,864 of
    // kPictureLimit; the smaller of that limit and what is left of the budget decides.
    const qint64 bytesNeeded = qint64(size.width()) * size.height() * 4;
    if (bytesNeeded > std::min(kPictureLimit, *budget))
        return {};
    // The budget is charged with the decoded image's real size, not with the estimate above.
    QImage image;
    if (!reader.read(&image))
        return {};
    *budget -= image.sizeInBytes();
    return image;
}

// The stated size, in document pixels, before scaling.
QSizeF statedSize(const PictureData& picture, const QImage& image)
{
    // The goal size in twips wins when both goals are positive: 1440 twips over 15 is 96 pixels,
    // one inch.
    if (picture.goalWidth > 0 && picture.goalHeight > 0)
        return {picture.goalWidth / kTwipsPerPixel, picture.goalHeight / kTwipsPerPixel};
    if (!image.isNull())
        return image.size();
    // A metafile's \picw and \pich count hundredths of a millimetre, so 2540 becomes 96 pixels.
    if (picture.kind == PictureKind::Metafile)
        return {picture.width / kHimetricPerPixel, picture.height / kHimetricPerPixel};
    return QSizeF(picture.width, picture.height);
}

// Scales the side by a percentage and rounds it: 200 at 150 % gives 300; the result stays within 0
// to kMaxSide.
double shownSide(double side, int scale)
{
    return std::clamp(std::round(side * scale / 100.0), 0.0, kMaxSide);
}

QImage greyBox()
{
    QImage box(1, 1, QImage::Format_RGB32);
    box.fill(QColor(Qt::lightGray));
    return box;
}

}  // namespace

void PictureData::addHex(const char* text, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        const int v = hexDigitValue(text[i]);
        if (v < 0)
            continue;
        // Two digits make one byte, high nibble first, so "4" then "f" gives 0x4F; an odd digit
        // left at the end waits for the next addHex() call.
        if (pendingNibble_ < 0) {
            pendingNibble_ = v;
        } else {
            bytes.append(char(pendingNibble_ << 4 | v));
            pendingNibble_ = -1;
        }
    }
}

void PictureData::addBinary(const char* data, qsizetype size)
{
    bytes.append(data, size);
}

ShownPicture showPicture(const PictureData& picture, qint64* budget)
{
    ShownPicture shown;
    // Only PNG and JPEG are decoded; metafiles, bitmaps and unknown kinds keep a null image and
    // later become the grey box.
    if (picture.kind == PictureKind::Png || picture.kind == PictureKind::Jpeg)
        shown.image = decode(picture, budget);
    const QSizeF stated = statedSize(picture, shown.image);
    shown.size = QSizeF(shownSide(stated.width(), picture.scaleX), shownSide(stated.height(), picture.scaleY));
    // A side that rounds below one pixel gives an empty ShownPicture, whose null image tells the
    // reader to insert nothing.
    if (shown.size.width() < 1 || shown.size.height() < 1)
        return {};
    if (shown.image.isNull())
        shown.image = greyBox();
    return shown;
}

QByteArray pngHex(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    const QByteArray hex = png.toHex();
    constexpr qsizetype kLine = 128;
    QByteArray lines;
    // Room for the digits, a CRLF after each full line and one more for the last line.
    lines.reserve(hex.size() + hex.size() / kLine * 2 + 2);
    for (qsizetype i = 0; i < hex.size(); i += kLine)
        lines.append(hex.constData() + i, std::min(kLine, hex.size() - i)).append("\r\n");
    return lines;
}

}  // namespace lodrix::rtf
