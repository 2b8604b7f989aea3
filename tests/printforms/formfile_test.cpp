/*
 * Tests the form file format: saveText writes a form, loadText reads one, and itemXml and
 * itemFromXml copy a single item. The usual check builds or loads a form, saves it, and loads the
 * saved bytes into a second form. It then compares the two trees with expectSameTree and requires
 * the second save to produce identical bytes. Other cases pin the exact bytes of a default page,
 * the escaping of texts and the order bands reload in. They also cover what loading does with
 * stray elements, Windows-1252 bytes, and malformed or oversized input.
 */
#include "formcompare.h"
#include "printforms/formreader.h"
#include "printforms/formwriter.h"
#include "printforms/impreso.h"
#include "testfolder.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

// Expected texts are written with \n and converted to the CRLF line ends the writer produces.
QByteArray crlf(QByteArray text) { return text.replace("\n", "\r\n"); }

// A value off the property's default: another named value, a number moved,
// a text with escapes and characters outside ISO-8859-1, the other logical.
Value offDefault(const PropertyDef& def)
{
    switch (def.type) {
    case PropertyType::Number:
        // For a number with named values, the last named value that differs from the default is
        // chosen, so the result is one of the listed values. Other numbers move by 7.25, so
        // decimals must survive the round trip too.
        for (auto it = def.namedValues.rbegin(); it != def.namedValues.rend(); ++it)
            if (it->value != def.defaultValue.toNumber())
                return it->value;
        return def.defaultValue.toNumber() + 7.25;
    case PropertyType::Logical: return !def.defaultValue.toBool();
    // Starting the text with the property name gives each property a distinct value, so two
    // properties swapped on reload would show up in the compare.
    default: return QStringLiteral("%1 <&>\"' \\q\t\r\n€ñ").arg(def.name);
    }
}

void setAllOffDefault(TComponent& o)
{
    // Only saved properties with a setter change. Object and List properties hold children, which
    // buildEveryKind adds itself.
    for (const PropertyDef& def : o.properties().all())
        if (def.saved && def.set && def.type != PropertyType::Object && def.type != PropertyType::List)
            def.set(o, offDefault(def));
}

// Every class, every item kind, every saved property off its default.
void buildEveryKind(QVImpreso& form)
{
    setAllOffDefault(form);
    QVImpresoPagina* page = form.appendPage();
    setAllOffDefault(*page);
    setAllOffDefault(page->Fondo());
    auto* band = page->AddItem(std::make_unique<QVImpresoBanda>(page));
    auto* grupo = page->AddItem(std::make_unique<QVImpresoGrupo>(page));
    // Every item kind goes into a plain band, a group and the page's background, so each kind of
    // container's item list is written and read.
    for (QVImpresoBanda* b : {band, static_cast<QVImpresoBanda*>(grupo), static_cast<QVImpresoBanda*>(&page->Fondo())})
        for (int k = 0; k < itemElementNames().size(); ++k)
            setAllOffDefault(*b->AddItem(makeItem(ItemKind(k), b)));
    setAllOffDefault(*band);
    setAllOffDefault(*grupo);
    form.AddPagina();  // a second page, all defaults
}

// The saved text, wrapped in a root element, is well-formed to another
// XML reader.
void expectPythonParses(const QByteArray& saved)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    // A saved file holds several top-level elements, Formato and then each Pagina. It is therefore
    // wrapped in one root after the XML declaration, so a standard parser accepts it.
    const qsizetype declEnd = saved.indexOf("?>") + 2;
    test::TestFolder dir;
    const QString path = dir.file(QStringLiteral("wrapped.xml"));
    ASSERT_TRUE(test::writeBytes(path, saved.left(declEnd) + "<root>" + saved.mid(declEnd) + "</root>"));
    QProcess p;
    // ElementTree's parse raises on malformed XML, which gives a nonzero exit code and the
    // parser's message on stderr.
    p.start(python, {QStringLiteral("-c"), QStringLiteral("import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])"), path});
    // Allows the interpreter up to 60 seconds.
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

