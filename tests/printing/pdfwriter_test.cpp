/*
 * Writes PDFs with PdfWriter and checks them from several sides. structureFaults parses the
 * cross-reference table directly. The external pdfinfo and pdftoppm tools confirm that the file
 * reads without errors and render a page to grey pixels. The test helpers read back page sizes,
 * text and word boxes. Drawing happens at 600 dpi, while readers work in points, so toPoints
 * converts pixel positions before comparing.
 */
#include "printing/pdfwriter.h"

#include "pdftools.h"
#include "testfolder.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

constexpr int kDpi = 600;

// An A4 page with no margins, so pixel 0,0 is the page corner.
PageFormat a4(QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    PageFormat format;
    format.layout = QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF());
    format.dpi = kDpi;
    return format;
}

QFont pixelFont(const QString& family, int points, bool bold = false)
{
    QFont font(family);
    // Converts points to pixels at 600 dpi: 12 points is 100 pixels.
    font.setPixelSize(points * kDpi / 72);
    font.setBold(bold);
    // Hinting is turned off so that measured widths match the unhinted outlines written to the
    // file.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// 1200 pixels at 600 dpi is 144 points.
qreal toPoints(qreal pixels) { return pixels * 72.0 / kDpi; }

// What a reader finds wrong in the file's structure: every cross-reference
// entry must point at its own object, startxref at the table.
QStringList structureFaults(const QByteArray& pdf)
{
    QStringList faults;
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    if (startxref < 0)
        return {QStringLiteral("no startxref")};
    // The number right after "startxref\n", whose 10 characters are skipped, is the byte offset of
    // the table.
    const qsizetype xref = pdf.mid(startxref + 10).split('\n').value(0).toLongLong();
    if (!pdf.mid(xref).startsWith("xref\n0 "))
        return {QStringLiteral("startxref does not point at the table")};
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    // The second line of the table, "0 N", gives the object count N. Object 0 is the free head, so
    // checking starts at 1.
    const int count = lines.value(1).split(' ').value(1).toInt();
    for (int id = 1; id < count; ++id) {
        const QByteArray entry = lines.value(2 + id);
        const qsizetype offset = entry.left(10).toLongLong();
        // A cross-reference entry is 20 bytes with its two-byte end of line. Splitting on '\n'
        // leaves 19 characters: a 10-digit offset, a space, a 5-digit generation, a space, a type
        // letter and a space.
        if (entry.size() != 19 || !pdf.mid(offset).startsWith(QByteArray::number(id) + " 0 obj\n"))
            faults << QStringLiteral("object %1 is not at %2").arg(id).arg(offset);
    }
    return faults;
}

QString pdfinfoErrors(const QString& file)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    info.waitForFinished(60000);
    // An empty result means pdfinfo wrote nothing to stderr and exited with code 0.
    return QString::fromUtf8(info.readAllStandardError()) + (info.exitCode() ? QStringLiteral("exit code") : QString());
}

// A page rendered at 72 dpi in grey levels: one pixel a point, 0 black,
// 255 white.
QImage renderPage(const QString& file, int page)
{
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("72"),
                                              QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                              QString::number(page), file});
    render.waitForFinished(60000);
    // pdftoppm writes a PGM to stdout when no output root is given.
    return QImage::fromData(render.readAllStandardOutput(), "PGM").convertToFormat(QImage::Format_Grayscale8);
}

// Returns -1 outside the image, so a test reading past the page fails instead of reading a
// neighbour.
int greyAt(const QImage& image, int x, int y) { return image.valid(x, y) ? qGray(image.pixel(x, y)) : -1; }

class PdfWriterTest : public ::testing::Test {
protected:
    QString write(const std::function<void(PdfWriter&)>& draw)
    {
        const QString file = folder.file(QStringLiteral("prueba.pdf"));
        QFile out(file);
        // finish must run even if the body fails, so open and finish are checked with EXPECT
        // rather than ASSERT.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        PdfWriter pdf(out, QStringLiteral("Diario de pruebas"), QStringLiteral("Lodrix"));
        draw(pdf);
        EXPECT_TRUE(pdf.finish()) << pdf.error().toStdString();
        out.close();
        return file;
    }

    test::TestFolder folder;
};

TEST_F(PdfWriterTest, PagesOfEachSheetMakeAWellFormedFile)
{
    const QString file = write([](PdfWriter& pdf) {
        pdf.beginPage(a4());
        pdf.setFont(pixelFont(QStringLiteral("Arial"), 12));
        pdf.text(QPointF(600, 600), QStringLiteral("Primera"));
        pdf.beginPage(a4(QPageLayout::Landscape));  // ends the page before
        pdf.setFont(pixelFont(QStringLiteral("Courier New"), 9));
        pdf.text(QPointF(600, 600), QStringLiteral("Segunda"));
        pdf.endPage();
        pdf.beginPage(a4());
        pdf.endPage();
        // Starting a new page ends the open one, so three pages result.
        EXPECT_EQ(pdf.pageCount(), 3);
    });
    EXPECT_EQ(structureFaults(test::readBytes(file)), QStringList());
    EXPECT_EQ(pdfinfoErrors(file), QString());
    EXPECT_EQ(test::pdfPageSizes(file), (QStringList{QStringLiteral("595x842"), QStringLiteral("842x595"),
                                                     QStringLiteral("595x842")}));
    const QStringList pages = test::pdfPageTexts(file);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].trimmed(), QStringLiteral("Primera"));
    EXPECT_EQ(pages[1].trimmed(), QStringLiteral("Segunda"));
    EXPECT_EQ(pages[2].trimmed(), QString());
}

