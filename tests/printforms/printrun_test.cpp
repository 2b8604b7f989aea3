/*
 * Tests of a whole print run: how bands are placed on pages, group headers and footers, detail
 * records, page and document footers, forms that cannot fit, text that expands, the alignment
 * grid, and printing to PDF with its events. The `Form` fixture builds a one-page form with fixed
 * margins and records, through `OnPrintedBand`, the name, top and page number of every band
 * placed. `run` prints to an `ImagePrintCanvas` and keeps its page images. At kLowDpi pages render
 * fast, and tops are compared in millimetres, so the numbers do not depend on resolution.
 */
#include "printforms/impreso.h"
#include "printforms/printcanvas.h"
#include "printforms/printrun.h"
#include "printforms/tablas.h"

#include "pdftools.h"
#include "testfolder.h"

#include "platform/keyboardstate.h"

#include <gtest/gtest.h>

namespace lodrix {
namespace {

// Fast pages: a millimetre is about one pixel.
constexpr int kLowDpi = 25;

// Test fixture: a form with one page, plus the log of bands placed on it.
struct Form {
    QVImpreso form;
    QVImpresoPagina* page = nullptr;
    QStringList printed;         // band names as they were placed
    QList<double> tops;          // and the top of each, in mm
    QList<double> pages;         // the page number each was placed on

    Form()
    {
        page = form.appendPage();
        // The top margin of 12 mm is where the first band starts; the worked tops in the tests
        // below begin from it.
        page->MargenIzq = 10, page->MargenDer = 10, page->MargenSup = 12, page->MargenInf = 12;
        form.OnPrintedBand = [this](QVImpreso& f, QVImpresoBanda& band) {
            // The page's background band is left out of the log, so it holds only the bands the
            // tests add.
            if (&band == &page->Fondo())
                return;
            printed << band.Nombre();
            // aPrintRect[1] is the band's top in millimetres.
            tops << band.aPrintRect[1];
            // The page number is read from the "Página" field as it stood when the band was
            // placed.
            pages << f.Campos.value(QStringLiteral("Página")).toNumber();
        };
    }

    QVImpresoBanda* band(const QString& name, int kind, double height)
    {
        return page->AddItem(std::make_unique<QVImpresoBanda>(page, name, kind, height));
    }

    QVImpresoItem* text(QVImpresoBanda* band, const QString& texto, double y = 0, double alto = 4)
    {
        QVImpresoItem* item = band->AddItem(makeItem(ItemKind::Texto, band));
        item->Texto = texto;
        item->Y = y;
        item->Alto = alto;
        item->Ancho = 100;
        return item;
    }

    // Registers an in-memory table named `alias`, with one field `alias.k` and one row for each
    // key.
    void rows(const QString& alias, const QStringList& keys)
    {
        QList<Row> rows;
        for (const QString& key : keys)
            rows.append(Row{Value(key)});
        form.Tablas.insert(alias, std::make_shared<QVImpresoTablaMemoria>(QList<QVImpresoCampo>{{alias + ".k", "C", 10, 0}}, rows));
    }

    int run(int dpi = kLowDpi)
    {
        ImagePrintCanvas canvas(dpi);
        EXPECT_TRUE(form.DoPrint(canvas));
        // The canvas's pages are copied out so tests can read pixels after the canvas is gone.
        images = canvas.pages();
        return int(images.size());
    }

    int count(const QString& name) const { return int(printed.count(name)); }

