/*
 * Tests of QR text parsing and encoding, QR painting, and image decoding and placement.
 * `splitQrText` and `qrTextOf` separate the error-correction level from the data, `encodeQr`
 * builds the symbol, and `paintItem` stretches its modules over the item's rectangle. The image
 * tests feed `decodeImage` good, oversized, broken and empty data, then print an image read from a
 * field and place a file-based picture in each mode.
 */
#include "printforms/imagepaint.h"
#include "printforms/impreso.h"
#include "printforms/itempaint.h"
#include "printforms/items.h"
#include "printforms/printcanvas.h"
#include "printforms/qrpaint.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lodrix {
namespace {

TEST(QrPaintTest, TheLevelComesOnlyFromAFinalCommaAndOneDigit)
{
    struct Case {
        const char* text;
        const char* code;
        QrLevel level;
    } cases[] = {
        {"HELLO,4", "HELLO", QrLevel::H}, {"HELLO", "HELLO", QrLevel::M},   {"HELLO,1", "HELLO", QrLevel::L},
        {"12,50", "12,50", QrLevel::M},   {"A,5", "A,5", QrLevel::M},       {"A,,3", "A,", QrLevel::Q},
        {",2", "", QrLevel::M},           {"x,12", "x,12", QrLevel::M},
    };
    for (const Case& c : cases) {
        const QrText split = splitQrText(QString::fromUtf8(c.text));
        EXPECT_EQ(split.code, QString::fromUtf8(c.code)) << c.text;
        EXPECT_EQ(split.level, c.level) << c.text;
    }
}

TEST(QrPaintTest, TheLevelIsReadFromTheStoredTextNotFromAFieldsValue)
{
    struct Case {
        const char* stored;
        const char* printed;
        const char* code;
        QrLevel level;
    } cases[] = {
        {"[Campo]", "Importe 12,3", "Importe 12,3", QrLevel::M},
        {"[Campo],3", "Importe 12,3,3", "Importe 12,3", QrLevel::Q},
        {"[Campo],1", "HELLO,1", "HELLO", QrLevel::L},
        {"HELLO,4", "HELLO,4", "HELLO", QrLevel::H},
        {"[Campo]", "", "", QrLevel::M},
    };
    for (const Case& c : cases) {
        const QrText qr = qrTextOf(QString::fromUtf8(c.stored), QString::fromUtf8(c.printed));
        EXPECT_EQ(qr.code, QString::fromUtf8(c.code)) << c.stored;
        EXPECT_EQ(qr.level, c.level) << c.stored;
    }
}

TEST(QrPaintTest, SymbolSizesFollowTheDataAndTheLevel)
{
    // "HELLO" fits the smallest symbol, 21 modules a side, at H as well as at M.
    EXPECT_EQ(encodeQr(splitQrText(QStringLiteral("HELLO,4"))).side, 21);
    EXPECT_EQ(encodeQr(splitQrText(QStringLiteral("HELLO"))).side, 21);
    // 7089 digits is the most the largest symbol (177 modules a side) holds at level L; one digit
    // more, the same length at H, or empty data give a side of 0, meaning no symbol.
    EXPECT_EQ(encodeQr(splitQrText(QString(7089, u'7') + QStringLiteral(",1"))).side, 177);
    EXPECT_EQ(encodeQr(splitQrText(QString(7090, u'7') + QStringLiteral(",1"))).side, 0);
    EXPECT_EQ(encodeQr(splitQrText(QString(7089, u'7') + QStringLiteral(",4"))).side, 0);  // too long at H
    EXPECT_EQ(encodeQr(splitQrText(QString())).side, 0);
    // Accented letters, the ampersand and the euro sign still encode.
    EXPECT_GT(encodeQr(splitQrText(QStringLiteral("Pérez & Hijos, 12,50 €"))).side, 0);
}

QImage paintQr(const QString& text, QSize size)
{
    auto qr = makeItem(ItemKind::CodigoQR, nullptr);
    qr->Color = 255;
    qr->Texto = text;
    QImage image(size, QImage::Format_RGB32);
    // The gray background tells undrawn pixels apart from the light modules, which paint white.
    image.fill(Qt::gray);
    QPainter painter(&image);
    // Dark modules take the item's colour, so with 255 they paint red.
    paintItem(painter, *qr, text, image.rect(), PaintContext{});
    return image;
}

TEST(QrPaintTest, ModulesCoverTheWholeRectangleStretchedToIt)
{
    const QImage square = paintQr(QStringLiteral("HELLO,4"), QSize(210, 210));
    // 210 px over 21 modules gives 10 px per module, starting right at the corner with no quiet
    // zone.
    EXPECT_EQ(square.pixel(0, 0), qRgb(255, 0, 0));  // the finder pattern's corner, no quiet zone
    EXPECT_EQ(square.pixel(209, 0), qRgb(255, 0, 0));
    // The finder's 7 dark modules along the top edge, then a light one: 10 px each.
    EXPECT_EQ(square.pixel(69, 0), qRgb(255, 0, 0));
    EXPECT_EQ(square.pixel(75, 75), qRgb(255, 255, 255));

    const QImage wide = paintQr(QStringLiteral("HELLO,4"), QSize(420, 210));
    // At 420 × 210 the modules are stretched to 20 × 10 px, so pixel 139 is still within the
    // seventh module across and pixel 69 within the seventh down.
    EXPECT_EQ(wide.pixel(139, 0), qRgb(255, 0, 0));  // modules 20 px wide, 10 high
    EXPECT_EQ(wide.pixel(0, 69), qRgb(255, 0, 0));
    EXPECT_EQ(wide.pixel(150, 75), qRgb(255, 255, 255));

    const QImage empty = paintQr(QString(), QSize(50, 50));
    // Empty text leaves the background untouched.
    EXPECT_EQ(empty.pixel(0, 0), QColor(Qt::gray).rgb());
}

QByteArray png(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A PNG whose header claims a size its data does not hold.
QByteArray hugePng()
{
    QByteArray bytes = png(QSize(1, 1), Qt::red);
    // Writes a 32-bit value big-endian at a byte offset; offsets 16 and 20 are the PNG header's
    // width and height, so the 1 × 1 image claims to be 50000 × 50000.
    const auto put = [&bytes](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    put(16, 50000);
    put(20, 50000);
    return bytes;
}

TEST(ImagePaintTest, OnlyImageDataWithinTheLimitIsDecoded)
{
    EXPECT_EQ(decodeImage(png(QSize(3, 2), Qt::blue)).size(), QSize(3, 2));
    EXPECT_TRUE(decodeImage(hugePng()).isNull());
    // Data that starts with the PNG signature but holds garbage, XML text, and empty data all
    // decode to a null image.
    EXPECT_TRUE(decodeImage(QByteArrayLiteral("\x89PNG\r\n\x1a\n garbage")).isNull());
    EXPECT_TRUE(decodeImage(QByteArrayLiteral("<?xml version=\"1.0\"?><x/>")).isNull());
    EXPECT_TRUE(decodeImage({}).isNull());
}

TEST(ImagePaintTest, AnImageOfOneFieldPrintsThePngBytesTheFieldHolds)
{
    QVImpreso form;
    QVImpresoPagina* page = form.appendPage();
    QVImpresoBanda* band = page->AddItem(std::make_unique<QVImpresoBanda>(page, QStringLiteral("Cabecera"), kCabecera, 40));
    QVImpresoItem* image = band->AddItem(makeItem(ItemKind::Imagen, band));
    image->Imagen = QStringLiteral("[Logo]");
    image->Ancho = 20;
    image->Alto = 10;
    // The field holds the PNG bytes as a Latin-1 string, one character per byte.
    form.Campos.insert(QStringLiteral("Logo"), Value(QString::fromLatin1(png(QSize(4, 2), Qt::green))));
    ImagePrintCanvas canvas(254);
    ASSERT_TRUE(form.DoPrint(canvas));
    const QImage& sheet = canvas.pages().front();
    // The 20 × 10 mm item's centre is 10 mm right of and 5 mm below the page margins; at 254 dpi
    // that is ten pixels per millimetre.
    const QPoint centre(int(std::lround((page->MargenIzq + 10) * 10)), int(std::lround((page->MargenSup + 5) * 10)));
    EXPECT_EQ(sheet.pixel(centre), qRgb(0, 255, 0));

    form.Campos.insert(QStringLiteral("Logo"), Value(QString::fromLatin1(hugePng())));
    ImagePrintCanvas refused(254);
    // The oversized image is refused, yet printing still succeeds and leaves the spot white.
    ASSERT_TRUE(form.DoPrint(refused));
    EXPECT_EQ(refused.pages().front().pixel(centre), qRgb(255, 255, 255));
}

TEST(ImagePaintTest, ModesPlaceThePicture)
{
    auto image = makeItem(ItemKind::Imagen, nullptr);
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QTemporaryDir dir;
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("logo.png"))));
    image->Imagen = QStringLiteral("logo.png");
    PaintContext context;
    context.dotsPerInch = 96;  // the picture's natural size is its pixels
    // The relative file name "logo.png" is looked up in the form's folder.
    context.formFolder = dir.path();
    struct Case {
        int modo;
        QPoint blue, white;
    } cases[] = {{133, QPoint(30, 25), QPoint(5, 25)}, {4, QPoint(50, 25), QPoint(30, 25)}, {0, QPoint(5, 5), QPoint(50, 25)}};
    for (const Case& c : cases) {
        image->Modo = c.modo;
        QImage sheet(100, 50, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        {
            QPainter painter(&sheet);
            paintItem(painter, *image, {}, sheet.rect(), context);
        }
        EXPECT_EQ(sheet.pixel(c.blue), qRgb(0, 0, 255)) << c.modo;
        EXPECT_EQ(sheet.pixel(c.white), qRgb(255, 255, 255)) << c.modo;
    }
}

}  // namespace
}  // namespace lodrix
