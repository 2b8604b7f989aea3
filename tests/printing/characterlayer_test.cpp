/*
 * Checks that the character layer turns printer control codes and values into page output on a
 * fake 300 dpi printer. PRINT_CH and the two charset tables are tested on their own, with no
 * document open. The fixture tests open one document in SetUp and read back pitch, bold, page
 * state and the pen position (nCol, nRow) after each Print. The form-feed test reads the finished
 * PDF, so EndDoc must come before the file is opened.
 */
#include "printing/characterlayer.h"

#include "fakeprinterbackend.h"
#include "pdftools.h"
#include "printing/printercharset.h"
#include "printing/tprinter.h"
#include "qstringprinter.h"
#include "testfolder.h"

#include <gtest/gtest.h>

using namespace lodrix;
using namespace lodrix::test;

namespace {

// Each test gets its own folder and printer, and a document is already open when the test body
// starts.
struct LayerFixture : ::testing::Test {
    TestFolder folder;
    std::unique_ptr<TPrinter> printer;
    QString file;

    void SetUp() override
    {
        // The third argument gives the fake backend a resolution of 300 dpi. Every pixel count
        // below follows from it: 300 / 10 = 30 pixels a character at 10 cpi, and 300 / 6 = 50
        // pixels a line.
        printer = std::make_unique<TPrinter>(
            std::make_unique<FakePrinterBackend>(QStringList{QStringLiteral("Matricial")}, folder.path(), 300));
        file = folder.file(QStringLiteral("matricial.pdf"));
        // The layer writes through an open document, so a failed StartDoc stops the test before
        // any Print runs.
        ASSERT_TRUE(printer->StartDoc(QStringLiteral("Matricial"), file));
    }

    CharacterLayer& layer() { return printer->characters(); }
};

QByteArray bytes(const PrinterControl& control) { return control.bytes; }

}  // namespace

// Each code is checked against the exact bytes expected for it. The epson flag changes the bytes
// only for "12", "10" and "L2". "II" gives no bytes, and an unknown code such as "ZZ" comes back
// as its own text.
TEST(PrintCh, GivesTheControlTextOfEachCode)
{
    struct Case {
        const char* code;
        bool epson;
        QByteArray expected;
    } cases[] = {
        {"CO", false, "\x0f"},       {"co", false, "\x12"},       {"EX", false, "\x0e"},
        {"ex", false, "\x14"},       {"15", false, "\x1bg"},      {"12", false, "\x1b:"},
        {"12", true, "\x1bM"},       {"10", false, "\x12\x14"},   {"10", true, "\x1bP"},
        {"NE", false, "\x1b" "E"},   {"ne", false, "\x1b" "F"},   {"II", false, ""},
        {"AL", false, "\r\n"},       {"AP", false, "\x0c"},       {"L2", false, "\x1bJ\x12\r"},
        {"L2", true, "\x1bJ\x12"},   {"L4", false, "\x1bJ\x09\r"}, {"SI", false, "\x1bS1"},
        {"si", false, "\x1bT"},      {"UL", false, "\x1b-1"},     {"ul", false, "\x1b-0"},
        {"ZZ", false, "ZZ"},
    };
    // The code and the flag go into the failure message, so a failed row can be found in the
    // table.
    for (const Case& c : cases)
        EXPECT_EQ(bytes(PRINT_CH(QString::fromLatin1(c.code), c.epson)), c.expected) << c.code << " " << c.epson;
}

