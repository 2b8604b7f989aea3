/*
 * Tests the RTF reader by feeding it hand-written RTF bytes and comparing the resulting
 * QTextDocument through the helpers in rtfdocument.h. The cases cover code pages and Unicode
 * escapes, character and paragraph formats, both list shapes, skipped destinations, fields,
 * pictures, objects and insertion at a cursor. They also cover input the reader must survive:
 * unterminated groups, very deep nesting, out-of-range numbers and oversized pictures. readRtf
 * only expects a successful read, so a refusal shows up as a failed expectation while the test
 * goes on with whatever the document holds.
 */
#include "platform/rtfreader.h"
#include "rtfdocument.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTextCursor>

using namespace lodrix;
using namespace lodrix::test;

namespace {

std::unique_ptr<QTextDocument> readRtf(const QByteArray& rtf)
{
    auto doc = std::make_unique<QTextDocument>();
    EXPECT_TRUE(RtfReader::read(rtf, doc.get()));
    return doc;
}

// Unlike toPlainText(), keeps no-break blanks and line separators.
QString textOf(const QByteArray& rtf)
{
    // Paragraph separators become "\n" so that expected strings can be written plainly, while the
    // U+2028 that "\line" produces stays as it is.
    return readRtf(rtf)->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// Writes the image in the named format to memory, giving the bytes that a \pict group carries as
// hex or after \bin.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage solid(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

}  // namespace

TEST(RtfReader, TextNotStartingAsRtfIsRefusedAndTheDocumentKept)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("antes"));
    // Text before "{\rtf" makes read refuse, and the document keeps its old text; isRtf still
    // accepts leading blanks and line ends.
    EXPECT_FALSE(RtfReader::read("hola {\\rtf1 x}", &doc));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("antes"));
    EXPECT_TRUE(RtfReader::isRtf("\r\n {\\rtf1 x}"));
}

TEST(RtfReader, CodePagesAndUnicodeEscapes)
{
    struct Case {
        const char* rtf;
        QString text;
    } cases[] = {
        {"{\\rtf1\\ansi \\'80 \\'f1\\'d1}", QStringLiteral("€ ñÑ")},
        {"{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}", QStringLiteral("Аб")},
        // the font's character set picks the code page of its text
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset238 Arial CE;}}\\f0\\'ec\\f1\\'ec}", QStringLiteral("ìě")},
        {"{\\rtf1 {\\uc0\\u241 a}\\uc2\\u8364\\'80\\'80 b\\u937 XYc}", QStringLiteral("ña€ bΩc")},
        {"{\\rtf1 \\u-10179?\\u-8704?!}", QStringLiteral("\U0001F600!")},
        // the skipped fallback ends with its group
        {"{\\rtf1\\uc3 {\\u241 a}b}", QStringLiteral("ñb")},
        {"{\\rtf1 a\\~b\\emdash c\\lquote d\\rquote\\tab e\\line f}", QStringLiteral("a\u00A0b\u2014c\u2018d\u2019\te\u2028f")},
        {"{\\rtf1 \\{\\}\\\\ x\r\ny}", QStringLiteral("{}\\ xy")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textOf(c.rtf), c.text) << c.rtf;
}

TEST(RtfReader, CharacterFormats)
{
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
                           "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
                           "\\fs20 a{\\b b\\b0 c}\\i d\\plain e\\ul f\\ulnone g\\uldb h\\ul0 i"
                           "\\super j\\nosupersub k\\sub l\\nosupersub\\strike m\\strike0\\cf1 n\\cf2\\f1\\fs32 o\\cf0 p}";
    const std::vector<TextRun> runs = runsOf(*readRtf(rtf));
    // Builds an expected run from short flags; an empty colour means no foreground is set.
    auto run = [](const char* text, double points, std::initializer_list<const char*> flags, const char* color = "",
                  const char* family = "Arial") {
        TextRun r{QString::fromLatin1(text), QString::fromLatin1(family), points};
        for (std::string_view f : flags) {
            r.bold |= f == "b";
            r.italic |= f == "i";
            r.underline |= f == "u";
            r.strike |= f == "s";
            if (f == "super")
                r.vertical = QTextCharFormat::AlignSuperScript;
            if (f == "sub")
                r.vertical = QTextCharFormat::AlignSubScript;
        }
        r.color = QString::fromLatin1(color);
        return r;
    };
    const std::vector<TextRun> expected = {
        run("a", 10, {}),          run("b", 10, {"b"}),           run("c", 10, {}),
        run("d", 10, {"i"}),       run("e", 12, {}),              run("f", 12, {"u"}),
        run("g", 12, {}),          run("h", 12, {"u"}),           run("i", 12, {}),
        run("j", 12, {"super"}),   run("k", 12, {}),              run("l", 12, {"sub"}),
        run("m", 12, {"s"}),       run("n", 12, {}, "#ff0000"),   run("o", 16, {}, "#000080", "Times New Roman"),
        run("p", 16, {}, "", "Times New Roman"),
    };
    EXPECT_EQ(runs, expected);
}

