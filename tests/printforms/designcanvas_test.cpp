/*
 * Drives DesignCanvasModel as a mouse and keyboard would, checking the geometry, selection,
 * moving, resizing, stacking and painting that result on a one-page form. The CanvasTest fixture
 * builds a 25 mm header and a 40 mm detail band. It counts OnChanged calls and beeps through the
 * global beeper hook and offers helpers for clicks, drags and new items. HandleTest adds one item
 * for the resize-handle tests. Expected pixels assume four pixels per millimetre, which is zoom
 * 100 and also what tests that set no zoom rely on.
 */
#include "printforms/designcanvasmodel.h"

#include "printforms/impreso.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace lodrix {
namespace {

// Short names for the modifier sets that change snapping, limits and multiple selection in the
// tests below.
constexpr auto kNone = Qt::NoModifier;
constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kAlt = Qt::AltModifier;

// A page (210 mm wide, margins 10 left and right, 12 top and bottom) with
// a header band 25 mm high and a detail band 40 mm high.
struct CanvasTest : ::testing::Test {
    QVImpreso form;
    // Members initialise in declaration order, so form must come before page, and page before the
    // two bands built on it.
    QVImpresoPagina* page = form.appendPage();
    QVImpresoBanda* header = page->AddItem(std::make_unique<QVImpresoBanda>(page, QStringLiteral("Cabecera"), kCabecera, 25));
    QVImpresoBanda* detail = page->AddItem(std::make_unique<QVImpresoBanda>(page, QStringLiteral("Detalle"), kDetalle, 40));
    std::unique_ptr<DesignCanvasModel> canvas;
    int changes = 0;
    int beeps = 0;

    void SetUp() override
    {
        // The model is created in SetUp, after the page and bands above exist, and the hooks are
        // attached right after.
        canvas = std::make_unique<DesignCanvasModel>(form);
        canvas->OnChanged = [this] { ++changes; };
        // beeper() is global, so TearDown clears it; a later test would otherwise call into a
        // destroyed fixture.
        beeper() = [this] { ++beeps; };
    }
    void TearDown() override { beeper() = nullptr; }

    // With the defaults this makes a 10 by 4 mm rectangle, placed in millimetres from the band's
    // origin.
    QVImpresoItem* add(QVImpresoBanda* band, double x, double y, double w = 10, double h = 4,
                       ItemKind kind = ItemKind::Rectangulo)
    {
        QVImpresoItem* item = band->AddItem(makeItem(kind, band));
        item->X = x, item->Y = y, item->Ancho = w, item->Alto = h;
        return item;
    }
    QPoint centre(const QVImpresoItem* item) const { return canvas->itemRect(*item).center(); }
    void click(QPoint p, Qt::KeyboardModifiers keys = kNone)
    {
        canvas->leftButtonDown(p, keys);
        canvas->leftButtonUp(p, keys);
    }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = kNone)
    {
        canvas->leftButtonDown(from, keys);
        // The halfway mouseMove means every drag sends at least one move before the final point,
        // as a real drag would.
        canvas->mouseMove(from + (to - from) / 2, keys);
        canvas->mouseMove(to, keys);
        canvas->leftButtonUp(to, keys);
    }
    // The band's painting order by the items' Cargo: "a", "b", "c" added.
    void addNamed(QVImpresoBanda* band)
    {
        for (const char* name : {"a", "b", "c"})
            add(band, 0, 0)->Cargo = QString::fromLatin1(name);
    }
    // Concatenates the Cargo texts in list order, so a restack shows up as a permutation of abc.
    static QString order(const QVImpresoBanda* band)
    {
        QString out;
        for (const auto& i : band->Items())
            out += i->Cargo.toText();
        return out;
    }
    std::vector<QVImpresoItem*> items(const QVImpresoBanda* band) const
    {
        std::vector<QVImpresoItem*> out;
        for (const auto& i : band->Items())
            out.push_back(i.get());
        return out;
    }
};

