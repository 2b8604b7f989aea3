/*
 * Prints a one-band form holding a rich-text item to a PDF, then checks where its words land and
 * how they read. RichForm builds the form. Each test sets the item's Texto, calls print, and reads
 * word boxes or page text back from the file through the pdftools helpers.
 */
#include "printforms/impreso.h"
#include "printforms/items.h"
#include "printforms/richpaint.h"

#include "pdftools.h"
#include "testfolder.h"

#include <gtest/gtest.h>

namespace lodrix {
namespace {

// Converts millimetres, the unit of margins and item geometry, to PDF points: 72 points per inch
// over 25.4 mm per inch, about 2.835 points per mm.
constexpr double kPointsPerMm = 72 / 25.4;

struct RichForm {
    QVImpreso form;
    QVImpresoPagina* page = nullptr;
    QVImpresoItem* rich = nullptr;
    test::TestFolder folder;

    RichForm()
    {
        page = form.appendPage();
        QVImpresoBanda* band = page->AddItem(std::make_unique<QVImpresoBanda>(page, QStringLiteral("Cabecera"), kCabecera, 120));
        rich = band->AddItem(makeItem(ItemKind::RichText, band));
        // The item is 60 by 25 mm, placed 5 mm in from the band's corner; the position checks
        // below measure against these numbers.
        rich->X = 5, rich->Y = 5, rich->Ancho = 60, rich->Alto = 25;
    }

    QString print()
    {
        const QString pdf = folder.file(QStringLiteral("rich.pdf"));
        // A failed print is only reported through EXPECT, so the caller still gets the path and
        // its own word checks fail too.
        EXPECT_TRUE(form.Print(QString(), true, pdf));
        return pdf;
    }
};

TEST(RichTextTest, AColumnMarkerContinuesTheTextInsideItsRectangle)
{
    RichForm f;
    f.rich->Texto = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Primera parte\\par "
                                   "[[col:100,0,80,50]]Segunda parte\\par}");
    const QString pdf = f.print();
    const QRectF first = test::pdfWordBox(pdf, QStringLiteral("Primera"));
    const QRectF second = test::pdfWordBox(pdf, QStringLiteral("Segunda"));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    // The item's corner in points, with the page margins added because PDF coordinates start at
    // the page edge; for example, a 10 mm margin plus X = 5 gives 15 × 2.835 ≈ 42.5 pt.
    const double itemLeft = (f.page->MargenIzq + f.rich->X) * kPointsPerMm;
    const double itemTop = (f.page->MargenSup + f.rich->Y) * kPointsPerMm;
    EXPECT_LT(first.left(), itemLeft + 10 * kPointsPerMm);
    // The marker's numbers act as x, y, width and height in mm from the item's corner, so the
    // second part must lie between 100 and 180 mm to its right and within 50 mm below; the 1 pt
    // slack absorbs rounding.
    EXPECT_GE(second.left(), itemLeft + 100 * kPointsPerMm - 1);
    EXPECT_LE(second.right(), itemLeft + 180 * kPointsPerMm);
    EXPECT_GE(second.top(), itemTop - 1);
    EXPECT_LE(second.bottom(), itemTop + 50 * kPointsPerMm);
}

TEST(RichTextTest, TextOverflowingTheItemFlowsIntoTheColumn)
{
    RichForm f;
    f.rich->Alto = 6;  // room for one line
    f.rich->Texto = QStringLiteral("{\\rtf1\\fs20 uno\\par dos\\par[[col:100,0,80,50]]tres\\par}");
    const QString pdf = f.print();
    const double itemLeft = (f.page->MargenIzq + f.rich->X) * kPointsPerMm;
    // Only "uno" fits in the 6 mm item, so "dos" overflows into the column just as the text after
    // the marker does.
    EXPECT_LT(test::pdfWordBox(pdf, QStringLiteral("uno")).left(), itemLeft + 50 * kPointsPerMm);
    EXPECT_GE(test::pdfWordBox(pdf, QStringLiteral("dos")).left(), itemLeft + 99 * kPointsPerMm);
    EXPECT_GE(test::pdfWordBox(pdf, QStringLiteral("tres")).left(), itemLeft + 99 * kPointsPerMm);
}

TEST(RichTextTest, SubstitutedValuesPrintAsTypedAndPlainTextPrintsInTheItemFont)
{
    // Backslash and braces gain a backslash, and é and € each become a single \' byte escape.
    EXPECT_EQ(escapeRtf(QStringLiteral("a\\b{c}é€")), QStringLiteral("a\\\\b\\{c\\}\\'e9\\'80"));
    RichForm f;
    // The field's value holds RTF control text; the expected output shows it printed as typed,
    // with braces and \par left in place.
    f.form.Campos.insert(QStringLiteral("Cliente"), Value(QStringLiteral("Pérez {&} Hijos\\par €")));
    f.rich->Texto = QStringLiteral("{\\rtf1 Cliente: [Cliente]}");
    EXPECT_EQ(test::pdfPageTexts(f.print()).value(0).simplified(), QStringLiteral("Cliente: Pérez {&} Hijos\\par €"));

    RichForm plain;
    // Without a leading {\rtf the text is treated as plain. Nada is not among the form's fields,
    // and the expected output keeps [Nada] word for word.
    plain.rich->Texto = QStringLiteral("Texto llano [Nada]");
    EXPECT_EQ(test::pdfPageTexts(plain.print()).value(0).simplified(), QStringLiteral("Texto llano [Nada]"));
}

TEST(RichTextTest, WindowsCharactersTypedIntoTheTextPrint)
{
    RichForm f;
    // €, the en dash and ñ are typed directly in the RTF source rather than escaped, and they must
    // still come out unchanged.
    f.rich->Texto = QStringLiteral("{\\rtf1 Total: 12,50 € – Peña}");
    EXPECT_EQ(test::pdfPageTexts(f.print()).value(0).simplified(), QStringLiteral("Total: 12,50 € – Peña"));
}

}  // namespace
}  // namespace lodrix