TEST(RtfReader, ParagraphFormatsAndTheirReset)
{
    // Without \pard, a paragraph keeps the previous paragraph's format. \pard resets alignment,
    // spacing and indents, which is why f has no left margin. A negative \sl with \slmult0 is an
    // exact height.
    const auto doc = readRtf("{\\rtf1 \\ql a\\par\\qr b\\par\\qc c\\par\\qj\\sl360\\slmult1 d\\par"
                             "\\pard\\li720\\ri360\\fi-360\\sl480\\slmult1 e\\par\\pard f\\par\\sl-300\\slmult0 g}");
    const std::vector<Paragraph> paras = paragraphsOf(*doc);
    ASSERT_EQ(paras.size(), 7u);
    // Alignment codes traced from the input: \ql 1, \qr 2, \qc 3, \qj 4. Spacing codes: the
    // default 1, \sl360\slmult1 2, \sl480\slmult1 3, and an exact height 0.
    const int alignments[] = {1, 2, 3, 4, 1, 1, 1};
    const int spacings[] = {1, 1, 1, 2, 3, 1, 0};
    for (std::size_t i = 0; i < paras.size(); ++i) {
        EXPECT_EQ(paras[i].alignment, alignments[i]) << i;
        EXPECT_EQ(paras[i].spacing, spacings[i]) << i;
    }
    const QTextBlockFormat e = doc->findBlockByNumber(4).blockFormat();
    // Twips become pixels at 15 per pixel: \li720 gives 48, \ri360 gives 24, \fi-360 gives -24,
    // and \sl-300 gives a fixed height of 20.
    EXPECT_DOUBLE_EQ(e.leftMargin(), 48);
    EXPECT_DOUBLE_EQ(e.rightMargin(), 24);
    EXPECT_DOUBLE_EQ(e.textIndent(), -24);
    EXPECT_DOUBLE_EQ(doc->findBlockByNumber(5).blockFormat().leftMargin(), 0);
    EXPECT_EQ(doc->findBlockByNumber(6).blockFormat().lineHeightType(), QTextBlockFormat::FixedHeight);
    EXPECT_DOUBLE_EQ(doc->findBlockByNumber(6).blockFormat().lineHeight(), 20);
}

// The shape rich-edit controls write: "\pntext" for readers without
// numbering, then "\pn" for the rest.
TEST(RtfReader, RichEditBulletsAndNumbersAreListsAndTheirFallbackIsNotReadAgain)
{
    const auto doc = readRtf(
        R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fnil\fcharset0 Arial;}{\f1\fnil\fcharset2 Symbol;}}
\viewkind4\uc1\pard\f0\fs20 Intro\par
\pard{\pntext\f1\'B7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'B7}}\fi-720\li720 uno\par
{\pntext\f1\'B7\tab}dos\par
\pard{\pntext\f0 1)\tab}{\*\pn\pnlvlbody\pnf0\pnindent0\pnstart1\pndec{\pntxta)}}\fi-720\li720 tres\par
{\pntext\f0 2)\tab}cuatro\par
\pard{\pntext\f0 i.\tab}{\*\pn\pnlvlbody\pnf0\pnindent0\pnstart1\pnlcrm{\pntxta.}}\fi-720\li720 cinco\par
\pard fin\par
})");
    // The final \par before the closing brace leaves one empty last paragraph. The numbering codes
    // here are 1 for the bullet list, 2 for decimal with ")" and 5 for lower roman.
    const std::vector<Paragraph> expected = {
        {QStringLiteral("Intro"), 1, 1, 0, {}},     {QStringLiteral("uno"), 1, 1, 1, QStringLiteral(".")},
        {QStringLiteral("dos"), 1, 1, 1, QStringLiteral(".")},
        {QStringLiteral("tres"), 1, 1, 2, QStringLiteral("1)")},
        {QStringLiteral("cuatro"), 1, 1, 2, QStringLiteral("2)")},
        {QStringLiteral("cinco"), 1, 1, 5, QStringLiteral("i.")},
        {QStringLiteral("fin"), 1, 1, 0, {}},       {QString(), 1, 1, 0, {}},
    };
    EXPECT_EQ(paragraphsOf(*doc), expected);
    EXPECT_EQ(doc->findBlockByNumber(1).textList(), doc->findBlockByNumber(2).textList());
}