    std::vector<QImage> images;
};

TEST(PrintRunTest, DetailsFollowTheHeaderAndStartANewPageWhenFull)
{
    Form f;
    f.band("Cabecera", kCabecera, 25);
    f.band("Detalle", kDetalle, 10)->Tabla = "t";
    f.rows("t", {"a", "b", "c"});
    EXPECT_EQ(f.run(), 1);
    EXPECT_EQ(f.printed, (QStringList{"Cabecera", "Detalle", "Detalle", "Detalle"}));
    // The header fills 12 to 37 mm, so the three 10 mm details start at 37, 47 and 57.
    EXPECT_EQ(f.tops.mid(1), (QList<double>{37, 47, 57}));

    Form g;
    g.band("Cabecera", kCabecera, 25);
    g.band("Detalle", kDetalle, 10)->Tabla = "t";
    QStringList thirty;
    for (int i = 0; i < 30; ++i)
        thirty << QString::number(i);
    g.rows("t", thirty);
    QStringList pageNumbers;
    g.form.OnPrintBand = [&](QVImpreso& form, QVImpresoBanda& band, const PrintRect&) {
        if (band.Nombre() == u"Cabecera")
            pageNumbers << form.Evaluar(QStringLiteral("[Página]"));
    };
    EXPECT_EQ(g.run(), 2);
    EXPECT_EQ(g.count("Detalle"), 30);
    // The page holds 297 − 12 − 12 = 273 mm; after the 25 mm header, 248 mm are left, enough for
    // 24 details of 10 mm. Page 1 therefore carries the header plus 24 details, and the other 6 go
    // to page 2.
    EXPECT_EQ(int(std::count(g.pages.begin(), g.pages.end(), 1.0)), 1 + 24);
    // The header repeats on each page, and "[Página]" evaluates to that page's number.
    EXPECT_EQ(pageNumbers, (QStringList{"1", "2"}));
}

TEST(PrintRunTest, GroupsPrintTheirHeadersAndFootersWhenTheValueChanges)
{
    Form f;
    f.band("H", kGrupo, 5)->Expresion = "t.k";
    f.band("D", kDetalle, 5)->Tabla = "t";
    f.band("F", kPieDeGrupo, 5);
    f.band("E", kGrupo, 5);  // no expression: its value never changes
    f.rows("t", {"A", "A", "B"});
    f.run();
    // H prints before the first A, and again when the value changes to B; F closes each group. E
    // has no expression and never prints.
    EXPECT_EQ(f.printed.join(u' '), QStringLiteral("H D D F H D F"));
}

TEST(PrintRunTest, RecordsOfADetailBand)
{
    Form atEnd;
    atEnd.band("D", kDetalle, 5)->Tabla = "t";
    atEnd.rows("t", {});
    atEnd.run();
    // A detail band over an empty table still prints once.
    EXPECT_EQ(atEnd.count("D"), 1);

    Form repeated;
    repeated.band("D", kDetalle, 5)->Tabla = "t";
    repeated.rows("t", {"only"});
    int answers = 0;
    // OnNextRecord answers true three times and then false, so the single row prints four times.
    repeated.form.OnNextRecord = [&](QVImpreso&, QVImpresoBanda&, QVImpresoTabla*) { return Value(++answers < 4); };
    repeated.run();
    EXPECT_EQ(repeated.count("D"), 4);

    Form unknown;
    unknown.band("D", kDetalle, 5)->Tabla = "nope";
    unknown.band("S", kResumen, 5);
    EXPECT_EQ(unknown.run(), 1);
    EXPECT_EQ(unknown.printed, (QStringList{"D", "S"}));
    // The 5 mm detail without a table prints once, from 12 to 17, so the summary starts at 17.
    EXPECT_EQ(unknown.tops.value(1), 17);  // the band without its table takes only its height

    Form conditions;
    conditions.band("D1", kDetalle, 5)->Condicion = "t.k = 'a'";  // exact: "ab" does not pass
    conditions.band("D2", kDetalle, 5)->Tabla = "t";
    conditions.rows("t", {"ab", "a"});
    conditions.run();
    EXPECT_EQ(conditions.printed.join(u' '), QStringLiteral("D2 D1 D2"));
}

TEST(PrintRunTest, PageFootersAndCarriedForwardBandsCloseEveryPage)
{
    Form f;
    f.band("Detalle", kDetalle, 100)->Tabla = "t";
    f.band("Sigue", kSumaYSigue, 5);
    f.band("Pie", kPieDePagina, 10);
    f.band("Fin", kPieDeDocumento, 10);
    f.rows("t", {"1", "2", "3", "4", "5"});
    // 273 mm minus the 5 mm carried-forward band and the 10 mm footer leaves 258 mm, so two 100 mm
    // details fit per page, and five rows take three pages.
    EXPECT_EQ(f.run(), 3);
    // Each full page ends with Sigue and then Pie; the last page has no Sigue, and Fin comes
    // before the last Pie.
    EXPECT_EQ(f.printed.join(u' '),
              QStringLiteral("Detalle Detalle Sigue Pie Detalle Detalle Sigue Pie Detalle Fin Pie"));
    // Footers at the foot of the sheet: 297 - 12 - 10.
    EXPECT_EQ(f.tops[f.printed.indexOf("Pie")], 275);
    // The document footer sits right above the page footer: 275 − 10 = 265.
    EXPECT_EQ(f.tops[f.printed.lastIndexOf("Fin")], 265);
}

// Each case has a header, margins or detail band too tall for any page; the run still ends, with
// one page for each detail row.
TEST(PrintRunTest, FormsThatCannotFitStillEndWithBoundedPages)
{
    Form tallHeader;
    tallHeader.band("Cabecera", kCabecera, 400);
    tallHeader.band("Detalle", kDetalle, 10)->Tabla = "t";
    tallHeader.rows("t", {"1", "2", "3"});
    EXPECT_EQ(tallHeader.run(), 3);

    Form margins;
    margins.page->MargenSup = 200, margins.page->MargenInf = 200;
    margins.band("Detalle", kDetalle, 10)->Tabla = "t";
    margins.rows("t", {"1", "2"});
    EXPECT_EQ(margins.run(), 2);

    Form tallDetail;
    tallDetail.band("Detalle", kDetalle, 500)->Tabla = "t";
    tallDetail.rows("t", {"1", "2"});
    EXPECT_EQ(tallDetail.run(), 2);
}

TEST(PrintRunTest, AnExpandingTextPushesTheNextBandBelowItsLastLine)
{
    Form f;
    QVImpresoBanda* first = f.band("A", kCabecera, 10);
    // Thirty words of 40 x's each, wrapped in a 100 mm wide item that is only 5 mm tall.
    QVImpresoItem* item = f.text(first, QString(40, u'x').append(u' ').repeated(30), 0, 5);
    item->Expandir = true;
    f.band("B", kCabecera, 10);
    f.run(254);
    ASSERT_EQ(f.printed, (QStringList{"A", "B"}));
    // At 254 dpi the expanded text pushes B more than 20 mm below the top margin.
    EXPECT_GT(f.tops[1], 12 + 20);  // far more than its 5 mm of lines

    item->Expandir = false;
    f.printed.clear(), f.tops.clear();
    f.run(kLowDpi);
    // Without expansion, A keeps its 10 mm height, so B starts at 12 + 10 = 22.
    EXPECT_EQ(f.tops[1], 22);
}

TEST(PrintRunTest, ShiftAndCtrlAddTheAlignmentGrid)
{
    Form f;
    // The keyboard state is faked as Shift+Ctrl for this run only, and it is reset right after, so
    // later runs draw no grid.
    setKeyboardStateForTesting([] { return Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier); });
    f.run(254);  // 10 pixels a millimetre
    setKeyboardStateForTesting({});
    const QImage& page = f.images.at(0);
    // At 10 px per mm, x = 50 and x = 100 lie at 5 and 10 mm: the 5 mm lines are light grey and
    // the 10 mm lines darker, while x = 73 falls between lines and stays white.
    EXPECT_EQ(QColor(page.pixel(50, 33)), QColor(224, 224, 224));
    EXPECT_EQ(QColor(page.pixel(100, 33)), QColor(192, 192, 192));
    EXPECT_EQ(QColor(page.pixel(73, 33)), QColor(Qt::white));