TEST_F(CanvasTest, MillimetresBecomePixelsAtTheZoomAndBandsStackUnderCaptions)
{
    QVImpresoItem* item = add(header, 0, 0, 10);
    // Width is millimetres times four times zoom over 100, so 10 mm is 80, 40 and 20 pixels.
    for (const auto& [zoom, width] : {std::pair{200, 80}, {100, 40}, {50, 20}}) {
        canvas->SetZoom(zoom);
        EXPECT_EQ(canvas->itemRect(*item).width(), width) << zoom;
    }
    canvas->SetZoom(100);
    // Each band body follows a 20-pixel caption. The header runs from 20 to 120 (25 mm), the
    // detail caption from 120 to 140, and the detail body from 140 to 300 (40 mm).
    EXPECT_EQ(canvas->GetBandBounds(header), std::pair(20, 120));
    EXPECT_EQ(canvas->GetBandBounds(detail), std::pair(140, 300));
    EXPECT_EQ(canvas->GetBandBounds(nullptr), std::pair(0, 0));
    // The item sits right of the left margin, below its band's caption.
    EXPECT_EQ(canvas->itemRect(*item).topLeft(), QPoint(40, 20));
    // Page height (297 mm) rules over the bands' 65 mm, plus 50.
    EXPECT_EQ(canvas->virtualSize(), QSize(840, 1188 + 50));
    canvas->SetFondo(true);
    // In background mode the band spans the page between the 12 mm margins: 48 plus the caption,
    // down to 285 times 4 plus the caption.
    EXPECT_EQ(canvas->GetBandBounds(&page->Fondo()), std::pair(48 + 20, (297 - 12) * 4 + 20));
    // Zoom and background mode report no change, while the page size and the margins report one
    // change each.
    EXPECT_EQ(changes, 0);
    canvas->SetPageSize(297, 210);
    canvas->SetMargins(20);
    // Turned landscape, the page is 297 mm wide, and the new 20 mm margin moves the item to 80
    // pixels.
    EXPECT_EQ(canvas->virtualSize(), QSize(1188, 840 + 50));
    EXPECT_EQ(canvas->itemRect(*item).left(), 80);
    EXPECT_EQ(changes, 2);
}

TEST_F(CanvasTest, HitTestTakesTheTopmostItemThenTheBandThenThePage)
{
    QVImpresoItem* filled = add(detail, 10, 10, 40, 20);
    filled->Color = 15132390;
    QVImpresoItem* text = add(detail, 15, 15, 20, 5, ItemKind::Texto);
    // The text item was added later and lies inside the rectangle, so at its centre it is the
    // topmost hit.
    EXPECT_EQ(canvas->HitTest(centre(text)), text);
    EXPECT_EQ(canvas->HitTest(canvas->itemRect(*filled).topLeft() + QPoint(1, 1)), filled);
    EXPECT_EQ(canvas->HitTest(QPoint(300, 130)), detail);   // its caption
    EXPECT_EQ(canvas->HitTest(QPoint(300, 200)), detail);   // its empty body
    // The page is 840 pixels wide and the detail body ends at 300, so both points fall outside
    // every band.
    EXPECT_EQ(canvas->HitTest(QPoint(900, 200)), page);     // right of the page
    EXPECT_EQ(canvas->HitTest(QPoint(300, 400)), page);     // below the last band
    EXPECT_EQ(canvas->GetBandFromPoint(QPoint(300, 130)), detail);
}

TEST_F(CanvasTest, ArrowsMoveTheSelectionOneMillimetreOrAQuarterWithShift)
{
    QVImpresoItem* item = add(detail, 20, 10);
    struct Case {
        int zoom;
        Qt::KeyboardModifiers keys;
        double step;
    };
    // The step is in millimetres whatever the zoom: 1 mm plain and 0.25 mm with Shift, even at
    // zoom 75.
    for (const Case c : {Case{100, kNone, 1}, Case{100, kShift, 0.25}, Case{50, kNone, 1}, Case{200, kShift, 0.25},
                         Case{75, kShift, 0.25}}) {
        item->X = 20, item->Y = 10;
        canvas->SetZoom(c.zoom);
        canvas->ReplaceSelection(item);
        canvas->keyDown(Qt::Key_Right, c.keys);
        canvas->keyDown(Qt::Key_Down, c.keys);
        EXPECT_DOUBLE_EQ(item->X, 20 + c.step) << c.zoom;
        EXPECT_DOUBLE_EQ(item->Y, 10 + c.step) << c.zoom;
        canvas->keyDown(Qt::Key_Left, c.keys);
        EXPECT_DOUBLE_EQ(item->X, 20) << c.zoom;
    }
    // The handles stay visible after the keyboard moves.
    EXPECT_TRUE(canvas->oHandlers().lVisible());
    EXPECT_GT(changes, 0);
    // Ctrl with an arrow is not handled, and keyDown returns false.
    EXPECT_FALSE(canvas->keyDown(Qt::Key_Right, kCtrl));
}

