#pragma once
// Pictures inside RTF: what a "\pict" group holds, how it is shown, and the
// hex PNG the writer stores. Internal to the RTF reader and writer.

#include <QByteArray>
#include <QImage>
#include <QSizeF>

namespace lodrix::rtf {

enum class PictureKind { Unknown, Png, Jpeg, Metafile, Bitmap };

struct PictureData {
    PictureKind kind = PictureKind::Unknown;
    QByteArray bytes;
    int width = 0;  // \picw, \pich: pixels, or hundredths of a millimetre for metafiles
    int height = 0;
    int goalWidth = 0;  // \picwgoal, \pichgoal: twips
    int goalHeight = 0;
    int scaleX = 100;  // per cent
    int scaleY = 100;

    // Hex digits anywhere in the text; everything else between them is ignored.
    void addHex(const char* text, qsizetype size);
    void addBinary(const char* data, qsizetype size);

private:
    int pendingNibble_ = -1;
};

// What the document shows: the decoded picture, or a grey box of the
// stated size for kinds we cannot draw and data we cannot decode; a null
// image when not even a size is known. Decoding spends the budget (bytes
// of decoded pixels); a picture larger than what is left becomes a box.
struct ShownPicture {
    QImage image;
    QSizeF size;  // in document pixels (1/96 inch)
};
ShownPicture showPicture(const PictureData& picture, qint64* budget);

// 1/96 inch in twips.
constexpr double kTwipsPerPixel = 15.0;

// The picture as PNG in lines of hex digits.
QByteArray pngHex(const QImage& image);

}  // namespace lodrix::rtf