    Form plain;
    plain.run(254);
    EXPECT_EQ(QColor(plain.images.at(0).pixel(50, 33)), QColor(Qt::white));
}

TEST(PrintRunTest, PrintingToPdfNeedsNoDialogAndKeepsEachPagesOrientation)
{
    test::TestFolder folder;
    Form f;
    f.form.Descripcion = QStringLiteral("Factura de prueba");
    f.form.Campos.insert(QStringLiteral("Importe"), Value(1234.5));
    QVImpresoItem* item = f.text(f.band("Cabecera", kCabecera, 20), QStringLiteral("[Importe]"));
    item->Picture = QStringLiteral("@E 99,999.99");
    QVImpresoPagina* second = f.form.appendPage();
    second->Orientacion = 1;
    // The second page is landscape A4, so the PDF must have a 595 × 842 pt sheet followed by an
    // 842 × 595 pt one.
    second->Ancho = 297, second->Alto = 210;
    int pagesSeen = 0;
    f.form.OnPrintPage = [&](QVImpreso&, QVImpresoPagina&, const PrintRect&) { ++pagesSeen; };

    const QString file = folder.file("factura.pdf");
    ASSERT_TRUE(f.form.Print(QString(), true, file));
    EXPECT_EQ(pagesSeen, 2);
    EXPECT_EQ(test::pdfPageSizes(file), (QStringList{"595x842", "842x595"}));
    // The picture "@E 99,999.99" prints 1234.5 with a dot for thousands and a comma for decimals.
    EXPECT_TRUE(test::pdfPageTexts(file).value(0).contains(QStringLiteral("1.234,50")));
    QProcess info;
    // pdfinfo prints the document's metadata, where the form's description must appear as given.
    info.start(QStringLiteral("pdfinfo"), {file});
    info.waitForFinished(60000);
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("Factura de prueba")));

    // Printing fails when the target folder does not exist, or when the form has no pages; the
    // empty form leaves no file behind.
    EXPECT_FALSE(f.form.Print(QString(), true, folder.file("no/such/folder/x.pdf")));
    QVImpreso empty;
    EXPECT_FALSE(empty.Print(QString(), true, folder.file("empty.pdf")));
    EXPECT_FALSE(QFile::exists(folder.file("empty.pdf")));
}