TEST_F(CanvasTest, DraggingLeftStopsAtTheBandThenAtTheMarginWithAltAndNowhereWithCtrl)
{
    QVImpresoItem* item = add(detail, 20, 10);
    // A drag of 400 pixels is 100 mm. Without modifiers the item stops at the band's left edge, X
    // 0. With Alt it stops at the paper edge, 10 mm margin to the left. With Ctrl it goes the
    // whole way, from 20 to minus 80.
    for (const auto& [keys, x] : {std::pair{Qt::KeyboardModifiers(kNone), 0.0}, {kAlt, -10.0}, {kCtrl, -80.0}}) {
        item->X = 20, item->Y = 10;
        const QPoint from = centre(item);
        drag(from, from - QPoint(400, 0), keys);
        EXPECT_DOUBLE_EQ(item->X, x);
        EXPECT_DOUBLE_EQ(item->Y, 10);
    }
    // Right and down stop at the printable width and the band's bottom.
    item->X = 20, item->Y = 10;
    drag(centre(item), centre(item) + QPoint(2000, 2000));
    // The printable width is 210 minus two 10 mm margins, 190, so the 10 mm wide item stops at X
    // 180. The 4 mm high item stops at Y 36 in the 40 mm band.
    EXPECT_DOUBLE_EQ(item->X, 190 - 10);
    EXPECT_DOUBLE_EQ(item->Y, 40 - 4);
    EXPECT_TRUE(canvas->oHandlers().lVisible());
}

TEST_F(CanvasTest, MovesSnapToTheGridOrToQuarterMillimetresWithShift)
{
    QVImpresoItem* item = add(detail, 20, 10);
    const QPoint start = centre(item);
    canvas->leftButtonDown(start, kNone);
    canvas->mouseMove(start + QPoint(5, 7), kNone);  // 1.25 and 1.75 mm
    // During a move the handles are hidden and lMoving is set.
    EXPECT_FALSE(canvas->oHandlers().lVisible());
    EXPECT_TRUE(canvas->lMoving());
    // On the 1 mm grid, 21.25 rounds to 21 and 11.75 rounds to 12.
    EXPECT_DOUBLE_EQ(item->X, 21);
    EXPECT_DOUBLE_EQ(item->Y, 12);
    canvas->mouseMove(start + QPoint(6, 8), kShift);
    canvas->leftButtonUp(start + QPoint(6, 8), kShift);
    // With Shift the move is 6 and 8 pixels, which is 1.5 and 2 mm, snapped to quarters: 21.5 and
    // 12.
    EXPECT_DOUBLE_EQ(item->X, 21.5);
    EXPECT_DOUBLE_EQ(item->Y, 12);
}

TEST_F(CanvasTest, DuplicatesGoFourMillimetresDownOrTenRight)
{
    QVImpresoItem* item = add(detail, 20, 10, 10, 4, ItemKind::Texto);
    // Markup characters and a newline check that the duplicate's text is copied as is.
    item->Texto = QStringLiteral("Total <a & b>\n");
    canvas->ReplaceSelection(item);
    canvas->keyDown(Qt::Key_D, kCtrl);
    canvas->keyDown(Qt::Key_D, kCtrl);
    // Each Ctrl+D copies the current selection and selects the copy. The two plain copies step 4
    // mm down each, and the Ctrl+Shift copy goes 10 mm right of the second one.
    canvas->keyDown(Qt::Key_D, kCtrl | kShift);
    const std::vector<QVImpresoItem*> all = items(detail);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(QPointF(all[1]->X, all[1]->Y), QPointF(20, 14));
    EXPECT_EQ(QPointF(all[2]->X, all[2]->Y), QPointF(20, 18));
    EXPECT_EQ(QPointF(all[3]->X, all[3]->Y), QPointF(30, 18));
    EXPECT_EQ(all[3]->Texto, item->Texto);
    EXPECT_EQ(canvas->aSelection(), std::vector<QVImpresoItem*>{all[3]});
    // Each duplicate counts as one change.
    EXPECT_EQ(changes, 3);
}