TEST(FormFileTest, ADefaultPageIsWrittenExactly)
{
    QVImpreso form;
    form.Reset();
    form.AddPagina();
    form.Descripcion = QStringLiteral("A & <b>");
    // The exact bytes for a fresh page: an ISO-8859-1 declaration, three-space indents, CRLF line
    // ends, an XML-escaped Descripcion, an empty Fondo, and the Cabecera band written with its
    // name alone.
    const QByteArray expected = crlf(
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
        "<Formato>\n"
        "   <Descripcion>A &amp; &lt;b&gt;</Descripcion>\n"
        "</Formato>\n"
        "<Pagina>\n"
        "   <Fondo/>\n"
        "   <Items>\n"
        "      <Banda>\n"
        "         <Nombre>Encabezado de p\xE1gina</Nombre>\n"
        "         <Tipo>0</Tipo>\n"
        "         <Altura>0</Altura>\n"
        "      </Banda>\n"
        "      <Banda>\n"
        "         <Nombre>Cabecera</Nombre>\n"
        "      </Banda>\n"
        "      <Banda>\n"
        "         <Nombre>Detalle</Nombre>\n"
        "         <Tipo>3</Tipo>\n"
        "      </Banda>\n"
        "      <Banda>\n"
        "         <Nombre>Pie del documento</Nombre>\n"
        "         <Tipo>7</Tipo>\n"
        "      </Banda>\n"
        "      <Banda>\n"
        "         <Nombre>Pie de p\xE1gina</Nombre>\n"
        "         <Tipo>8</Tipo>\n"
        "         <Altura>0</Altura>\n"
        "      </Banda>\n"
        "   </Items>\n"
        "</Pagina>\n");
    EXPECT_EQ(form.saveText(), expected);
}

TEST(FormFileTest, EveryKindAndPropertyOffItsDefaultReloadsEqual)
{
    QVImpreso form;
    buildEveryKind(form);
    const QByteArray first = form.saveText();
    QVImpreso again;
    // The saved text must rebuild the same tree, and saving that again must give identical bytes,
    // so nothing is lost or reformatted.
    again.loadText(first);
    test::expectSameTree(form, again);
    EXPECT_EQ(again.saveText(), first);
    expectPythonParses(first);
    // Escapes and the euro sign as the file holds them.
    EXPECT_TRUE(first.contains("<Texto>Texto &lt;&amp;&gt;&quot;&apos; \\\\q\\t\\r\\n&#8364;\xF1</Texto>")) << first.toStdString();
}

TEST(FormFileTest, TheFormOfThe303StructureLoadsSavesAndReloadsEqual)
{
    QVImpreso form;
    // Loaded by name from the built-in forms.
    form.Load(QStringLiteral("MODELO303"));
    ASSERT_EQ(form.Paginas().size(), 1u);
    const QVImpresoPagina& page = *form.Paginas()[0];
    int rects = 0, texts = 0;
    // Background items are counted by kind; anything that is not a rectangle counts as a text.
    for (const auto& item : page.Fondo().Items())
        (item->kind() == ItemKind::Rectangulo ? rects : texts) += 1;
    EXPECT_EQ(rects, 53);
    EXPECT_EQ(texts, 82);
    ASSERT_EQ(page.Items().size(), 3u);
    const struct {
        const char* name;
        double kind, height;
        size_t items;
    } bands[] = {{"Encabezado de página", 0, 0, 0}, {"Cuerpo", 3, 207, 47}, {"Pie de página", 8, 0, 0}};
    for (size_t i = 0; i < 3; ++i) {
        const QVImpresoBanda& b = *page.Items()[i];
        EXPECT_EQ(b.Nombre(), QString::fromUtf8(bands[i].name));
        EXPECT_EQ(b.Tipo(), bands[i].kind);
        EXPECT_EQ(b.Altura, bands[i].height);
        EXPECT_EQ(b.Items().size(), bands[i].items);
    }
    // The first item of the second band.
    const QVImpresoItem& casilla = *page.Items()[1]->Items()[0];
    EXPECT_EQ(casilla.Texto, QStringLiteral("[Casilla01]"));
    EXPECT_EQ(casilla.Picture, QStringLiteral("@EZ 99,999,999.99"));

    const QByteArray saved = form.saveText();
    // An empty Formato is written as a self-closing element, and a Fondo with items as an open
    // element.
    EXPECT_TRUE(saved.contains("\r\n<Formato/>\r\n<Pagina>\r\n   <Fondo>\r\n"));
    // No number is written with a trailing .00.
    EXPECT_FALSE(saved.contains(".00<"));
    QVImpreso again;
    again.loadText(saved);
    test::expectSameTree(form, again);
    EXPECT_EQ(again.saveText(), saved);
    expectPythonParses(saved);
}