TEST(PrintRunTest, EventsSurroundTheRunAndAFailedStartEndsThem)
{
    test::TestFolder folder;
    Form f;
    f.text(f.band("Cabecera", kCabecera, 20), QStringLiteral("[Página]"));
    QStringList events;
    // The document takes what OnBeforePrint leaves in the form.
    f.form.OnBeforePrint = [&](QVImpreso& form) {
        events << QStringLiteral("before");
        form.Descripcion = QStringLiteral("Puesta antes");
    };
    f.form.OnBeginPrint = [&](QVImpreso&) { events << QStringLiteral("begin"); };
    f.form.OnPrintPage = [&](QVImpreso&, QVImpresoPagina&, const PrintRect&) { events << QStringLiteral("page"); };
    f.form.OnEndPrint = [&](QVImpreso&) { events << QStringLiteral("end"); };
    const struct {
        QString file;
        bool printed;
        QStringList events;
    } cases[] = {
        {folder.file("eventos.pdf"), true, {"before", "begin", "page", "end"}},
        {folder.file("no/such/folder/x.pdf"), false, {"before"}},
    };
    for (const auto& c : cases) {
        events.clear();
        EXPECT_EQ(f.form.Print(QString(), false, c.file), c.printed) << c.file.toStdString();
        EXPECT_EQ(events, c.events) << c.file.toStdString();
    }
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {folder.file("eventos.pdf")});
    info.waitForFinished(60000);
    // The description set inside OnBeforePrint reaches the PDF metadata, so the event runs before
    // the document is created.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("Puesta antes")));
}

}  // namespace
}  // namespace lodrix
