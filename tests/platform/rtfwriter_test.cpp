/*
 * Tests the RTF writer by building a document the way the editor does and reading the output back
 * with RtfReader, comparing runs, paragraphs and pictures through rtfdocument.h. Other cases check
 * the bytes written for readers without numbering, what the external unrtf program sees when it is
 * installed, and escapeRtfText on single values. plain gives the character format every run and
 * block starts from. addParagraph looks at the cursor's previous block to decide whether a
 * numbered paragraph continues a list, so paragraphs must be added in order.
 */
#include "platform/rtfcodes.h"
#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"
#include "rtfdocument.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTextCursor>

using namespace lodrix;
using namespace lodrix::test;

namespace {

QTextCharFormat plain(const QString& family = QStringLiteral("Liberation Sans"), double points = 12)
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList{family});
    f.setFontPointSize(points);
    return f;
}

// A new block is started unless the cursor is at position 0, so the first call reuses the
// document's empty first block. A numbered paragraph joins the previous block's list when that
// list has the same code and starts a new list otherwise. Two calls with code 2 therefore give
// "1)" and then "2)".
void addParagraph(QTextCursor& c, const std::vector<std::pair<QString, QTextCharFormat>>& runs, int alignment,
                  int spacing, int numbering = 0)
{
    if (c.position() > 0)
        c.insertBlock(QTextBlockFormat(), plain());
    QTextBlockFormat block;
    block.setAlignment(alignmentFromCode(alignment));
    setLineSpacingCode(block, spacing);
    c.setBlockFormat(block);
    if (numbering) {
        QTextList* previous = c.block().previous().textList();
        if (previous && numberingCode(previous->format()) == numbering)
            previous->add(c.block());
        else
            c.createList(numberingFormat(numbering));
    }
    for (const auto& [text, format] : runs)
        c.insertText(text, format);
}

QImage testPicture()
{
    // A gradient rather than a flat fill, so a transposed or wrongly decoded picture fails the
    // pixel comparison. Over 7 by 5 pixels, every channel stays within 0..255: the highest values
    // are 216 and 200, and the lowest blue is 135.
    QImage image(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 36, y * 50, 255 - x * 20, 255));
    return image;
}

// Every format the editor sets, in the shapes it sets them.
void buildLetter(QTextDocument& doc)
{
    QTextCursor c(&doc);
    QTextCharFormat bold = plain(), italic = plain(), underline = plain(), super = plain(), sub = plain();
    bold.setFontWeight(QFont::Bold);
    italic.setFontItalic(true);
    underline.setFontUnderline(true);
    super.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    sub.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    QTextCharFormat serif = plain(QStringLiteral("Liberation Serif"), 16);
    serif.setForeground(QColor(128, 0, 0));
    // The runs hold braces and a backslash to exercise escaping, plus superscript and subscript
    // runs.
    addParagraph(c,
                 {{QStringLiteral("Negrita"), bold}, {QStringLiteral(", cursiva"), italic},
                  {QStringLiteral(", subrayado {y} \\"), underline}, {QStringLiteral(" m"), plain()},
                  {QStringLiteral("2"), super}, {QStringLiteral(" H"), plain()}, {QStringLiteral("2"), sub},
                  {QStringLiteral("O"), plain()}},
                 1, 1);
    // Latin letters, the euro, Greek and CJK letters, an emoji outside the BMP, a no-break space,
    // a line separator and a tab in one run cover each way of escaping.
    addParagraph(c, {{QStringLiteral("ñ Ñ á € ü \u03A9 \u4E2D \U0001F600\u00A0\u2028\tfin"), serif}}, 3, 2);
    c.insertBlock(QTextBlockFormat(), plain(QStringLiteral("Liberation Sans"), 20));  // an empty line, taller
    addParagraph(c, {{QStringLiteral("A la derecha"), plain()}}, 2, 3);
    addParagraph(c, {{QStringLiteral("Justificado"), plain()}}, 4, 1);
    // Two paragraphs for each numbering code from 1 to 6, so each list shows its first two item
    // texts.
    for (int code = 1; code <= 6; ++code) {
        addParagraph(c, {{QStringLiteral("primero %1").arg(code), plain()}}, 1, 1, code);
        addParagraph(c, {{QStringLiteral("segundo %1").arg(code), plain()}}, 1, 1, code);
    }
    addParagraph(c, {{QStringLiteral("Imagen: "), plain()}}, 1, 1);
    // The image is registered as a resource first, because insertImage refers to it only by name.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("test:picture")), testPicture());
    QTextImageFormat picture;
    picture.setName(QStringLiteral("test:picture"));
    c.insertImage(picture);
}

}  // namespace

TEST(RtfWriter, RoundTripKeepsTextFormatsParagraphsAndPictures)
{
    QTextDocument original;
    buildLetter(original);
    const QByteArray rtf = RtfWriter::write(original);
    // The reader takes \'xx as Windows-1252, so the writer must declare that code page in its
    // header.
    ASSERT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));

    QTextDocument read;
    ASSERT_TRUE(RtfReader::read(rtf, &read));
    EXPECT_EQ(read.toPlainText(), original.toPlainText());
    EXPECT_EQ(runsOf(read), runsOf(original));
    EXPECT_EQ(paragraphsOf(read), paragraphsOf(original));
    // Block 2 is the empty, taller line. It yields no run, so its size is checked on the block's
    // char format instead.
    EXPECT_EQ(read.findBlockByNumber(2).charFormat().fontPointSize(), 20);
    const std::vector<ShownImage> images = imagesOf(read);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].image, testPicture());
    // The shown size equals the 7 by 5 pixels, so the writer's goal size must convert back
    // exactly.
    EXPECT_EQ(images[0].size, QSizeF(7, 5));
}