TEST_F(CanvasTest, PasteAtAPointKeepsTheCopiedItemsApart)
{
    QVImpresoItem* a = add(header, 20, 5);
    QVImpresoItem* b = add(header, 30, 8);
    canvas->ReplaceSelection(a);
    canvas->AddSelection(b);
    // Ctrl+C copies both selected items for the paste below.
    canvas->keyDown(Qt::Key_C, kCtrl);
    // 60 mm right of the page's left edge, 10 mm into the detail band.
    canvas->Paste(detail, 240, 140 + 40, true);
    const std::vector<QVImpresoItem*> pasted = items(detail);
    ASSERT_EQ(pasted.size(), 2u);
    // The 10 mm margin turns 60 mm from the paper edge into X 50. The second item keeps its 10 mm
    // and 3 mm offset from the first.
    EXPECT_EQ(QPointF(pasted[0]->X, pasted[0]->Y), QPointF(50, 10));
    EXPECT_EQ(QPointF(pasted[1]->X, pasted[1]->Y), QPointF(60, 13));
    EXPECT_EQ(pasted[0]->oParent, detail);
    EXPECT_EQ(canvas->aSelection(), pasted);
}

TEST_F(CanvasTest, ShiftClickOnAnotherBandBeepsAndKeepsTheSelection)
{
    QVImpresoItem* a = add(header, 20, 5);
    QVImpresoItem* b = add(header, 40, 5);
    QVImpresoItem* other = add(detail, 20, 5);
    click(centre(a));
    click(centre(b), kShift);
    EXPECT_EQ(canvas->aSelection(), (std::vector{a, b}));
    // With two items selected, the handles are hidden.
    EXPECT_FALSE(canvas->oHandlers().lVisible());
    // Shift only adds items from the same band, so an item in the detail band beeps and leaves the
    // selection unchanged.
    click(centre(other), kShift);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(canvas->aSelection(), (std::vector{a, b}));
    // Shift on a selected item takes it out; one left shows the handles.
    click(centre(b), kShift);
    EXPECT_EQ(canvas->aSelection(), std::vector{a});
    EXPECT_TRUE(canvas->oHandlers().lVisible());
}

TEST_F(CanvasTest, ZOrderMovesTheSelectionThroughTheBandsList)
{
    struct Case {
        int selected;
        // A pointer to a member function lets one loop call each restacking method.
        void (DesignCanvasModel::*call)();
        QString order;
    };
    // The last item in the list is the top. From abc, SendUp on a gives bac and SendTop gives bca.
    // SendBottom on c gives cab and SendDown gives acb. SendUp on c, already at the top, leaves
    // abc.
    for (const Case& c : {Case{0, &DesignCanvasModel::SendUp, "bac"}, Case{0, &DesignCanvasModel::SendTop, "bca"},
                          Case{2, &DesignCanvasModel::SendBottom, "cab"}, Case{2, &DesignCanvasModel::SendDown, "acb"},
                          Case{2, &DesignCanvasModel::SendUp, "abc"}}) {
        // A fresh local band for each case, not added to the page, so every case starts from abc.
        QVImpresoBanda band(page, QStringLiteral("Z"), kDetalle, 30);
        addNamed(&band);
        canvas->ReplaceSelection(band.Items()[size_t(c.selected)].get());
        (canvas.get()->*c.call)();
        EXPECT_EQ(order(&band), c.order);
        // Emptying the selection here means the model keeps no pointer into the band after it goes
        // out of scope.
        canvas->EmptySelection();
    }
}