TEST(FormFileTest, BandsStoredInAnyOrderReloadInKindOrder)
{
    QVImpreso form;
    // The bands reload sorted by kind, and bands of the same kind sort by name. The two Tipo 3
    // bands come back as A then B, and Cabecera, written without a Tipo, comes first.
    form.loadText(crlf("<Formato/>\n<Pagina><Items>"
                       "<Banda><Nombre>Pie</Nombre><Tipo>8</Tipo></Banda>"
                       "<Banda><Nombre>B</Nombre><Tipo>3</Tipo></Banda>"
                       "<Banda><Nombre>A</Nombre><Tipo>3</Tipo></Banda>"
                       "<Banda><Nombre>Cabecera</Nombre></Banda>"
                       "</Items></Pagina>"));
    ASSERT_EQ(form.Paginas().size(), 1u);
    QStringList names;
    for (const auto& b : form.Paginas()[0]->Items())
        names += b->Nombre();
    EXPECT_EQ(names, QStringList({"Cabecera", "A", "B", "Pie"}));
}

TEST(FormFileTest, MisplacedElementsAndNonPropertiesAreSkipped)
{
    QVImpreso form;
    // Elements named after methods or unsaved members (Save, Reset, cFile, Paginas) are ignored,
    // and so are elements in the wrong place. The wrong places are a text inside Fondo, items
    // directly in a page's Items, pages or bands inside a band's Items, and a Grupo or Rectangulo
    // directly in Pagina. Only the Descripcion, band b and its one Texto survive.
    form.loadText(
        "<Formato><Save>x</Save><Reset/><cFile>/etc/passwd</cFile><Paginas><Pagina/></Paginas>"
        "<Descripcion>d</Descripcion></Formato>"
        "<Pagina><Fondo>texto</Fondo>"
        "<Items><Texto><Texto>t</Texto></Texto><Item>1</Item><Fondo><Altura>1</Altura></Fondo>"
        "<Banda><Nombre>b</Nombre><Items><Pagina/><Banda/><Fondo/><Item/><Texto><Texto>ok</Texto></Texto></Items>"
        "<Fondo><Items><Texto/></Items></Fondo></Banda></Items>"
        "<Grupo><Expresion>e</Expresion></Grupo><Rectangulo><X>1</X></Rectangulo></Pagina>");
    EXPECT_EQ(form.Descripcion, QStringLiteral("d"));
    // The path written in the text is never taken as the form's file.
    EXPECT_TRUE(form.cFile.isEmpty());
    ASSERT_EQ(form.Paginas().size(), 1u);
    const QVImpresoPagina& page = *form.Paginas()[0];
    EXPECT_TRUE(page.Fondo().Items().empty());
    ASSERT_EQ(page.Items().size(), 1u);
    const QVImpresoBanda& band = *page.Items()[0];
    EXPECT_EQ(band.Nombre(), QStringLiteral("b"));
    ASSERT_EQ(band.Items().size(), 1u);
    EXPECT_EQ(band.Items()[0]->Texto, QStringLiteral("ok"));
}

TEST(FormFileTest, BackslashesInCargoAndImagenDoNotDoubleAtEverySave)
{
    QVImpreso form;
    form.Reset();
    QVImpresoPagina* page = form.AddPagina();
    // Imagen and Cargo must keep single backslashes across save and reload, so repeated saves
    // produce the same bytes.
    QVImpresoItem* image = page->Items()[0]->AddItem(makeItem(ItemKind::Imagen, nullptr));
    image->Imagen = QStringLiteral("C:\\Logos\\empresa.bmp");
    image->Cargo = QStringLiteral("a\\b");
    form.Cargo = QString();  // an empty text is written as an empty element and stays a text
    QVImpreso again;
    again.loadText(form.saveText());
    const QVImpresoItem& loaded = *again.Paginas()[0]->Items()[0]->Items()[0];
    EXPECT_EQ(loaded.Imagen, image->Imagen);
    // Cargo is compared as a Value because it reads back as a text.
    EXPECT_TRUE(loaded.Cargo == Value(QStringLiteral("a\\b")));
    EXPECT_TRUE(again.Cargo == Value(QString()));
    // Saving the reloaded form reproduces the first save byte for byte.
    EXPECT_EQ(again.saveText(), form.saveText());
}