// The shape word processors write: a list table, overrides, "\ls" in the
// paragraphs and "\listtext" for readers without lists.
TEST(RtfReader, ListTableListsAndTheirFallbackIsNotReadAgain)
{
    // \ls picks a list override, which points by \listid to a list table entry, and \ilvl picks a
    // level within it. The \levelnfc values 4, 2 and 23 give the codes 3, 5 and 1 expected below.
    // The \listtext groups are only fallback text and must not reach the paragraphs.
    const auto doc = readRtf(
        R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}}
{\*\listtable{\list\listtemplateid1{\listlevel\levelnfc4\levelstartat1{\leveltext\'02\'00);}{\levelnumbers\'01;}\fi-360\li720}
{\listlevel\levelnfc2{\leveltext\'03(\'01);}{\levelnumbers\'02;}\fi-360\li1440}{\listname ;}\listid7}
{\list{\listlevel\levelnfc23{\leveltext\'01\u-3913 ?;}{\levelnumbers;}\fi-360\li720}\listid8}}
{\*\listoverridetable{\listoverride\listid7\listoverridecount0\ls1}{\listoverride\listid8\listoverridecount0\ls2}}
\pard\ls1\ilvl0\fi-360\li720 {\listtext a)\tab}alfa\par
{\listtext b)\tab}beta\par
\pard\ls1\ilvl1\fi-360\li1440 {\listtext (i)\tab}sub\par
\pard\ls2\fi-360\li720 {\listtext\'b7\tab}punto\par
\pard gamma\par
\pard\ls1\ilvl0\fi-360\li720 {\listtext c)\tab}sigue}
)");
    const std::vector<Paragraph> paras = paragraphsOf(*doc);
    EXPECT_EQ(textsOf(paras), (QStringList{QStringLiteral("alfa"), QStringLiteral("beta"), QStringLiteral("sub"),
                                           QStringLiteral("punto"), QStringLiteral("gamma"), QStringLiteral("sigue")}));
    // "sigue" comes after the unnumbered "gamma", goes back to \ls1 level 0 and continues at "c)",
    // so the list counts across the interruption. The numbers of "punto" and "gamma" are left
    // unchecked.
    const int numbering[] = {3, 3, 5, 1, 0, 3};
    const char* numbers[] = {"a)", "b)", "(i)", "", "", "c)"};
    for (std::size_t i = 0; i < paras.size(); ++i) {
        EXPECT_EQ(paras[i].numbering, numbering[i]) << i;
        if (*numbers[i]) {
            EXPECT_EQ(paras[i].number, QString::fromLatin1(numbers[i])) << i;
        }
    }
    // The second level becomes a list with indent 2, so the nesting shows in QTextListFormat.
    EXPECT_EQ(doc->findBlockByNumber(2).textList()->format().indent(), 2);
}

TEST(RtfReader, UnknownDestinationsAreSkippedAtAnyDepth)
{
    // Groups marked with \* are dropped together with everything nested in them; \info and \header
    // are dropped as well, and so is the bookmark name x.
    EXPECT_EQ(textOf("{\\rtf1 A{\\*\\unknown B{\\nested C{\\*\\deeper D}}E}F{\\*\\generator G;}H"
                     "{\\info{\\title T}}{\\header head}I{\\*\\bkmkstart x}J}"),
              QStringLiteral("AFHIJ"));
    // groups a reader must skip even when no "\*" marks them
    EXPECT_EQ(textOf("{\\rtf1 {\\stylesheet{\\s1 Normal;}}{\\footnote nota}K}"), QStringLiteral("K"));
}

TEST(RtfReader, AMissingClosingBraceEndsTheDocumentWhereTheBytesEnd)
{
    // The open groups close where the bytes end: the bold from the group that did close stays on
    // its run, and the \qc still applies to the last paragraph.
    const auto doc = readRtf("{\\rtf1 {\\b negrita} cola\\par\\qc centro");
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("negrita cola\ncentro"));
    EXPECT_TRUE(runsOf(*doc).front().bold);
    EXPECT_EQ(paragraphsOf(*doc).back().alignment, 3);
}

TEST(RtfReader, FieldsShowTheirResultAndNoInstructionIsFollowed)
{
    // Only the \fldrslt text shows. The HYPERLINK instruction makes no anchor, and the
    // INCLUDEPICTURE instruction loads no file, so no picture appears.
    const auto doc = readRtf(
        R"({\rtf1 ver {\field{\*\fldinst{HYPERLINK "https://example.com/" }}{\fldrslt{\ul\cf1 la web}}} y )"
        R"({\field{\fldinst INCLUDEPICTURE "/etc/passwd"}{\fldrslt R}} fin})");
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("ver la web y R fin"));
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            EXPECT_FALSE(it.fragment().charFormat().isAnchor());
            EXPECT_TRUE(it.fragment().charFormat().anchorHref().isEmpty());
        }
    EXPECT_TRUE(imagesOf(*doc).empty());
}

TEST(RtfReader, PicturesInHexAndBinaryAndGreyBoxesForOtherKinds)
{
    const QImage red = solid(3, 2, Qt::red);
    const QImage blue = solid(4, 4, Qt::blue);
    const QByteArray png = encoded(red, "png");
    // \picwgoal and \pichgoal are in twips, so 90 by 60 shows as 6 by 4 at 15 twips per pixel.
    QByteArray rtf = "{\\rtf1 a{\\pict\\pngblip\\picw3\\pich2\\picwgoal90\\pichgoal60 " + png.toHex() + "}";
    // raw bytes may hold braces and backslashes
    const QByteArray binary = encoded(blue, "png") + "}{\\";
    // \binN takes exactly N raw bytes, so the "}{\" appended to the PNG must neither close the
    // group nor start a control word.
    rtf += "b{\\pict\\pngblip\\bin" + QByteArray::number(binary.size()) + " " + binary + "}";
    // The scales are percentages, so the 8 by 8 JPEG at 50% shows as 4 by 4 while keeping its
    // decoded pixels.
    rtf += "c{\\pict\\jpegblip\\picscalex50\\picscaley50 " + encoded(solid(8, 8, Qt::green), "jpeg").toHex() + "}";
    // Metafiles, EMF and bytes that fail to decode become light grey boxes. A metafile's goal of
    // 1440 by 720 twips gives 96 by 48. The EMF has no goal, and its 5080 by 2540 hundredths of a
    // millimetre, two inches by one, give 192 by 96. The bad PNG uses its goal of 300 by 150
    // twips, which gives 20 by 10.
    rtf += "d{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 0102030405}";
    rtf += "e{\\pict\\emfblip\\picw5080\\pich2540 0102}";
    rtf += "f{\\pict\\pngblip\\picwgoal300\\pichgoal150 6e6f7420612070696374757265}";  // not a PNG
    rtf += "g}";
    const auto doc = readRtf(rtf);
    // Each picture is one object replacement character, and removing them leaves only the letters.
    EXPECT_EQ(doc->toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("abcdefg"));
    const std::vector<ShownImage> images = imagesOf(*doc);
    ASSERT_EQ(images.size(), 6u);
    EXPECT_EQ(images[0].image, red);
    EXPECT_EQ(images[0].size, QSizeF(6, 4));
    EXPECT_EQ(images[1].image.size(), QSize(4, 4));
    EXPECT_EQ(images[1].image.pixel(1, 1), QColor(Qt::blue).rgb());
    EXPECT_EQ(images[2].image.size(), QSize(8, 8));
    EXPECT_EQ(images[2].size, QSizeF(4, 4));
    const QSizeF boxes[] = {{96, 48}, {192, 96}, {20, 10}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(images[3 + i].size, boxes[i]) << i;
        EXPECT_EQ(images[3 + i].image.pixel(0, 0), QColor(Qt::lightGray).rgb()) << i;
    }
}

TEST(RtfReader, ObjectsShowTheirResultAndShapesTheirPictureOnce)
{
    const QByteArray hex = encoded(solid(2, 2, Qt::red), "png").toHex();
    // The \object shows only its \result picture, and the \objdata hex does not appear as text.
    // \shppict shows its picture, and the \nonshppict alternative is skipped, so there are two
    // pictures rather than three.
    const auto doc = readRtf("{\\rtf1 x{\\object\\objemb{\\*\\objclass Paint.Picture}{\\*\\objdata 0105000002}"
                             "{\\objdata 41414141}{\\result{\\pict\\pngblip " + hex + "}}}"
                             "y{\\*\\shppict{\\pict\\pngblip " + hex + "}}{\\nonshppict{\\pict\\wmetafile8\\picw10\\pich10 00}}z}");
    EXPECT_EQ(doc->toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("xyz"));
    EXPECT_EQ(imagesOf(*doc).size(), 2u);
}

TEST(RtfReader, InsertingPutsTheTextAtTheCaretAsOneUndoableStep)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("antes despues"));
    QTextCursor cursor(&doc);
    cursor.setPosition(6);
    // Position 6 lies between "antes " and "despues". The insertion must be a single edit block so
    // that one undo restores the old text.
    ASSERT_TRUE(RtfReader::insert("{\\rtf1 {\\b nuevo }}", &cursor));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("antes nuevo despues"));
    doc.undo();
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("antes despues"));
}

