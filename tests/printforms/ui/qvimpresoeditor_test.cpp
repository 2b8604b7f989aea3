/*
 * Tests drive a QVImpresoEditor built on a one-page form through its context menus, through mouse
 * events sent to its viewport, through key clicks and through grabbed images. They then check the
 * form's bands and items, the selection model and how many times OnChanged fired. The fixture
 * builds a page with two bands and places items with add(). mouse() maps canvas points to the
 * viewport before sending, so tests give positions in canvas pixels. Menus are compared as flat
 * string lists, and entries are triggered by their exact text, shortcut included after the tab.
 * The last two tests cover the designer's canvas factory and an optional screenshot.
 */
#include "printforms/ui/qvimpresoeditor.h"

#include "printforms/impreso.h"
#include "printforms/ui/propertieseditor.h"

#include "recordingprompter.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <set>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

// A page with a header band 25 mm high and a detail band 40 mm high, on a
// canvas of 900 x 700 pixels.
struct EditorTest : ::testing::Test {
    QVImpreso form;
    // Members initialise in declaration order, so form must come before page, and page before the
    // two bands that are added to it.
    QVImpresoPagina* page = form.appendPage();
    QVImpresoBanda* header = page->AddItem(std::make_unique<QVImpresoBanda>(page, QStringLiteral("Cabecera"), kCabecera, 25));
    QVImpresoBanda* detail = page->AddItem(std::make_unique<QVImpresoBanda>(page, QStringLiteral("Detalle"), kDetalle, 40));
    std::unique_ptr<QVImpresoEditor> editor;
    test::RecordingPrompter prompter;
    // Counts OnChanged calls, wired in SetUp; tests compare it to exact totals, so an action that
    // fires twice or not at all shows up.
    int changes = 0;

    void SetUp() override
    {
        editor = std::make_unique<QVImpresoEditor>(form);
        editor->OnChanged = [this] { ++changes; };
        editor->resize(900, 700);
        // The editor is shown so that viewport grabs, childAt and cursor shapes reflect a laid-out
        // widget.
        editor->show();
    }
    // propertiesEditor() is a process-wide hook; tests install lambdas that capture locals by
    // reference, so it is reset to one that edits nothing before those locals die.
    void TearDown() override { propertiesEditor() = [](TComponent&, QWidget*) { return false; }; }

