/*
 * Tests TBarcode, which keeps its module string (cBarcode) in step with its style and code and
 * paints it. layoutModules gives each module a whole number of pixels and centres what is left
 * over. Print fills the background with nClrPane and paints one stripe per '1' module across the
 * full height, or across the full width when vertical.
 */
#include "platform/tbarcode.h"
#include "qstringprinter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace lodrix;

namespace {

QImage paint(const TBarcode& barcode, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The grey fill shows pixels the barcode leaves unpainted, which differ from both its black
    // bars and its background.
    image.fill(Qt::gray);
    QPainter painter(&image);
    barcode.Print(&painter, 0, 0, width, height);
    return image;
}

bool isBlack(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); }

}  // namespace

TEST(TBarcode, ModulesFillTheRectangleCentred)
{
    // 190 / 95 is exactly 2 pixels, with no offset. At 200 pixels the spare 10 are split, giving
    // an offset of 5. Fewer pixels than modules, or no modules at all, give a module width of 0.
    EXPECT_EQ(layoutModules(190, 95).moduleWidth, 2);
    EXPECT_EQ(layoutModules(190, 95).offset, 0);
    EXPECT_EQ(layoutModules(200, 95).moduleWidth, 2);
    EXPECT_EQ(layoutModules(200, 95).offset, 5);
    EXPECT_EQ(layoutModules(90, 95).moduleWidth, 0);
    EXPECT_EQ(layoutModules(90, 0).moduleWidth, 0);
}

TEST(TBarcode, PaintsOneBarPerModuleWithoutQuietZone)
{
    TBarcode barcode;
    barcode.setStyle(bcEAN13);
    barcode.setCode(QStringLiteral("123456789012"));
    const QImage image = paint(barcode, 190, 40);
    const QString& modules = barcode.cBarcode();
    ASSERT_EQ(modules.size(), 95);
    for (int x = 0; x < 190; ++x)
        ASSERT_EQ(isBlack(image, x, 20), modules[x / 2] == u'1') << "x " << x;
    // The first module's bar runs from the top row to the bottom row.
    EXPECT_TRUE(isBlack(image, 0, 0));
    EXPECT_TRUE(isBlack(image, 0, 39));
}

TEST(TBarcode, VerticalOrientationPaintsStripesFromTheTop)
{
    TBarcode barcode;
    barcode.setStyle(bcCODE39);
    barcode.setCode(QStringLiteral("A"));
    barcode.nOrientation = orVERTICAL;
    const int modules = int(barcode.cBarcode().size());
    // One pixel a module down the height, so row y shows module y at both the left and right
    // edges.
    const QImage image = paint(barcode, 30, modules);
    for (int y = 0; y < modules; ++y) {
        ASSERT_EQ(isBlack(image, 0, y), barcode.cBarcode()[y] == u'1') << "y " << y;
        ASSERT_EQ(isBlack(image, 29, y), barcode.cBarcode()[y] == u'1') << "y " << y;
    }
}

TEST(TBarcode, UnencodableTextPaintsOnlyTheBackground)
{
    TBarcode barcode;
    barcode.setStyle(bcCODE128AUTO);
    barcode.setCode(QStringLiteral("Peña"));
    // nClrPane keeps red in its low byte, so 0x0000FF paints pure red.
    barcode.nClrPane = 0x0000FF;  // red in the low byte
    const QImage image = paint(barcode, 60, 10);
    for (int x = 0; x < 60; ++x)
        ASSERT_EQ(image.pixel(x, 5), qRgb(255, 0, 0));
}

TEST(TBarcode, ValidateCompletesTheCodeBeforeEncoding)
{
    TBarcode barcode;
    barcode.setStyle(bcEAN13);
    barcode.setCode(QStringLiteral("123"));
    barcode.Validate();
    // The short code is padded to 12 digits and its EAN-13 check digit is added: 3×3 + 2×1 + 1×3 =
    // 14, and 20 − 14 = 6.
    EXPECT_EQ(barcode.cCode(), QStringLiteral("0000000001236"));
    EXPECT_EQ(barcode.cBarcode(), encodeBarcode(bcEAN13, QStringLiteral("000000000123")).bars);
}

TEST(TBarcode, ModulesFollowEveryChangeOfStyleAndCode)
{
    TBarcode barcode;
    // A new barcode with no code has no modules.
    EXPECT_TRUE(barcode.cBarcode().isEmpty());
    barcode.setCode(QStringLiteral("1234"));
    barcode.setStyle(bcCODE39);
    EXPECT_EQ(barcode.cBarcode(), encodeBarcode(bcCODE39, QStringLiteral("1234")).bars);
    barcode.setStyle(bcINTER25);
    EXPECT_EQ(barcode.cBarcode(), encodeBarcode(bcINTER25, QStringLiteral("1234")).bars);
    barcode.setCode(QStringLiteral("5678"));
    EXPECT_EQ(barcode.cBarcode(), encodeBarcode(bcINTER25, QStringLiteral("5678")).bars);
    barcode.setStyle(bcUPCA);
    barcode.setCode(QStringLiteral("03600029145"));
    // For UPC-A, cBarcode2 holds the guard pattern that the encoder returns.
    EXPECT_EQ(barcode.cBarcode2(), encodeBarcode(bcUPCA, QStringLiteral("03600029145")).guards);
}