TEST_F(CanvasTest, TheKeysRestackTheSelection)
{
    addNamed(detail);
    canvas->ReplaceSelection(detail->Items()[0].get());
    // Ctrl+Shift+PageUp moves a to the top, giving bca. Ctrl+PageDown then moves it one place
    // down, giving bac.
    canvas->keyDown(Qt::Key_PageUp, kCtrl | kShift);
    EXPECT_EQ(order(detail), QStringLiteral("bca"));
    canvas->keyDown(Qt::Key_PageDown, kCtrl);
    EXPECT_EQ(order(detail), QStringLiteral("bac"));
    EXPECT_EQ(changes, 2);
}

TEST_F(CanvasTest, ARightClickSelectsWhatItsMenuIsAbout)
{
    QVImpresoItem* a = add(detail, 20, 5);
    QVImpresoItem* b = add(detail, 40, 5);
    canvas->ReplaceSelection(a);
    canvas->AddSelection(b);
    // Right-clicking an item that is already selected keeps the whole selection.
    EXPECT_EQ(canvas->rightButtonDown(centre(b)), b);
    EXPECT_EQ(canvas->aSelection(), (std::vector{a, b}));
    QVImpresoItem* c = add(header, 20, 5);
    // An unselected item replaces the selection with itself.
    EXPECT_EQ(canvas->rightButtonDown(centre(c)), c);
    EXPECT_EQ(canvas->aSelection(), std::vector{c});
    // Empty space in the detail body (rows 140 to 300) clears the selection and makes that band
    // current.
    EXPECT_EQ(canvas->rightButtonDown(QPoint(300, 250)), detail);
    EXPECT_TRUE(canvas->aSelection().empty());
    EXPECT_EQ(canvas->currentBand(), detail);
}

TEST_F(CanvasTest, ABandsBottomDraggedAboveItsLowestItemStopsThere)
{
    add(header, 10, 12, 10, 6);  // bottom at 18 mm
    const int bottom = canvas->GetBandBounds(header).second;
    // A press just above the band's bottom edge grabs the edge, as the split cursor shows.
    canvas->leftButtonDown(QPoint(300, bottom - 1), kNone);
    EXPECT_EQ(canvas->cursorShape(), Qt::SplitVCursor);
    canvas->mouseMove(QPoint(300, bottom + 40), kNone);
    // 40 pixels is 10 mm, so the height goes from 25 to 35.
    EXPECT_DOUBLE_EQ(header->Altura, 35);
    canvas->mouseMove(QPoint(300, 30), kNone);
    canvas->leftButtonUp(QPoint(300, 30), kNone);
    // Dragged up to row 30, the bottom stops at the item's bottom edge at 18 mm.
    EXPECT_DOUBLE_EQ(header->Altura, 18);
    // 18 mm is 72 pixels, so the detail body starts after the header caption, the header body and
    // its own caption.
    EXPECT_EQ(canvas->GetBandBounds(detail).first, 20 + 72 + 20);
    EXPECT_EQ(canvas->currentBand(), header);
    EXPECT_GT(changes, 0);
}

TEST_F(CanvasTest, ASelectionRectangleOverTwoBandsSelectsOneBandsItems)
{
    QVImpresoItem* a = add(header, 20, 15);
    QVImpresoItem* b = add(header, 40, 15);
    QVImpresoItem* c = add(detail, 20, 5);
    std::vector<std::vector<TComponent*>> reports;
    canvas->OnSelectItem = [&](const std::vector<TComponent*>& s) { reports.push_back(s); };
    // From empty space in the header down over the detail band.
    const QPoint from(canvas->itemRect(*a).left() - 8, canvas->itemRect(*a).top() - 8);
    canvas->leftButtonDown(from, kNone);
    EXPECT_TRUE(canvas->selectingRect());
    canvas->mouseMove(canvas->itemRect(*b).bottomRight() + QPoint(4, 4), kNone);
    // The selection follows the rectangle while it is being dragged.
    EXPECT_EQ(canvas->aSelection(), (std::vector{a, b}));
    canvas->mouseMove(canvas->itemRect(*c).bottomRight() + QPoint(60, 4), kNone);
    canvas->leftButtonUp(canvas->itemRect(*c).bottomRight() + QPoint(60, 4), kNone);
    // Once the rectangle reaches the detail band, only the items of the band where it started stay
    // selected.
    EXPECT_EQ(canvas->aSelection(), (std::vector{a, b}));
    EXPECT_FALSE(c->lSelected);
    EXPECT_FALSE(canvas->selectingRect());
    ASSERT_FALSE(reports.empty());
    // OnSelectItem is called with the final selection.
    EXPECT_EQ(reports.back(), (std::vector<TComponent*>{a, b}));
    // Started over the detail band alone, it takes that band's item.
    canvas->EmptySelection();
    drag(canvas->itemRect(*c).topLeft() - QPoint(4, 4), canvas->itemRect(*c).bottomRight() + QPoint(4, 4));
    EXPECT_EQ(canvas->aSelection(), std::vector{c});
}