TEST(RtfReader, GroupsDeeperThanTheLimitAreReadAsTheirParent)
{
    const int depth = 100000;
    // One hundred thousand nested groups must not exhaust the stack or the reader's state. Groups
    // past the depth limit share their parent's state. Once the braces unwind, the state from
    // before the first group returns, so "x" is bold and "y" is not.
    const QByteArray rtf = "{\\rtf1 " + QByteArray(depth, '{') + "\\b x" + QByteArray(depth, '}') + "y}";
    const auto doc = readRtf(rtf);
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("xy"));
    const std::vector<TextRun> runs = runsOf(*doc);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].bold);
    EXPECT_FALSE(runs[1].bold);
    // closing braces without their group change nothing
    EXPECT_EQ(textOf("{\\rtf1 {a}}}}b"), QStringLiteral("a"));
}

TEST(RtfReader, NumbersAreClampedAndBinaryDataEndsWithTheBytes)
{
    const auto doc = readRtf("{\\rtf1\\fs99999999999999999999 a\\li-999999999999\\fs-4 b\\uc99999999\\u99999999 cdefghijk}");
    const std::vector<TextRun> runs = runsOf(*doc);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].points, 1638);
    EXPECT_EQ(runs[1].points, 12);
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("abk"));  // \uc is at most 8
    // A \bin count larger than the rest of the input takes all the remaining bytes, so the braces
    // and "xyz" are swallowed. A negative count takes none, so "b" still shows.
    EXPECT_EQ(textOf("{\\rtf1 a\\bin99999999999 }}}xyz"), QStringLiteral("a"));
    EXPECT_EQ(textOf("{\\rtf1 a\\bin-5 b}"), QStringLiteral("ab"));
}

TEST(RtfReader, APictureTooLargeToDecodeBecomesAGreyBox)
{
    // QImage alone decodes a 5000 by 5000 image, but the reader refuses to decode it and puts a 1
    // by 1 box in its place. The box is still shown at its goal: 1500 by 750 twips is 100 by 50.
    QImage huge(5000, 5000, QImage::Format_Mono);
    huge.fill(0);
    const QByteArray png = encoded(huge, "png");
    ASSERT_FALSE(QImage::fromData(png).isNull());  // the image library alone would decode it
    const auto doc = readRtf("{\\rtf1{\\pict\\pngblip\\picwgoal1500\\pichgoal750 " + png.toHex() + "}}");
    const std::vector<ShownImage> images = imagesOf(*doc);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].image.size(), QSize(1, 1));
    EXPECT_EQ(images[0].size, QSizeF(100, 50));
}