    // Items get a fixed 20 x 6 size at the given band-relative position, so tests can predict
    // where they are hit and where they land.
    QVImpresoItem* add(QVImpresoBanda* band, double x, double y, ItemKind kind = ItemKind::Rectangulo)
    {
        QVImpresoItem* item = band->AddItem(makeItem(kind, band));
        item->X = x, item->Y = y, item->Ancho = 20, item->Alto = 6;
        return item;
    }
    // The entries of a menu, "-" for a separator, a submenu's after ">".
    static QStringList entries(const QMenu& menu)
    {
        // Recursion flattens submenus by prefixing each nested entry with its parent's text and
        // '>', as in "Añadir banda>Cabecera".
        QStringList out;
        for (const QAction* a : menu.actions()) {
            if (a->isSeparator())
                out += QStringLiteral("-");
            else if (a->menu())
                for (const QString& e : entries(*a->menu()))
                    out += a->text() + u'>' + e;
            else
                out += a->text();
        }
        return out;
    }
    // Searches only the top level and returns the first exact match or nullptr; callers
    // dereference the result without a check.
    static QAction* entry(const QMenu& menu, const QString& text)
    {
        for (QAction* a : menu.actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    void mouse(QEvent::Type type, QPoint canvasPoint, Qt::MouseButtons buttons,
               Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        // toViewport turns the canvas point into viewport coordinates, and the global position
        // comes from the viewport itself, so the event matches a real click.
        const QPoint p = editor->toViewport(canvasPoint);
        QMouseEvent event(type, QPointF(p), QPointF(editor->viewport()->mapToGlobal(p)), button, buttons, keys);
        // sendEvent delivers synchronously, so the effect can be checked on the next line.
        QApplication::sendEvent(editor->viewport(), &event);
    }
};

TEST_F(EditorTest, TheItemMenuListsItsEntriesAndAlignOnlyForSeveralItems)
{
    QVImpresoItem* a = add(detail, 20, 5);
    QVImpresoItem* b = add(detail, 50, 5);
    editor->model().ReplaceSelection(a);
    const QStringList common = {"Traer al frente\tMayús+Ctrl+Re.Pág", "Subir\tCtrl+Re.Pág", "Bajar\tCtrl+Av.Pág",
                                "Enviar al fondo\tMayús+Ctrl+Av.Pág"};
    const QStringList head = {"Propiedades", "-", "Copiar\tCtrl+C", "Duplicar debajo\tCtrl+D",
                              "Duplicar a la derecha\tMayús+Ctrl+D", "-", "Eliminar\tSupr", "-"};
    // With one item selected, the menu is the head block followed by the four stacking-order
    // entries, with no alignment entries.
    std::unique_ptr<QMenu> one = editor->ContextMenu(a, QPoint());
    EXPECT_EQ(entries(*one), head + common);
    EXPECT_EQ(one->defaultAction()->text(), QStringLiteral("Propiedades"));
    // Selecting a second item inserts "Alinear" and the "Tamaño" submenu between the head and the
    // stacking entries.
    editor->model().AddSelection(b);
    std::unique_ptr<QMenu> two = editor->ContextMenu(a, QPoint());
    EXPECT_EQ(entries(*two), (head + QStringList{"Alinear\tCtrl+L", "Tamaño", "-"} + common));
    // Aligning both selected items leaves b at a's X of 20, although it started at 50.
    entry(*two, QStringLiteral("Alinear\tCtrl+L"))->trigger();
    EXPECT_DOUBLE_EQ(b->X, 20);
}

TEST_F(EditorTest, TheBandMenuPastesOnlyWithCopiedItemsAtTheClickedPoint)
{
    QVImpresoItem* a = add(header, 20, 5);
    // The band menu is requested at canvas point (240, 180) inside the detail band; that point
    // decides where a paste lands.
    std::unique_ptr<QMenu> menu = editor->ContextMenu(detail, QPoint(240, 180));
    EXPECT_EQ(entries(*menu),
              (QStringList{"Eliminar la banda", "-", "Propiedades de la banda", "-", "Pegar"}));
    EXPECT_EQ(menu->defaultAction()->text(), QStringLiteral("Propiedades de la banda"));
    // "Pegar" is shown but disabled until something has been copied.
    EXPECT_FALSE(entry(*menu, QStringLiteral("Pegar"))->isEnabled());
    editor->model().ReplaceSelection(a);
    // Copying and selecting do not fire OnChanged; only the paste below brings changes to 1.
    editor->model().Copy();
    menu = editor->ContextMenu(detail, QPoint(240, 180));
    QAction* paste = entry(*menu, QStringLiteral("Pegar"));
    ASSERT_TRUE(paste->isEnabled());
    paste->trigger();
    ASSERT_EQ(detail->Items().size(), 1u);
    // The copied item is placed in the clicked band at (50, 10), not at its source position (20,
    // 5) in the header.
    EXPECT_EQ(QPointF(detail->Items()[0]->X, detail->Items()[0]->Y), QPointF(50, 10));
    EXPECT_EQ(changes, 1);
}

TEST_F(EditorTest, DeletingABandAsksFirstAndTheBackgroundStays)
{
    std::unique_ptr<QMenu> menu = editor->ContextMenu(detail, QPoint());
    // Answer 1 declines the first question, so the band stays and the page still has two bands.
    prompter.answers.enqueue(1);
    entry(*menu, QStringLiteral("Eliminar la banda"))->trigger();
    EXPECT_EQ(page->Items().size(), 2u);
    // The same action is triggered again with no queued answer, and this time the band is deleted.
    entry(*menu, QStringLiteral("Eliminar la banda"))->trigger();
    EXPECT_EQ(page->Items().size(), 1u);
    EXPECT_EQ(prompter.questions.value(0), QStringLiteral("¿ Desea eliminar esta banda y todo su contenido ?"));

    // With SetFondo(true), the page background becomes hit-testable at the top of the canvas.
    editor->SetFondo(true);
    EXPECT_EQ(editor->model().HitTest(QPoint(300, 10)), &page->Fondo());
    menu = editor->ContextMenu(&page->Fondo(), QPoint());
    // Deleting the background still asks, as the third question, but the page's band count stays
    // at 1.
    entry(*menu, QStringLiteral("Eliminar la banda"))->trigger();
    EXPECT_EQ(prompter.questions.size(), 3);
    EXPECT_EQ(page->Items().size(), 1u);
}

TEST_F(EditorTest, ThePageMenuAddsBandsOfNineKindsAndListsPagesWhenThereAreSeveral)
{
    std::unique_ptr<QMenu> menu = editor->ContextMenu(page, QPoint());
    const QString add = QStringLiteral("Añadir banda>");
    QStringList bands;
    for (const char* b : {"Encabezado de página", "Cabecera", "Grupo", "Detalle", "Pie de grupo", "Suma y sigue",
                          "Resumen", "Pie del documento", "Pie de página"})
        bands += add + QString::fromUtf8(b);
    EXPECT_EQ(entries(*menu), (bands + QStringList{"-", "Añadir página", "-", "Propiedades de la página", "-",
                                                   "Propiedades del impreso"}));
    EXPECT_EQ(menu->defaultAction()->text(), QStringLiteral("Propiedades de la página"));
    QMenu* submenu = menu->actions().front()->menu();
    // Expected kind and default height for each of the nine submenu entries, in menu order.
    const std::pair<double, double> kindAndHeight[] = {{kEncabezadoDePagina, 10}, {kCabecera, 30}, {kGrupo, 10},
                                                        {kDetalle, 10},           {kPieDeGrupo, 10}, {kSumaYSigue, 10},
                                                        {kResumen, 30},           {kPieDeDocumento, 30}, {kPieDePagina, 10}};
    for (int e = 0; e < 9; ++e) {
        // New bands are found by set difference rather than by position, because the page may
        // reorder its bands when one is added.
        std::set<QVImpresoBanda*> before;
        for (const auto& b : page->Items())
            before.insert(b.get());
        submenu->actions()[e]->trigger();
        const auto it = std::find_if(page->Items().begin(), page->Items().end(),
                                     [&](const auto& b) { return !before.count(b.get()); });
        ASSERT_NE(it, page->Items().end());
        EXPECT_EQ((*it)->Nombre(), submenu->actions()[e]->text());
        EXPECT_EQ((*it)->Tipo(), kindAndHeight[e].first) << e;
        EXPECT_DOUBLE_EQ((*it)->Altura, kindAndHeight[e].second) << e;
        // Only the third entry, "Grupo", creates a QVImpresoGrupo.
        EXPECT_EQ(dynamic_cast<QVImpresoGrupo*>(it->get()) != nullptr, e == 2);
    }

    entry(*menu, QStringLiteral("Añadir página"))->trigger();
    // Adding a page makes the new page current.
    EXPECT_EQ(editor->model().oPagina(), form.Paginas()[1].get());
    menu = editor->ContextMenu(editor->model().oPagina(), QPoint());
    // mid(9) skips the nine flattened band entries. With two pages, the menu also lists the pages
    // and offers to delete the current one.
    const QStringList second = entries(*menu).mid(9);
    EXPECT_EQ(second, (QStringList{"-", "Página 1", "Página 2", "-", "Añadir página", "Eliminar la página actual", "-",
                                   "Propiedades de la página", "-", "Propiedades del impreso"}));
    // Answer 0 accepts the deletion, and the first page becomes current again.
    prompter.answers.enqueue(0);
    entry(*menu, QStringLiteral("Eliminar la página actual"))->trigger();
    EXPECT_EQ(prompter.questions.value(0),
              QStringLiteral("¿ Desea eliminar completamente esta página y todo su contenido ?"));
    ASSERT_EQ(form.Paginas().size(), 1u);
    EXPECT_EQ(editor->model().oPagina(), page);
    // 11 changes = nine added bands + one added page + one deleted page.
    EXPECT_EQ(changes, 11);
}

TEST_F(EditorTest, DraggingWithTheButtonHeldMovesTheItem)
{
    QVImpresoItem* item = add(detail, 20, 5);
    const QPoint from = editor->model().itemRect(*item).center();
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(QEvent::MouseMove, from + QPoint(20, 0), Qt::LeftButton);
    // The first 20-pixel move while the button is held starts a drag, shown by the move cursor.
    EXPECT_EQ(editor->viewport()->cursor().shape(), Qt::SizeAllCursor);
    mouse(QEvent::MouseMove, from + QPoint(40, 8), Qt::LeftButton);
    // Red guides at the item's new edges: across the window and down the band.
    const QRect moved = editor->model().itemRect(*item);
    const QImage image = editor->viewport()->grab().toImage();
    // The guide at the item's top edge reaches x = 5 near the window's left side; the one at its
    // left edge reaches the detail band's bottom.
    EXPECT_EQ(image.pixelColor(5, moved.top()), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(moved.left(), editor->model().GetBandBounds(detail).second - 2), QColor(Qt::red));
    mouse(QEvent::MouseButtonRelease, from + QPoint(40, 8), Qt::NoButton);
    // Moving 40 pixels right and 8 down shifts the item from (20, 5) to (30, 7).
    EXPECT_EQ(QPointF(item->X, item->Y), QPointF(30, 7));
    EXPECT_TRUE(editor->model().oHandlers().lVisible());
    EXPECT_GT(changes, 0);
    // A move without buttons over a band's bottom edge shows the splitter.
    mouse(QEvent::MouseMove, QPoint(300, editor->model().GetBandBounds(header).second), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(editor->viewport()->cursor().shape(), Qt::SplitVCursor);
}

TEST_F(EditorTest, ADoubleClickOpensThePropertiesAndBandsAreSortedAfterwards)
{
    QVImpresoItem* item = add(detail, 20, 5);
    std::vector<TComponent*> edited;
    // The lambda records each edited object and reports acceptance. For the detail band it also
    // changes the kind to one that must sort before the header.
    propertiesEditor() = [&](TComponent& object, QWidget*) {
        edited.push_back(&object);
        if (&object == detail)
            detail->SetTipo(kEncabezadoDePagina);
        return true;
    };
    const QPoint p = editor->model().itemRect(*item).center();
    mouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton);
    // (300, 130) lies in the detail band's area outside the item, so the double click edits the
    // band.
    mouse(QEvent::MouseButtonDblClick, QPoint(300, 130), Qt::LeftButton);
    EXPECT_EQ(edited, (std::vector<TComponent*>{item, detail}));
    // After the band's kind changes, the bands are re-sorted and detail becomes the first band.
    EXPECT_EQ(page->Items().front().get(), detail);
    // Each accepted edit fires OnChanged once.
    EXPECT_EQ(changes, 2);
    editor->setFocus();
    editor->model().ReplaceSelection(item);
    // F2 opens the properties of the selected item and only reaches the editor while it has focus.
    QTest::keyClick(editor.get(), Qt::Key_F2);
    EXPECT_EQ(edited.back(), item);
}

TEST_F(EditorTest, TheGrabShowsTheGridTheMarginsHatchAndTheCurrentCaption)
{
    editor->SetZoom(100);
    // A press and release at y = 5 makes the header the current band.
    mouse(QEvent::MouseButtonPress, QPoint(300, 5), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, QPoint(300, 5), Qt::NoButton);
    EXPECT_EQ(editor->model().currentBand(), header);
    const QImage image = editor->viewport()->grab().toImage();
    const QColor grid(224, 224, 224);
    // Vertical lines at 39, 79, 119 pixels of zoom 100; y 40 lies between
    // the horizontal ones of the header's body (20, 60).
    EXPECT_EQ(image.pixelColor(79, 40), grid);
    EXPECT_EQ(image.pixelColor(119, 40), grid);
    EXPECT_NE(image.pixelColor(81, 40), grid);
    // Scans a small square for the hatch colour, so the check does not depend on the exact hatch
    // phase.
    auto hatched = [&](QRect area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) == QColor(208, 208, 208))
                    return true;
        return false;
    };
    // The squares at the left and right edges fall in the hatched margins; (200, 30) lies in the
    // printable area.
    EXPECT_TRUE(hatched(QRect(10, 30, 8, 8)));
    EXPECT_TRUE(hatched(QRect(830, 160, 8, 8)));
    EXPECT_FALSE(hatched(QRect(200, 30, 8, 8)));
    // At y = 10 the current header band is painted in the palette's Dark colour. At y = 130 the
    // detail band uses Button.
    EXPECT_EQ(image.pixel(300, 10), editor->palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(image.pixel(300, 130), editor->palette().color(QPalette::Button).rgb());
}

TEST_F(EditorTest, AClickOnARulerSelectsThePage)
{
    QVImpresoItem* item = add(detail, 20, 5);
    editor->model().ReplaceSelection(item);
    std::vector<TComponent*> reported;
    editor->OnSelectItem = [&](const std::vector<TComponent*>& s) { reported = s; };
    // A point just inside the frame at the top hits a ruler, a child widget distinct from the
    // viewport.
    QWidget* ruler = editor->childAt(QPoint(200, editor->frameWidth() + 5));
    ASSERT_NE(ruler, nullptr);
    ASSERT_NE(ruler, editor->viewport());
    // The press is sent to the ruler in the ruler's own coordinates, not through mouse().
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 5), QPointF(ruler->mapToGlobal(QPoint(100, 5))),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ruler, &press);
    // Clicking a ruler reports the page alone as selected and empties the model's selection.
    EXPECT_EQ(reported, std::vector<TComponent*>{page});
    EXPECT_TRUE(editor->model().aSelection().empty());
}