TEST_F(CanvasTest, InBackgroundModeEmptySpaceSelectsThePageAndNeverDragsABand)
{
    std::vector<TComponent*> reported;
    canvas->OnSelectItem = [&](const std::vector<TComponent*>& s) { reported = s; };
    canvas->SetFondo(true);
    const double altura = page->Fondo().Altura;
    // This row is just above the background band's bottom, where an ordinary band's edge would be
    // grabbed.
    const QPoint p(300, canvas->GetBandBounds(&page->Fondo()).second - 1);
    canvas->leftButtonDown(p, kNone);
    canvas->mouseMove(p + QPoint(0, -200), kNone);
    canvas->leftButtonUp(p + QPoint(0, -200), kNone);
    // Empty space in this mode reports the page itself as selected.
    EXPECT_EQ(reported, std::vector<TComponent*>{page});
    EXPECT_DOUBLE_EQ(page->Fondo().Altura, altura);
    // The background band cannot be deleted, and nothing here counts as a change.
    EXPECT_FALSE(canvas->deleteBand(&page->Fondo()));
    EXPECT_EQ(changes, 0);
}

TEST_F(CanvasTest, AClickPlacesTheNewItemInsideTheBandsBodySnapped)
{
    int asked = 0;
    // The handler creates the item, and the model places it in the band and selects it.
    canvas->OnAddItem = [&](QVImpresoBanda& band, double, double) {
        ++asked;
        return makeItem(ItemKind::Rectangulo, &band);
    };
    struct Case {
        QPoint point;
        QPointF place;
    };
    // Caption (above the body), the body, the 4 pixels below it.
    for (const Case& c : {Case{QPoint(101, 130), QPointF(15, 0)}, Case{QPoint(481, 150), QPointF(110, 3)},
                          Case{QPoint(101, 302), QPointF(15, 36)}, Case{QPoint(830, 150), QPointF(165, 3)}}) {
        click(c.point);
        const QVImpresoItem* placed = detail->Items().back().get();
        EXPECT_EQ(QPointF(placed->X, placed->Y), c.place) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(canvas->aSelection(), std::vector{const_cast<QVImpresoItem*>(placed)});
    }
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(detail->Items().size(), 4u);
}

TEST_F(CanvasTest, DeleteAsksTheHandlerAndRemovesTheSelectedItems)
{
    QVImpresoItem* a = add(header, 20, 5);
    add(header, 40, 5);
    bool allow = false;
    // Returning false from this handler vetoes the deletion.
    canvas->OnDeleteItem = [&](const std::vector<QVImpresoItem*>& doomed) {
        EXPECT_EQ(doomed, std::vector{a});
        return allow;
    };
    canvas->ReplaceSelection(a);
    canvas->keyDown(Qt::Key_Delete, kNone);
    EXPECT_EQ(header->Items().size(), 2u);
    // A vetoed deletion leaves the items in place and reports no change.
    EXPECT_EQ(changes, 0);
    allow = true;
    canvas->keyDown(Qt::Key_Delete, kNone);
    EXPECT_EQ(header->Items().size(), 1u);
    EXPECT_TRUE(canvas->aSelection().empty());
    EXPECT_FALSE(canvas->oHandlers().lVisible());
    EXPECT_EQ(changes, 1);
}

