/*
 * Tests for the small markup language of rich text items: how it converts to HTML, how its colour
 * tags paint, and how field values substituted into it print. `plain` passes the markup through
 * `miniHtmlToHtml` and a QTextDocument, so that text content can be compared without exact HTML.
 * The last test prints a whole form to PDF and reads the page text back.
 */
#include "printforms/impreso.h"
#include "printforms/itempaint.h"
#include "printforms/items.h"
#include "printforms/minihtml.h"

#include "pdftools.h"
#include "testfolder.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace lodrix {
namespace {

// Converts markup to HTML and back to plain text, dropping the tags.
QString plain(const QString& markup)
{
    QTextDocument document;
    document.setHtml(miniHtmlToHtml(markup));
    return document.toPlainText();
}

TEST(MiniHtmlTest, MarkupBecomesHtmlAndUnknownTagsAreDropped)
{
    struct Case {
        const char* markup;
        const char* text;
    } cases[] = {
        {"A&&B", "A&B"},          {"<<b>", "<b>"},        {"&Hola", "Hola"},          {"<blink>hi</blink>", "hi"},
        {"a<b", "a<b"},           {"x&", "x"},            {"<B>negrita</B>", "negrita"}, {"1 > 0", "1 > 0"},
        {"<#FF0000>x", "x"},      {"<#GG0000>y", "y"},    {"uno<br>dos", "uno\ndos"}, {"<a href=x>enlace</a>", "enlace"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plain(QString::fromUtf8(c.markup)), QString::fromUtf8(c.text)) << c.markup;
    // A single & underlines the letter after it.
    EXPECT_TRUE(miniHtmlToHtml(QStringLiteral("&Hola")).startsWith(QStringLiteral("<u>H</u>")));
    EXPECT_TRUE(miniHtmlToHtml(QStringLiteral("<b>x</b>")).contains(QStringLiteral("<b>x</b>")));
    // Escaping doubles each & and each <, so the markup parser reads the text back as it was.
    EXPECT_EQ(escapeMiniHtml(QStringLiteral("Pérez & Hijos <S.L.>")), QStringLiteral("Pérez && Hijos <<S.L.>"));
}

TEST(MiniHtmlTest, AColourTagPaintsItsText)
{
    auto html = makeItem(ItemKind::TextoHtml, nullptr);
    html->Fuente = QStringLiteral("Arial,40,B");
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PaintContext context;
        paintItem(painter, *html, QStringLiteral("<#FF0000>xx"), image.rect(), context);
    }
    int red = 0, other = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == Qt::white)
                continue;
            (c.red() > 200 && c.green() < 80 ? red : other) += 1;
        }
    EXPECT_GT(red, 200);
    // Pixels that are not red must be fewer than half the red ones; only antialiased edges are
    // allowed.
    EXPECT_LT(other, red / 2);  // antialiased edges only
}

TEST(MiniHtmlTest, SubstitutedValuesPrintAsTyped)
{
    test::TestFolder folder;
    QVImpreso form;
    QVImpresoPagina* page = form.appendPage();
    QVImpresoBanda* band = page->AddItem(std::make_unique<QVImpresoBanda>(page, QStringLiteral("Cabecera"), kCabecera, 40));
    QVImpresoItem* html = band->AddItem(makeItem(ItemKind::TextoHtml, band));
    html->Texto = QStringLiteral("<b>[Cliente]</b> [Formula]");
    html->Ancho = 150;
    // The field values hold & and <, which must print as typed rather than be read as markup,
    // while the <b> tags around [Cliente] leave no text of their own.
    form.Campos.insert(QStringLiteral("Cliente"), Value(QStringLiteral("Pérez & Hijos")));
    form.Campos.insert(QStringLiteral("Formula"), Value(QStringLiteral("A<B &&x")));
    const QString pdf = folder.file(QStringLiteral("html.pdf"));
    ASSERT_TRUE(form.Print(QString(), true, pdf));
    const QStringList pages = test::pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    // `simplified` collapses the whitespace the PDF extraction adds between runs.
    EXPECT_EQ(pages[0].simplified(), QStringLiteral("Pérez & Hijos A<B &&x"));
}

}  // namespace
}  // namespace lodrix