TEST(FormFileTest, TextsKeepBlanksAndWindows1252Bytes)
{
    QVImpreso form;
    // Although the declaration names ISO-8859-1, the byte 0x80 is expected to read as the euro
    // sign, as Windows-1252 reads it.
    form.loadText("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Formato><Descripcion>\x80 \xE1</Descripcion></Formato>"
                  "<Pagina><Items><Banda><Items><Texto><Texto>   </Texto><Expandir>x</Expandir></Texto>"
                  "<Texto><Expandir>N</Expandir><Ancho></Ancho></Texto></Items></Banda></Items></Pagina>");
    EXPECT_EQ(form.Descripcion, QStringLiteral("€ á"));
    const auto& items = form.Paginas()[0]->Items()[0]->Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->Texto, QStringLiteral("   "));
    // A logical property reads x as true and N as false.
    EXPECT_TRUE(items[0]->Expandir);
    EXPECT_FALSE(items[1]->Expandir);
    EXPECT_EQ(items[1]->Ancho, 25);  // an empty number keeps its default
    const QByteArray saved = form.saveText();
    // On save the euro sign becomes a character reference, and á stays a single byte.
    EXPECT_TRUE(saved.contains("<Descripcion>&#8364; \xE1</Descripcion>"));
    // A text of blanks only is kept as written, not trimmed.
    EXPECT_TRUE(saved.contains("<Texto>   </Texto>"));
}

TEST(FormFileTest, HostileTextsLoadNoPageAndNeverCrash)
{
    QVImpreso form;
    // A document whose DTD declares an entity loads nothing: no page and no Descripcion.
    form.loadText("<?xml version=\"1.0\"?><!DOCTYPE f [<!ENTITY e \"boom\">]><Formato><Descripcion>&e;</Descripcion>"
                  "</Formato><Pagina/>");
    EXPECT_TRUE(form.Paginas().empty());
    EXPECT_TRUE(form.Descripcion.isEmpty());

    // A text one byte longer than kMaxFormText is refused, and no page loads.
    form.loadText(QByteArray(kMaxFormText + 1, ' '));
    EXPECT_TRUE(form.Paginas().empty());

    form.loadText("<Pagina/><Pagina/>");  // no Formato: no page
    EXPECT_TRUE(form.Paginas().empty());

    // Deep nesting is skipped, and what follows it still loads.
    const int depth = 10000;
    QByteArray deep = "<Formato>" + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth)
                      + "<Descripcion>after</Descripcion></Formato><Pagina/>";
    form.loadText(deep);
    EXPECT_EQ(form.Descripcion, QStringLiteral("after"));
    EXPECT_EQ(form.Paginas().size(), 1u);

    // Truncated: what was read before the error stays.
    form.loadText("<Formato><Descripcion>x</Descripcion></Formato><Pagina><Items><Banda><Nombre>cut");
    // The Pagina begun before the cut is kept.
    ASSERT_EQ(form.Paginas().size(), 1u);
}

TEST(FormFileTest, AnItemGoesToTextAndBackForTheClipboard)
{
    QVImpresoBanda band(nullptr);
    auto item = makeItem(ItemKind::CodigoQR, &band);
    item->X = 12.5;
    item->Texto = QStringLiteral("https://example.invalid,4");
    item->Cargo = 3;
    const QString xml = itemXml(*item);
    // The item's XML uses its kind as the element name, and writes Cargo before X with CRLF ends
    // and three-space indents.
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<CodigoQR>\r\n   <Cargo>3</Cargo>\r\n   <X>12.5</X>\r\n")));
    // The copy takes the band passed in as its parent.
    auto copy = itemFromXml(xml, &band);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->oParent, &band);
    item->Cargo = QStringLiteral("3");  // a Cargo reads back as text
    test::expectSameTree(*item, *copy);
    // A band, or text that is not XML, gives no item.
    EXPECT_FALSE(itemFromXml(QStringLiteral("<Banda/>"), &band));
    EXPECT_FALSE(itemFromXml(QStringLiteral("not xml"), &band));
}

}  // namespace
}  // namespace lodrix