TEST_F(CanvasTest, AlignAndSizeFollowTheFirstSelectedItem)
{
    QVImpresoItem* a = add(detail, 20, 5, 30, 6);
    QVImpresoItem* b = add(detail, 42.5, 15, 10, 4);
    canvas->ReplaceSelection(a);
    canvas->AddSelection(b);
    // Ctrl+L aligns the left edges to the first selected item and leaves Y alone.
    canvas->keyDown(Qt::Key_L, kCtrl);
    EXPECT_DOUBLE_EQ(b->X, 20);
    EXPECT_DOUBLE_EQ(b->Y, 15);
    // SameSize copies the first selected item's width and height.
    canvas->SameSize();
    EXPECT_EQ(QSizeF(b->Ancho, b->Alto), QSizeF(30, 6));
}

TEST_F(CanvasTest, HandlesSitOnTheCornersAndTheMiddlesOfTheEdges)
{
    QVImpresoHandlers& h = canvas->oHandlers();
    // Handles are 5 pixels square. Corner handles sit inside the bounds, so the bottom-right one
    // starts at 140 minus 5 and 70 minus 5. Edge handles sit near the middle, at 118 across and 58
    // down.
    h.SetBounds(100, 50, 40, 20);
    EXPECT_EQ(h.handleRect(QVImpresoHandlers::TopLeft), QRect(100, 50, 5, 5));
    EXPECT_EQ(h.handleRect(QVImpresoHandlers::BottomRight).topLeft(), QPoint(135, 65));
    EXPECT_EQ(h.handleRect(QVImpresoHandlers::Top).topLeft(), QPoint(118, 50));
    EXPECT_EQ(h.handleRect(QVImpresoHandlers::Left).topLeft(), QPoint(100, 58));
    EXPECT_EQ(h.handleRect(QVImpresoHandlers::Bottom).topLeft(), QPoint(118, 65));
    EXPECT_EQ(QVImpresoHandlers::cursor(QVImpresoHandlers::TopRight), Qt::SizeBDiagCursor);
    EXPECT_EQ(QVImpresoHandlers::cursor(QVImpresoHandlers::Right), Qt::SizeHorCursor);

    QVImpresoItem* a = add(detail, 20, 5);
    QVImpresoItem* b = add(detail, 40, 5);
    click(centre(a));
    EXPECT_TRUE(h.lVisible());
    EXPECT_EQ(h.bounds(), canvas->itemRect(*a));
    click(centre(b), kShift);
    // Two selected items hide the handles, and a second Shift-click on b removes it so the handles
    // return.
    EXPECT_FALSE(h.lVisible());
    click(centre(b), kShift);
    EXPECT_TRUE(h.lVisible());
}

// Adds a 20 by 8 mm item at (20, 10) in the detail band for the resize tests.
struct HandleTest : CanvasTest {
    QVImpresoItem* item = nullptr;
    void SetUp() override
    {
        CanvasTest::SetUp();
        item = add(detail, 20, 10, 20, 8);
    }
    // Drags the handle by (dx, dy) pixels.
    void dragHandle(int handle, QPoint by, Qt::KeyboardModifiers keys = kNone)
    {
        canvas->ReplaceSelection(item);
        const QPoint from = canvas->oHandlers().handleRect(handle).center();
        drag(from, from + by, keys);
    }
};

TEST_F(HandleTest, AHandleNeverLeavesLessThanOneAndAHalfMillimetres)
{
    dragHandle(QVImpresoHandlers::Right, QPoint(-400, 0));
    // Pulling the right edge past the left edge stops at the 1.5 mm minimum, with X unchanged.
    EXPECT_DOUBLE_EQ(item->Ancho, 1.5);
    EXPECT_DOUBLE_EQ(item->X, 20);
    item->Ancho = 20;
    dragHandle(QVImpresoHandlers::TopLeft, QPoint(400, 400));
    EXPECT_DOUBLE_EQ(item->Ancho, 1.5);
    EXPECT_DOUBLE_EQ(item->Alto, 1.5);
    // The top-left handle keeps the opposite corner fixed: 20 plus 20 minus 1.5 is 38.5, and 10
    // plus 8 minus 1.5 is 16.5.
    EXPECT_DOUBLE_EQ(item->X, 38.5);
    EXPECT_DOUBLE_EQ(item->Y, 16.5);
    // With Ctrl too: Ctrl lifts the band's and page's limits only.
    item->Ancho = 20;
    dragHandle(QVImpresoHandlers::Right, QPoint(-400, 0), kCtrl);
    EXPECT_DOUBLE_EQ(item->Ancho, 1.5);
}