// Spanish letters and signs, a kerned pair of a proportional font, bold, and
// a character the font lacks (drawn from another font on the system) come
// back from the file as they were written, where they were written.
TEST_F(PdfWriterTest, TextComesBackAsWrittenWhereItWasPlaced)
{
    const QString spanish = QStringLiteral("Año ñandú PAGUÉ 1.234,56 € nº ª ¿Sí? ¡Ü!");
    const QString kerned = QStringLiteral("AVATAR Tráfico");
    const QString missing = QStringLiteral("Tecla⌘fin");
    qreal spanishWidth = 0, kernedWidth = 0;
    const QString file = write([&](PdfWriter& pdf) {
        pdf.beginPage(a4());
        pdf.setFont(pixelFont(QStringLiteral("Courier New"), 10));
        spanishWidth = pdf.textWidth(spanish);
        pdf.text(QPointF(1200, 1000), spanish);
        pdf.text(QPointF(1200, 1400), missing);
        pdf.setFont(pixelFont(QStringLiteral("Arial"), 10, true));
        kernedWidth = pdf.textWidth(kerned);
        pdf.text(QPointF(1200, 1800), kerned);
    });
    const QStringList lines = test::pdfPageTexts(file).value(0).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].trimmed(), spanish);
    EXPECT_EQ(lines[1].trimmed(), missing);
    EXPECT_EQ(lines[2].trimmed(), kerned);

    const QFontMetricsF arial(pixelFont(QStringLiteral("Arial"), 10, true));
    // The kerned width must agree with Qt's own measure to within 2 percent.
    EXPECT_NEAR(kernedWidth, arial.horizontalAdvance(kerned), 0.02 * kernedWidth);
    const QRectF first = test::pdfWordBox(file, QStringLiteral("Año"));
    // The first word's left edge must be at 1200 pixels, which is 144 points, within 0.05 points.
    EXPECT_NEAR(first.left(), toPoints(1200), 0.05);
    const QRectF last = test::pdfWordBox(file, QStringLiteral("¡Ü!"));
    // The right edge of the last word must match the width textWidth gave, so measuring and
    // drawing agree.
    EXPECT_NEAR(last.right(), toPoints(1200 + spanishWidth), 0.05);
    // The last word of the kerned line ends where its measured width says.
    const QRectF end = test::pdfWordBox(file, QStringLiteral("Tráfico"));
    EXPECT_NEAR(end.right(), toPoints(1200 + kernedWidth), 0.05);
}

TEST_F(PdfWriterTest, RectanglesLinesAndClipsLandWhereAsked)
{
    // 600 dpi: 100 pixels are 12 points.
    const QString file = write([](PdfWriter& pdf) {
        pdf.beginPage(a4());
        pdf.fillRect(QRectF(500, 500, 500, 250), QColor(160, 160, 160));  // 60,60 to 120,90 pt
        pdf.line(QPointF(500, 1500), QPointF(2000, 1500), 8);               // y 180 pt, 60 to 240 pt
        pdf.setFont(pixelFont(QStringLiteral("Courier New"), 20));
        pdf.pushClip(QRectF(500, 2000, 500, 300));  // 60,240 to 120,276 pt
        pdf.text(QPointF(500, 2200), QStringLiteral("MMMMMMMMMMMMMMMMMMMM"));
        pdf.popClip();
        pdf.text(QPointF(500, 2700), QStringLiteral("MMMMMMMMMMMMMMMMMMMM"));  // black after the grey
    });
    const QImage page = renderPage(file, 1);
    ASSERT_FALSE(page.isNull());
    // Point 90,75 lies inside the grey rectangle, and 130,75 and 90,95 lie just right of it and
    // just below it.
    EXPECT_NEAR(greyAt(page, 90, 75), 160, 8);
    EXPECT_EQ(greyAt(page, 130, 75), 255);
    EXPECT_EQ(greyAt(page, 90, 95), 255);
    // The 8-pixel line is about one point thick, so row 180 is inked and row 186 is white.
    EXPECT_LT(greyAt(page, 150, 180), 64);
    EXPECT_EQ(greyAt(page, 150, 186), 255);
    // The clipped text stops at the clip's right edge; the other goes on.
    int inkInside = 255, inkOutside = 255, inkUnclipped = 255;
    // Row 260 pt is inside the clip's band, 240 to 276. The second text's baseline of 2700 px (324
    // pt) puts row 320 on its glyphs.
    for (int x = 62; x < 118; ++x)
        inkInside = std::min(inkInside, greyAt(page, x, 260));
    // At 20 points Courier New is 12 points a character, so 20 letters run from 60 to 300 points.
    // Without the clip, row 260 would be inked past 124.
    for (int x = 124; x < 200; ++x) {
        inkOutside = std::min(inkOutside, greyAt(page, x, 260));
        inkUnclipped = std::min(inkUnclipped, greyAt(page, x, 320));
    }
    EXPECT_LT(inkInside, 64);
    EXPECT_EQ(inkOutside, 255);
    EXPECT_LT(inkUnclipped, 64);
}

// A device that takes nothing: the document reports it, never success.
TEST_F(PdfWriterTest, AFailedWriteIsReported)
{
    QBuffer readOnly;
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    // Writing to a buffer opened read-only fails, so finish must return false and give a message.
    PdfWriter pdf(readOnly, QStringLiteral("Diario"), QStringLiteral("Lodrix"));
    pdf.beginPage(a4());
    pdf.setFont(pixelFont(QStringLiteral("Arial"), 10));
    pdf.text(QPointF(100, 100), QStringLiteral("Nada"));
    EXPECT_FALSE(pdf.finish());
    EXPECT_FALSE(pdf.error().isEmpty());
}

}  // namespace
}  // namespace lodrix