TEST(RtfWriter, NumberedParagraphsCarryTheirNumberForReadersWithoutNumbering)
{
    QTextDocument doc;
    buildLetter(doc);
    const QByteArray rtf = RtfWriter::write(doc);
    // The bullet's \pntext fallback, ending in a tab, comes directly before the \pn group that
    // starts the bullet list.
    EXPECT_TRUE(rtf.contains("\\'b7\\tab}{\\*\\pn\\pnlvlblt"));
    for (const char* number : {"1)", "2)", "a)", "b)", "A)", "i)", "ii)", "I)", "II)"})
        EXPECT_TRUE(rtf.contains(QByteArray("{\\pntext ") + number + "\\tab}")) << number;
    // Spacing codes 1, 2 and 3 are written as 240, 360 and 480 twips with \slmult1.
    EXPECT_TRUE(rtf.contains("\\sl240\\slmult1"));
    EXPECT_TRUE(rtf.contains("\\sl360\\slmult1"));
    EXPECT_TRUE(rtf.contains("\\sl480\\slmult1"));
    EXPECT_TRUE(rtf.contains("\\u937?"));
    EXPECT_TRUE(rtf.contains("\\'f1 \\'d1 \\'e1 \\'80 \\'fc"));
    EXPECT_TRUE(rtf.contains("{\\pict\\pngblip"));
}

// unrtf drops the character after a "\uN", so this letter keeps to the
// Windows-1252 letters.
TEST(RtfWriter, AnIndependentReaderSeesTheTextAndTheBoldItalicAndCentredRuns)
{
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    // The test skips when unrtf is not found on the path, so machines without it still pass.
    if (unrtf.isEmpty())
        GTEST_SKIP() << "unrtf is not installed (scripts/setup installs it)";
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold = plain(), italic = plain();
    bold.setFontWeight(QFont::Bold);
    italic.setFontItalic(true);
    addParagraph(c, {{QStringLiteral("Estimado "), plain()}, {QStringLiteral("señor Núñez"), bold},
                     {QStringLiteral(": "), plain()}, {QStringLiteral("le adjuntamos"), italic}},
                 1, 1);
    addParagraph(c, {{QStringLiteral("Factura de 120 € (ü, Ñ, á)"), plain(QStringLiteral("Liberation Serif"), 14)}}, 3,
                 2);
    addParagraph(c, {{QStringLiteral("Atentamente"), plain()}}, 4, 1);
    TestFolder folder;
    ASSERT_TRUE(writeBytes(folder.file(QStringLiteral("carta.rtf")), RtfWriter::write(doc)));

    QProcess process;
    process.start(unrtf, {QStringLiteral("--html"), folder.file(QStringLiteral("carta.rtf"))});
    // Waits up to 30 seconds; on a nonzero exit code, unrtf's error output is printed.
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QString html = QString::fromUtf8(process.readAllStandardOutput());

    QTextDocument seen;
    seen.setHtml(html);
    // Its line breaks and centring bring blank lines and blanks of their own.
    QString text = seen.toPlainText();
    text.replace(QChar::LineSeparator, u'\n');
    // Empty lines are dropped and each line is trimmed, so only the line texts are compared.
    QStringList lines;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
        lines << line.trimmed();
    EXPECT_EQ(lines, doc.toPlainText().split(u'\n'));
    std::vector<QString> bolds, italics;
    for (const TextRun& r : runsOf(seen)) {
        if (r.bold)
            bolds.push_back(r.text.trimmed());
        if (r.italic)
            italics.push_back(r.text.trimmed());
    }
    EXPECT_EQ(bolds, std::vector<QString>{QStringLiteral("señor Núñez")});
    EXPECT_EQ(italics, std::vector<QString>{QStringLiteral("le adjuntamos")});
    // unrtf writes a centred paragraph inside <center> and the euro as an entity, which checks
    // both the alignment and the encoding in its own HTML.
    EXPECT_TRUE(html.contains(QStringLiteral("<center>Factura de 120 &euro;"))) << html.toStdString();
}

// A value escaped alone reads back as typed where it is put into a document:
// the reader takes "\'xx" as Windows-1252, so "€" is one byte and the C1
// controls, which Latin-1 would put in those bytes, go as "\uN?".
TEST(RtfWriter, EscapedTextReadsBackAsTyped)
{
    const struct {
        QString text;
        QByteArray escaped;
    } cases[] = {
        {QStringLiteral("12,50 €"), "12,50 \\'80"},
        {QStringLiteral("Pérez & Hijos"), "P\\'e9rez & Hijos"},
        {QStringLiteral("a\\b{c}"), "a\\\\b\\{c\\}"},
        {QStringLiteral("\u0080\u0099"), "\\u128?\\u153?"},
        {QStringLiteral("\u2122 \u03A9"), "\\'99 \\u937?"},
        {QStringLiteral("uno\tdos\t"), "uno\\tab dos\\tab "},
        {QString(), ""},
    };
    // Each case is checked twice: first the exact bytes, then a read back with "x" appended. The
    // read back shows that a trailing "\tab " or a trailing escape does not swallow the next
    // character, and that empty text gives just "x".
    for (const auto& c : cases) {
        EXPECT_EQ(escapeRtfText(c.text), c.escaped) << c.text.toStdString();
        QTextDocument doc;
        ASSERT_TRUE(RtfReader::read("{\\rtf1 " + escapeRtfText(c.text) + "x}", &doc));
        EXPECT_EQ(doc.toPlainText(), c.text + u'x') << c.text.toStdString();
    }
}