TEST_F(HandleTest, EdgesMoveInGridStepsOfFourPixels)
{
    // Four pixels are 1 mm at zoom 100 and 0.5 mm at zoom 200. A move of 9 pixels after the first
    // 4 adds only one more step.
    for (const auto& [zoom, step] : {std::pair{100, 1.0}, {200, 0.5}}) {
        canvas->SetZoom(zoom);
        for (const int handle : {QVImpresoHandlers::Right, QVImpresoHandlers::Left}) {
            item->X = 20, item->Ancho = 20;
            canvas->ReplaceSelection(item);
            const QPoint from = canvas->oHandlers().handleRect(handle).center();
            canvas->leftButtonDown(from, kNone);
            canvas->mouseMove(from + QPoint(4, 0), kNone);
            // The result of the first move is the base, so only the second move's step is
            // measured.
            const QPointF first(item->X, item->Ancho);
            canvas->mouseMove(from + QPoint(9, 0), kNone);  // one step and a pixel
            canvas->leftButtonUp(from + QPoint(9, 0), kNone);
            if (handle == QVImpresoHandlers::Right)
                EXPECT_DOUBLE_EQ(item->Ancho - first.y(), step) << zoom;
            else
                EXPECT_DOUBLE_EQ(item->X - first.x(), step) << zoom;
        }
    }
    EXPECT_GT(changes, 0);
}

TEST_F(HandleTest, EdgesStayInTheBandAndThePrintableWidthUnlessCtrlIsHeld)
{
    dragHandle(QVImpresoHandlers::Right, QPoint(2000, 0));
    // The right edge stops at the 190 mm printable width.
    EXPECT_DOUBLE_EQ(item->X + item->Ancho, 190);
    dragHandle(QVImpresoHandlers::Bottom, QPoint(0, 2000));
    // The bottom edge stops at the 40 mm band height.
    EXPECT_DOUBLE_EQ(item->Y + item->Alto, 40);
    dragHandle(QVImpresoHandlers::TopLeft, QPoint(-2000, -2000));
    // The top-left corner stops at the band's origin.
    EXPECT_EQ(QPointF(item->X, item->Y), QPointF(0, 0));
    dragHandle(QVImpresoHandlers::Right, QPoint(2000, 0), kCtrl);
    // With Ctrl held, the right edge passes the printable width.
    EXPECT_GT(item->X + item->Ancho, 190);
}

TEST(CanvasPaint, ABandWithoutHeightPaintsNoBackground)
{
    // A new page's first band has no height; the background (a black
    // rectangle 10 to 15 mm from the top) must show once, in the next band.
    QVImpreso form;
    QVImpresoPagina* page = form.appendPage();
    page->AddItem(std::make_unique<QVImpresoBanda>(page, QStringLiteral("Encabezado de página"), kCabecera, 0));
    QVImpresoBanda* detail =
        page->AddItem(std::make_unique<QVImpresoBanda>(page, QStringLiteral("Detalle"), kDetalle, 40));
    QVImpresoItem* mark = page->Fondo().AddItem(makeItem(ItemKind::Rectangulo, &page->Fondo()));
    mark->X = 50, mark->Y = 10, mark->Ancho = 20, mark->Alto = 5, mark->Color = 0;
    DesignCanvasModel canvas(form);
    canvas.SetZoom(100);
    // The zero-height first band leaves only its caption, so the detail body starts after two
    // captions.
    ASSERT_EQ(canvas.GetBandBounds(detail).first, 2 * DesignCanvasModel::kCaption);

    QImage image(canvas.virtualSize(), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        canvas.paint(painter, image.rect(), image.width(), CanvasColors{});
    }
    // Canvas rows: the detail band's body starts at 40, so the rectangle's
    // rows 40 to 60 of the page land at 80 to 100; nothing at 60 to 80.
    EXPECT_LT(qGray(image.pixel(280, 90)), 200) << "the background shows in the detail band";
    EXPECT_EQ(image.pixel(280, 70), QColor(Qt::white).rgb()) << "and only there";
}

}  // namespace
}  // namespace lodrix