TEST(DesignCanvasInstall, TheDesignerMakesThisCanvas)
{
    QVImpreso form;
    form.AddPagina();
    installDesignCanvas();
    QWidget parent;
    // designCanvasMaker() is the factory that installDesignCanvas() registers; it builds the
    // canvas on the given parent.
    std::unique_ptr<DesignCanvas> canvas = designCanvasMaker()(form, &parent);
    ASSERT_NE(dynamic_cast<QVImpresoEditor*>(canvas.get()), nullptr);
    EXPECT_EQ(canvas->widget()->parent(), &parent);
    // The form points at its editor only while the canvas lives; destroying the canvas clears the
    // pointer.
    EXPECT_EQ(form.oImpresoEditor, canvas->widget());
    canvas->SetZoom(200);
    EXPECT_EQ(canvas->nZoom(), 200);
    canvas.reset();
    EXPECT_EQ(form.oImpresoEditor, nullptr);
    // Both hooks are process-wide, so they are cleared to keep later tests in the same run from
    // seeing them.
    designCanvasMaker() = nullptr;
    beeper() = nullptr;
}

// Not a check: with LODRIX_SCREENSHOT set (run under a virtual display), the
// canvas with one selected item and its handles is written to that PNG file
// for the README.
TEST(DesignCanvasScreenshot, Screenshot)
{
    const QString target = qEnvironmentVariable("LODRIX_SCREENSHOT");
    if (target.isEmpty())
        GTEST_SKIP();
    QVImpreso form;
    QVImpresoPagina* page = form.AddPagina();
    // Bands are taken by index from the page that AddPagina builds.
    QVImpresoBanda* header = page->Items()[1].get();
    QVImpresoBanda* detail = page->Items()[2].get();
    auto add = [](QVImpresoBanda* band, ItemKind kind, double x, double y, double w, double h) {
        QVImpresoItem* item = band->AddItem(makeItem(kind, band));
        item->X = x, item->Y = y, item->Ancho = w, item->Alto = h;
        return item;
    };
    QVImpresoItem* title = add(header, ItemKind::Texto, 0, 2, 120, 8);
    title->Texto = QStringLiteral("Distribuciones L'Olivar, S.L.");
    title->Fuente = QStringLiteral("Arial, 14, N");
    QVImpresoItem* box = add(header, ItemKind::Rectangulo, 120, 2, 70, 18);
    box->Color = 15132390;
    QVImpresoItem* number = add(header, ItemKind::Texto, 122, 4, 66, 6);
    number->Texto = QStringLiteral("Factura [Numero]");
    QVImpresoItem* date = add(header, ItemKind::Texto, 122, 11, 66, 6);
    date->Texto = QStringLiteral("Fecha: [Fecha]");
    add(header, ItemKind::Linea, 0, 20, 120, 2);
    QVImpresoItem* line = add(detail, ItemKind::Texto, 0, 2, 110, 5);
    line->Texto = QStringLiteral("[Concepto]");
    QVImpresoItem* amount = add(detail, ItemKind::Texto, 150, 2, 40, 5);
    amount->Texto = QStringLiteral("[Importe]");
    amount->Justificacion = 2;
    QVImpresoEditor editor(form);
    editor.resize(960, 560);
    editor.show();
    editor.model().ReplaceSelection(box);
    editor.model().selectObject(detail);
    // The wait lets pending layout and paint events run before the grab.
    QTest::qWait(200);
    EXPECT_TRUE(editor.grab().save(target));
}

}  // namespace
}  // namespace lodrix
