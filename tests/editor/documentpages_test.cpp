/*
 * Prints a long justified letter to an A4 PDF through printDocument and checks the result two
 * ways. The text is read back with test::pdfPageTexts, and the margins are measured by rasterizing
 * the first page with pdftoppm and boxing its dark pixels. A second test checks that DocumentPages
 * counts an empty document as one page.
 */
#include "editor/documentpages.h"

#include "pdftools.h"
#include "testfolder.h"

#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

// pdftoppm at 254 dots per inch: one centimetre is 100 pixels.
constexpr int kDotsPerCm = 100;

// Rasterizes only the first page, in grey, and reads back the file pdftoppm writes at prefix plus
// ".pgm". If the tool is missing or fails, the image is null, which the caller asserts against.
QImage pageImage(const QString& pdf, const QString& prefix)
{
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-gray"),
                                               QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                               QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, prefix});
    process.waitForFinished(60000);
    return QImage(prefix + QStringLiteral(".pgm"));
}

// The box of every dark pixel of the page.
QRect inkBox(const QImage& image)
{
    // Starts as a null rect. Uniting each dark pixel's 1×1 rect grows it to the smallest rectangle
    // holding them all, and it stays null on a blank page.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

QString letter()
{
    // One heading line, then 120 copies of a long sentence in a single paragraph, so the letter
    // needs more than one page at 12 points.
    QString text = QStringLiteral("Muy señores nuestros:\n");
    for (int i = 0; i < 120; ++i)
        text += QStringLiteral("Les remitimos el extracto de su cuenta con el saldo a su favor del trimestre. ");
    return text;
}

TEST(PrintDocument, ALetterPrintsItsTextWithOneCentimetreMargins)
{
    test::TestFolder folder;
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    document.setPlainText(letter());
    // Justifying every block makes full lines reach the right margin, which the right-edge check
    // depends on.
    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(justified);

    const QString pdf = folder.file(QStringLiteral("carta.pdf"));
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(600);
    ASSERT_TRUE(printDocument(document, &writer));

    // Setting EDITOR_KEEP_PDF to a path keeps a copy of the printed PDF for inspection.
    if (qEnvironmentVariableIsSet("EDITOR_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("EDITOR_KEEP_PDF"));
    const QStringList pages = test::pdfPageTexts(pdf);
    ASSERT_GE(pages.size(), 2);  // the letter runs over one page
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Muy señores nuestros:")));
    EXPECT_TRUE(pages.join(' ').simplified().contains(QStringLiteral("saldo a su favor del trimestre.")));

    const QImage image = pageImage(pdf, folder.file(QStringLiteral("pagina")));
    ASSERT_FALSE(image.isNull());
    const QRect ink = inkBox(image);
    // At 100 pixels per centimetre, a one-centimetre margin puts the ink 100 pixels in from each
    // side, with a tolerance of 4 pixels.
    EXPECT_NEAR(ink.left(), kDotsPerCm, 4);
    EXPECT_NEAR(image.width() - 1 - ink.right(), kDotsPerCm, 4);  // justified lines reach the right margin
    EXPECT_GE(ink.top(), kDotsPerCm);
    EXPECT_LE(ink.top(), kDotsPerCm + 15);  // the first line's ascent above its capitals
    // The bottom gap is at least the margin and at most the margin plus 80 pixels, since text
    // stops short of the bottom margin.
    EXPECT_GE(image.height() - 1 - ink.bottom(), kDotsPerCm);
    EXPECT_LE(image.height() - 1 - ink.bottom(), kDotsPerCm + 80);  // at most a line short of the margin
}

TEST(DocumentPages, AnEmptyDocumentIsOnePage)
{
    QTextDocument document;
    QImage device(800, 1000, QImage::Format_RGB32);
    // An 800×1000 image is the paint device, with the page size set to match it.
    const DocumentPages pages(document, &device, QSizeF(800, 1000));
    EXPECT_EQ(pages.count(), 1);
}

}  // namespace
}  // namespace lodrix