TEST(PrinterCharset, MapsTheAnsiAndOemTables)
{
    // Printable ASCII maps to itself, while the low control range and the 0x80 to 0x9F range map
    // to symbols and box-drawing characters.
    EXPECT_EQ(ansiPrinterChar('A'), u'A');
    EXPECT_EQ(ansiPrinterChar(0x01), u'\u263A');
    EXPECT_EQ(ansiPrinterChar(0x80), u'€');
    EXPECT_EQ(ansiPrinterChar(0x81), u'\u20A7');
    EXPECT_EQ(ansiPrinterChar(0x83), u'\u250C');
    EXPECT_EQ(ansiPrinterChar(0x8D), u'\u2502');
    EXPECT_EQ(ansiPrinterChar(0x8F), u'\u2554');
    EXPECT_EQ(ansiPrinterChar(0x9F), u'\u2588');
    EXPECT_EQ(ansiPrinterChar(0xF1), u'ñ');
    // The OEM table puts 'ñ' at a different byte from the ANSI table, so the same letter has to be
    // looked up by code page.
    EXPECT_EQ(oemPrinterChar(0xA4), u'ñ');
    EXPECT_EQ(oemPrinterChar(0x85), u'å');
    EXPECT_EQ(oemPrinterChar(0x86), u'à');
    EXPECT_EQ(oemPrinterChar(0xEE), u'€');
    EXPECT_EQ(oemPrinterChar(0x7F), u'\u2302');
}

TEST_F(LayerFixture, TwelvePitchForANonEpsonPrinter)
{
    layer().Print({layer().PRINT_CH(QStringLiteral("12")), Value(QStringLiteral("AB"))});
    // 300 dpi / 12 characters per inch gives the 25 pixels per character used below.
    EXPECT_EQ(layer().pitch(), 12);
    // One cell between the two values, then two characters, at 25 pixels each.
    EXPECT_EQ(printer->nCol, 75);
    printer->EndDoc();
}

TEST_F(LayerFixture, DataCannotCarryControlCodes)
{
    // The escape byte and the form feed inside a Value are dropped rather than sent to the
    // printer. That is why bold stays off and the page stays open.
    layer().Print({Value(QStringLiteral("\x1b" "EX\x0c" "Y"))});
    EXPECT_FALSE(layer().bold());
    EXPECT_TRUE(printer->lPage());
    EXPECT_EQ(printer->nCol, 90);  // "EXY" at 10 characters per inch
    // Only a PrinterControl reaches the printer as control bytes.
    layer().Print({PrinterControl{"\x1b" "E"}});
    EXPECT_TRUE(layer().bold());
    printer->EndDoc();
}

TEST_F(LayerFixture, FormFeedEndsThePageAndTheNextOutputStartsANewOne)
{
    layer().PrintLine({Value(QStringLiteral("Uno"))});
    layer().Print({layer().PRINT_CH(QStringLiteral("AP"))});
    // The form feed closes the page at once. The next PrintLine is what opens the second page.
    EXPECT_FALSE(printer->lPage());
    layer().PrintLine({Value(QStringLiteral("Dos"))});
    ASSERT_TRUE(printer->EndDoc());
    // pdfPageTexts reads the file EndDoc wrote, one string per page.
    const QStringList pages = pdfPageTexts(file);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Uno")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Dos")));
}

TEST_F(LayerFixture, LinesAndMarginsFollowSixLinesPerInch)
{
    layer().PrintLine({Value(QStringLiteral("x"))});
    // Six lines per inch at 300 dpi gives 300 / 6 = 50 pixels a line.
    EXPECT_EQ(layer().lineHeight(), 50);
    EXPECT_EQ(printer->nRow, 50);
    const int lines = layer().nPrintLines();
    // One line height is held back from the printable height before dividing it into lines.
    EXPECT_EQ(lines, (printer->PrintableRes().height() - 50) / 50);
    layer().SetMargenSup(2);
    layer().SetMargenInf(3);
    EXPECT_EQ(layer().nPrintLines(), lines - 4);
    layer().Print({layer().PRINT_CH(QStringLiteral("L2"))});  // 18/216 inch down, then back to the margin
    // 18/216 inch at 300 dpi is 25 pixels, so the row goes from 50 to 75.
    EXPECT_EQ(printer->nRow, 75);
    EXPECT_EQ(printer->nCol, 0);
    printer->EndDoc();
}
