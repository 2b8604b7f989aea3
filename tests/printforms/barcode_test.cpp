/*
 * Tests how barcode items choose a symbology and whether the printed codes can be read back.
 * barcodeStyle is checked directly against a table of codes. The second test builds a one-page
 * form with barcode and QR items and prints it to PDF. It then rasterises the first page with
 * pdftoppm and crops each item's rectangle for zbarimg to decode. Both tools must be on the path,
 * and kRenderDpi is what ties the items' millimetres to pixels of the rendered page.
 */
#include "printforms/barcodepaint.h"
#include "printforms/impreso.h"
#include "printforms/items.h"

#include "platform/barcodeencoder.h"

#include "testfolder.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <gtest/gtest.h>

namespace lodrix {
namespace {

TEST(BarcodePaintTest, AutoChoosesTheSymbologyByTheCode)
{
    // With style 0 the choice depends on the code itself. The table covers a 13-digit code, digit
    // strings of several lengths, upper case with punctuation, lower case, a space and a non-ASCII
    // letter.
    struct Case {
        const char* code;
        int style;
    } cases[] = {
        {"1234567890128", bcEAN13}, {"123456", bcINTER25}, {"ABC-12", bcCODE39},  {"abc", bcCODE128AUTO},
        {"12345", bcCODE39},        {"1234", bcCODE39},    {"12345678", bcINTER25}, {"A B", bcCODE128AUTO},
        {"Pérez", bcCODE128AUTO},
    };
    for (const Case& c : cases)
        EXPECT_EQ(barcodeStyle(0, QString::fromUtf8(c.code)), c.style) << c.code;
    // A non-zero style forces its symbology whatever the code holds, even letters under bcEAN13.
    EXPECT_EQ(barcodeStyle(1, QStringLiteral("abc")), bcEAN13);
    EXPECT_EQ(barcodeStyle(2, QStringLiteral("abc")), bcINTER25);
    EXPECT_EQ(barcodeStyle(3, QStringLiteral("abc")), bcCODE39);
    EXPECT_EQ(barcodeStyle(4, QStringLiteral("123")), bcCODE128AUTO);
}

constexpr int kRenderDpi = 200;

// The PDF's first page rendered at kRenderDpi.
QImage renderFirstPage(const QString& pdf, const QString& folder)
{
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kRenderDpi), QStringLiteral("-f"),
                                              QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                              QStringLiteral("-png"), pdf, folder + QStringLiteral("/page")});
    // If pdftoppm fails or is absent, no page file appears and the function returns a null QImage.
    render.waitForFinished(60000);
    // pdftoppm appends a page number to the prefix, so the file is found by pattern rather than by
    // exact name.
    const QStringList pages = QDir(folder).entryList({QStringLiteral("page*.png")});
    return pages.isEmpty() ? QImage() : QImage(QDir(folder).filePath(pages.front()));
}

// What zbar reads, as bytes, in a rectangle (mm) of the page, with a margin
// of white around it for the quiet zone the items do not draw.
QString decodeArea(const QImage& page, QRectF mm, const QString& folder)
{
    // Converts millimetres to pixels at the render resolution: 25.4 mm at 200 dpi is 200 pixels,
    // and an 80 mm barcode is lround(629.9), which is 630.
    const auto px = [](double v) { return int(std::lround(v * kRenderDpi / 25.4)); };
    const QImage area = page.copy(px(mm.left()), px(mm.top()), px(mm.width()), px(mm.height()));
    // The crop is drawn 40 pixels in from each side of a white image 80 pixels larger, leaving a
    // white border all round.
    QImage framed(area.size() + QSize(80, 80), QImage::Format_RGB32);
    framed.fill(Qt::white);
    QPainter(&framed).drawImage(40, 40, area);
    const QString file = folder + QStringLiteral("/area.png");
    framed.save(file);
    QProcess zbar;
    // --raw leaves only the decoded data on standard output. That output is read as UTF-8, so
    // accented text and the euro sign can be compared with the expected QString.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sbinary"), file});
    zbar.waitForFinished(60000);
    return QString::fromUtf8(zbar.readAllStandardOutput());
}

TEST(BarcodePaintTest, BarcodesAndQrCodesOfAPdfDecodeToTheirTexts)
{
    test::TestFolder folder;
    QVImpreso form;
    QVImpresoPagina* page = form.appendPage();
    QVImpresoBanda* band = page->AddItem(std::make_unique<QVImpresoBanda>(page, QStringLiteral("Cabecera"), kCabecera, 250));
    const QStringList barcodes{QStringLiteral("1234567890128"), QStringLiteral("123456"), QStringLiteral("ABC-12"),
                               QStringLiteral("abc"), QStringLiteral("12345")};
    for (qsizetype i = 0; i < barcodes.size(); ++i) {
        QVImpresoItem* item = band->AddItem(makeItem(ItemKind::CodigoBarras, band));
        item->Texto = barcodes[i];
        // Barcodes are 25 mm high and placed 35 mm apart, so their crop rectangles do not overlap.
        item->X = 10, item->Y = 5 + 35 * double(i), item->Ancho = 80, item->Alto = 25;
    }
    // A field whose value ends like a level suffix stays whole.
    const QStringList qrs{QStringLiteral("HELLO"), QStringLiteral("[Cliente]"), QStringLiteral("[Campo]")};
    // Texts in brackets name these fields, and each QR code must carry the field's value rather
    // than the bracketed name.
    form.Campos.insert(QStringLiteral("Cliente"), Value(QStringLiteral("Pérez & Hijos, 12,50 €")));
    form.Campos.insert(QStringLiteral("Campo"), Value(QStringLiteral("Importe 12,3")));
    for (qsizetype i = 0; i < qrs.size(); ++i) {
        QVImpresoItem* item = band->AddItem(makeItem(ItemKind::CodigoQR, band));
        item->Texto = qrs[i];
        item->X = 110, item->Y = 10 + 60 * double(i), item->Ancho = 40, item->Alto = 40;
    }
    const QString pdf = folder.path() + QStringLiteral("/codes.pdf");
    ASSERT_TRUE(form.Print(QString(), true, pdf));
    const QImage sheet = renderFirstPage(pdf, folder.path());
    ASSERT_FALSE(sheet.isNull());
    // The header is the page's first band, so an item's position measured from the left and top
    // margins is its place on the sheet.
    const QPointF origin(page->MargenIzq, page->MargenSup);
    for (const auto& item : band->Items()) {
        // Bracketed texts expect the field values inserted above; every other item expects its own
        // text.
        const QString expected = item->Texto == qrs[1]   ? QStringLiteral("Pérez & Hijos, 12,50 €")
                                 : item->Texto == qrs[2] ? QStringLiteral("Importe 12,3")
                                                         : item->Texto;
        EXPECT_EQ(decodeArea(sheet, QRectF(origin + QPointF(item->X, item->Y), QSizeF(item->Ancho, item->Alto)),
                             folder.path()),
                  expected);
    }
}

}  // namespace
}  // namespace lodrix
