/*
 * Model of the form designer's canvas. It lays out the current page as a vertical stack of bands,
 * each a caption bar above a body, converting millimetres to pixels at the zoom. It turns mouse
 * and key events into selection, item placement, dragging and band resizing, and paints the page,
 * rulers and overlays. bands() yields the page's band list, or only the background in background
 * mode. The selection holds items of one band, mirrored in their lSelected flags, and handlers_
 * shows resize handles on the first. Edits call changed() and report() to tell the host.
 */
#include "printforms/designcanvasmodel.h"

#include "printforms/formreader.h"
#include "printforms/formwriter.h"
#include "printforms/impreso.h"
#include "printforms/itempaint.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace lodrix {

namespace {

const QColor kHatch(208, 208, 208);
const QColor kGrid(224, 224, 224);
const QColor kMark(128, 128, 128);

// A filled rectangle with a 3D edge: raised with the light colour above and
// left, sunken with the dark one there.
void fillEdged(QPainter& painter, const QRect& r, const QColor& fill, const QColor& topLeft, const QColor& bottomRight)
{
    painter.fillRect(r, fill);
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

bool held(Qt::KeyboardModifiers keys, Qt::KeyboardModifier key) { return keys.testFlag(key); }

// The item's place is not part of its picture: moving it keeps its image.
std::vector<Value> pictureSignature(const QVImpresoItem& item)
{
    std::vector<Value> out;
    // Every readable property except X and Y; a change to any other, such as text or colour, makes
    // paintItemCached draw the item again.
    for (const PropertyDef& def : item.properties().all())
        if (def.get && def.name != u"X" && def.name != u"Y")
            out.push_back(def.get(item));
    return out;
}

}  // namespace

// A single function object shared by all canvases; it may be empty, so callers test it before
// calling.
Beeper& beeper()
{
    static Beeper beep;
    return beep;
}

DesignCanvasModel::DesignCanvasModel(QVImpreso& form) : oImpreso(form), handlers_(*this)
{
    // A form without pages gets one, so page_ points at a page from here on.
    if (form.Paginas().empty())
        form.AddPagina();
    showPage(form.Paginas().front().get());
}

DesignCanvasModel::~DesignCanvasModel() = default;

void DesignCanvasModel::changed() const
{
    // A no-op when the host set no handler.
    if (OnChanged)
        OnChanged();
}

void DesignCanvasModel::report() const
{
    if (!OnSelectItem)
        return;
    // With no item selected, the host is told of selected_, or of the page when that is null.
    std::vector<TComponent*> objects(selection_.begin(), selection_.end());
    if (objects.empty())
        objects.push_back(selected_ ? selected_ : page_);
    OnSelectItem(objects);
}

// zoom_ is a percentage: at 100 one millimetre is 4 pixels, so 10 mm gives 40 px, rounded to the
// nearest pixel; mm is the inverse, unrounded.
int DesignCanvasModel::px(double mm) const { return int(std::lround(mm * zoom_ / 25.0)); }

double DesignCanvasModel::mm(double pixels) const { return pixels * 25.0 / zoom_; }

// ---- pages, zoom, layout ----

void DesignCanvasModel::showPage(QVImpresoPagina* page)
{
    page_ = page;
    // The flags live on the items, so they are cleared before the list; paintMarks and the
    // selection tests would otherwise still see the items as selected.
    for (QVImpresoItem* item : selection_)
        item->lSelected = false;
    selection_.clear();
    handlers_.clearControl();
    current_ = nullptr;
    selected_ = page;
    Rebuild();
}

void DesignCanvasModel::Rebuild()
{
    // In background mode the canvas is the page's height. Otherwise it is the taller of the page
    // and the stacked bands, each with its caption, plus 50 spare pixels below.
    int height = px(page_->Alto);
    if (!fondo_) {
        int stacked = 0;
        for (const QVImpresoBanda* band : bands())
            stacked += bodyHeight(band) + kCaption;
        height = std::max(height, stacked);
    }
    virtual_ = QSize(px(page_->Ancho), height + 50);
    handlers_.Refresh();
}

void DesignCanvasModel::SetZoom(int percent)
{
    // Limited to 10–800 %; the background picture was drawn at the old zoom, so it is dropped.
    zoom_ = std::clamp(percent, 10, 800);
    fondoImage_ = QImage();
    Rebuild();
}

void DesignCanvasModel::SetFondo(bool on)
{
    // The selected items belong to the set of bands being left, so the selection and the current
    // band are cleared first.
    EmptySelection();
    fondo_ = on;
    current_ = nullptr;
    if (on)
        fondoImage_ = QImage();
    Rebuild();
}

void DesignCanvasModel::SetPageSize(std::optional<double> width, std::optional<double> height)
{
    // A missing value leaves that side as it is. The background picture is dropped and a change
    // reported only when something was given.
    if (width)
        page_->Ancho = *width;
    if (height)
        page_->Alto = *height;
    if (width || height) {
        fondoImage_ = QImage();
        changed();
    }
    Rebuild();
}

void DesignCanvasModel::SetMargins(std::optional<double> left, std::optional<double> top,
                                   std::optional<double> right, std::optional<double> bottom)
{
    // Pairs each optional value with the page field it sets.
    for (auto [value, field] : {std::pair{left, &page_->MargenIzq}, std::pair{top, &page_->MargenSup},
                                std::pair{right, &page_->MargenDer}, std::pair{bottom, &page_->MargenInf}})
        if (value)
            *field = *value;
    if (left || top || right || bottom) {
        fondoImage_ = QImage();
        changed();
    }
    Rebuild();
}

QVImpresoBanda* DesignCanvasModel::AddItem(double kind, const QString& name, double height)
{
    std::unique_ptr<QVImpresoBanda> band;
    // A group kind is built as QVImpresoGrupo so that it gets the group element name and table.
    if (int(kind) == kGrupo)
        band = std::make_unique<QVImpresoGrupo>(page_);
    else
        band = std::make_unique<QVImpresoBanda>(page_);
    // The band is not listed yet, so these setters do not re-sort.
    band->SetNombre(name);
    band->SetTipo(kind);
    band->Altura = height;
    QVImpresoBanda* added = page_->AddItem(std::move(band));
    Rebuild();
    changed();
    return added;
}

bool DesignCanvasModel::deleteBand(QVImpresoBanda* band)
{
    // The background cannot be deleted.
    if (!band || band == &page_->Fondo())
        return false;
    // Selected items and the handles' control in the band are let go before removeBand destroys
    // it, so nothing keeps pointing at its items.
    std::erase_if(selection_, [band](const QVImpresoItem* i) { return i->oParent == band; });
    if (handlers_.oControl && handlers_.oControl->oParent == band)
        handlers_.clearControl();
    if (!page_->removeBand(band))
        return false;
    if (current_ == band)
        current_ = nullptr;
    if (selected_ == band)
        selected_ = page_;
    Rebuild();
    changed();
    report();
    return true;
}

QVImpresoPagina* DesignCanvasModel::AddPagina()
{
    QVImpresoPagina* page = oImpreso.AddPagina();
    showPage(page);
    changed();
    report();
    return page;
}

void DesignCanvasModel::SelectPage(int number)
{
    // Numbers are 1-based; a number out of range is ignored.
    if (number < 1 || number > int(oImpreso.Paginas().size()))
        return;
    showPage(oImpreso.Paginas()[size_t(number - 1)].get());
    // Zooming to the same value drops the previous page's background picture and rebuilds the
    // layout.
    SetZoom(zoom_);
    report();
}

int DesignCanvasModel::pageNumber() const
{
    const auto& pages = oImpreso.Paginas();
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].get() == page_)
            return int(i) + 1;
    // 0 when page_ is not among the form's pages.
    return 0;
}

bool DesignCanvasModel::deleteCurrentPage()
{
    // Taken before the removal, so that the same number then shows the page after the removed one.
    // If the removed page was the last, the new last page is shown instead: with 3 pages, deleting
    // page 3 selects min(3, 2) = 2.
    const int number = pageNumber();
    // The only page cannot be deleted.
    if (oImpreso.Paginas().size() < 2 || !oImpreso.removePage(page_))
        return false;
    // Cleared before SelectPage, because showPage clears the flags of every selected item and
    // these were destroyed with the page.
    page_ = nullptr;
    selection_.clear();
    SelectPage(std::min(number, int(oImpreso.Paginas().size())));
    changed();
    return true;
}

std::vector<QVImpresoBanda*> DesignCanvasModel::bands() const
{
    // In background mode the background is the only band shown.
    if (fondo_)
        return {&page_->Fondo()};
    std::vector<QVImpresoBanda*> out;
    out.reserve(page_->Items().size());
    for (const auto& band : page_->Items())
        out.push_back(band.get());
    return out;
}

int DesignCanvasModel::bodyHeight(const QVImpresoBanda* band) const
{
    // The background's body is the whole page height.
    return band == &page_->Fondo() ? px(page_->Alto) : px(band->Altura);
}

int DesignCanvasModel::bandTop(int index) const
{
    // Walks the page's band list, not bands(): band 0's body starts below one caption, and each
    // earlier band adds its body and a caption.
    int top = kCaption;
    const auto& list = page_->Items();
    for (int i = 0; i < index && i < int(list.size()); ++i)
        top += bodyHeight(list[size_t(i)].get()) + kCaption;
    return top;
}

std::pair<int, int> DesignCanvasModel::GetBandBounds(const QVImpresoBanda* band) const
{
    if (!band)
        return {0, 0};
    // The background's body is measured from its caption down, running from the top margin to the
    // page height less the bottom margin.
    if (band == &page_->Fondo())
        return {px(page_->MargenSup) + kCaption, px(page_->Alto - page_->MargenInf) + kCaption};
    const auto& list = page_->Items();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == band) {
            const int top = bandTop(int(i));
            return {top, top + bodyHeight(band)};
        }
    return {0, 0};
}

QRect DesignCanvasModel::itemRect(const QVImpresoItem& item) const
{
    const int top = GetBandBounds(item.oParent).first;
    // X is measured from the left margin and Y from the top of the band's body, as GetBandBounds
    // gives it.
    return QRect(px(page_->MargenIzq + item.X), top + px(item.Y), px(item.Ancho), px(item.Alto));
}

bool DesignCanvasModel::inPage(int x) const { return x >= 0 && x < virtual_.width(); }

QVImpresoItem* DesignCanvasModel::itemAt(const QVImpresoBanda& band, double xm, double ym) const
{
    // The topmost first: a later item paints over an earlier one.
    const auto& items = band.Items();
    // Edges count as inside.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        QVImpresoItem* item = it->get();
        if (xm >= item->X && xm <= item->X + item->Ancho && ym >= item->Y && ym <= item->Y + item->Alto)
            return item;
    }
    return nullptr;
}

QVImpresoBanda* DesignCanvasModel::GetBandFromPoint(QPoint point) const
{
    // Each band takes its caption plus its body, with no background margin. A point below the last
    // band gives nullptr.
    int y = point.y();
    for (QVImpresoBanda* band : bands()) {
        const int h = bodyHeight(band) + kCaption;
        if (y < h)
            return band;
        y -= h;
    }
    return nullptr;
}

TComponent* DesignCanvasModel::HitTest(QPoint point) const
{
    // y becomes relative to the first body's top, which in background mode lies below the top
    // margin.
    int y = point.y() - kCaption - (fondo_ ? px(page_->MargenSup) : 0);
    const int x = point.x() - px(page_->MargenIzq);
    for (QVImpresoBanda* band : bands()) {
        const int h = bodyHeight(band);
        // The point is above this body, i.e. on its caption.
        if (y <= 0)
            return band;
        if (y < h) {
            if (QVImpresoItem* item = itemAt(*band, mm(x), mm(y)))
                return item;
            // Empty body space right of the page, or at negative x, counts as the page.
            return inPage(point.x()) ? static_cast<TComponent*>(band) : page_;
        }
        y -= h + kCaption;
    }
    return page_;
}

// ---- selection ----

void DesignCanvasModel::AddSelection(QVImpresoItem* item)
{
    // Null and already selected items are ignored, so the list holds no duplicates; the handles
    // always follow the first item.
    if (!item || item->lSelected)
        return;
    item->lSelected = true;
    selection_.push_back(item);
    handlers_.SetControl(selection_.front());
}

void DesignCanvasModel::DelSelection(QVImpresoItem* item)
{
    if (!item || !item->lSelected)
        return;
    item->lSelected = false;
    std::erase(selection_, item);
    handlers_.SetControl(selection_.empty() ? nullptr : selection_.front());
}

void DesignCanvasModel::ReplaceSelection(QVImpresoItem* item)
{
    EmptySelection();
    AddSelection(item);
}

void DesignCanvasModel::EmptySelection()
{
    // Hides the handles but keeps their control; clearControl is used where that item may be
    // destroyed.
    for (QVImpresoItem* item : selection_)
        item->lSelected = false;
    selection_.clear();
    handlers_.Hide();
}

void DesignCanvasModel::selectObject(TComponent* object)
{
    selected_ = object;
    // current_, the band whose caption is highlighted, changes only when a band is chosen;
    // choosing the page leaves it.
    if (auto* band = dynamic_cast<QVImpresoBanda*>(object))
        current_ = band;
}

void DesignCanvasModel::RectSelection()
{
    if (!dest_)
        return;
    // The rubber band in canvas pixels, with origin and end in either order.
    const QRect area = QRect(origin_.toPoint(), *dest_).normalized();
    // Only the band of the earlier selection may be caught; with none, the first band that yields
    // items decides.
    const QVImpresoBanda* remembered = selection_.empty() ? nullptr : selection_.front()->oParent;
    EmptySelection();
    const double caption = mm(kCaption);
    // Converted to millimetres relative to the first body, as item X and Y are.
    double left = mm(area.left()) - page_->MargenIzq;
    double right = mm(area.right()) - page_->MargenIzq;
    double top = mm(area.top()) - caption - (fondo_ ? page_->MargenSup : 0);
    double bottom = mm(area.bottom()) - caption - (fondo_ ? page_->MargenSup : 0);
    for (QVImpresoBanda* band : bands()) {
        const double height = fondo_ ? page_->Alto : band->Altura;
        // top < height means the rectangle reaches into this band's body; items that only touch
        // the rectangle are caught too.
        if (top < height && (!remembered || remembered == band)) {
            for (const auto& item : band->Items())
                if (!(item->X + item->Ancho < left || item->X > right || item->Y + item->Alto < top
                      || item->Y > bottom))
                    AddSelection(item.get());
            // Items of one band only: the first band caught keeps the rest.
            if (!selection_.empty())
                remembered = band;
        }
        // Shifted to the next band's body; once the rectangle's bottom is above it, no later band
        // can be reached.
        top -= height + caption;
        bottom -= height + caption;
        if (bottom < 0)
            break;
    }
    handlers_.SetControl(selection_.empty() ? nullptr : selection_.front());
    report();
}

std::optional<SelectionBounds> DesignCanvasModel::ReduceSelection(const QVImpresoBanda* band)
{
    // Items of other bands are dropped, with their flags cleared.
    for (QVImpresoItem* item : selection_)
        if (item->oParent != band)
            item->lSelected = false;
    std::erase_if(selection_, [band](const QVImpresoItem* i) { return i->oParent != band; });
    if (selection_.empty())
        return std::nullopt;
    constexpr double kFar = std::numeric_limits<double>::max();
    SelectionBounds b{kFar, kFar, -kFar, -kFar};
    // The bounds use the drag positions nMoveX and nMoveY, not X and Y; the result is empty when
    // no item is left.
    for (const QVImpresoItem* item : selection_) {
        b.left = std::min(b.left, item->nMoveX);
        b.top = std::min(b.top, item->nMoveY);
        b.right = std::max(b.right, item->nMoveX + item->Ancho);
        b.bottom = std::max(b.bottom, item->nMoveY + item->Alto);
    }
    return b;
}

double DesignCanvasModel::snap(double value, Qt::KeyboardModifiers keys) const
{
    // With the grid on and no Shift the step is nGridSize/4 mm, otherwise 0.25 mm. With nGridSize
    // 4, 3.6 rounds to 4.0; with steps of 0.25 it rounds to 3.5.
    const double step = lGrid && !held(keys, Qt::ShiftModifier) ? nGridSize / 4.0 : 0.25;
    return std::round(value / step) * step;
}

void DesignCanvasModel::MoveControls(QVImpresoBanda* band, double x, double y, Qt::KeyboardModifiers keys)
{
    const std::optional<SelectionBounds> b = ReduceSelection(band);
    if (!b)
        return;
    const bool ctrl = held(keys, Qt::ControlModifier);
    const bool alt = held(keys, Qt::AltModifier);
    // Pixels per millimetre, e.g. 4 at 100 %, so a 10 px drag moves 2.5 mm.
    const double s = zoom_ / 25.0;
    const QVImpresoPagina& p = *page_;
    // Without Ctrl the pointer is clamped so that the selection's box stays inside the band's body
    // and the printable width. With Alt it may reach into the side margins, and in background mode
    // the top and bottom margins too.
    if (!ctrl) {
        const double height = fondo_ ? px(p.Alto - p.MargenSup - p.MargenInf) : bodyHeight(band);
        // The pointer may move left only until the box's left edge reaches 0 from its position
        // when the drag began.
        double left = origin_.x() - b->left * s;
        double top = origin_.y() - b->top * s;
        double right = virtual_.width() - (p.MargenIzq + p.MargenDer) * s - b->right * s + origin_.x();
        double bottom = height - b->bottom * s + origin_.y();
        if (alt) {
            left -= p.MargenIzq * s;
            right += p.MargenDer * s;
            if (fondo_) {
                top -= p.MargenSup * s;
                bottom += p.MargenInf * s;
            }
        }
        x = std::max(left, std::min(x, right));
        y = std::max(top, std::min(y, bottom));
    }
    const double dx = x - origin_.x();
    const double dy = y - origin_.y();
    if (dx != 0 || dy != 0) {
        // The unsnapped positions accumulate, so repeated small moves are not lost to rounding.
        // Unless Alt or Ctrl is held they stay at or above 0.
        for (QVImpresoItem* item : selection_) {
            item->nMoveX += dx / s;
            item->nMoveY += dy / s;
            if (!alt && !ctrl) {
                item->nMoveX = std::max(0.0, item->nMoveX);
                item->nMoveY = std::max(0.0, item->nMoveY);
            }
            // Only the axis that moved is snapped, so a horizontal drag leaves a hand-placed Y as
            // it is.
            if (dx != 0)
                item->X = snap(item->nMoveX, keys);
            if (dy != 0)
                item->Y = snap(item->nMoveY, keys);
        }
        changed();
    }
    // The clamped pointer becomes the origin of the next move.
    origin_ = QPointF(x, y);
    QRect united;
    for (const QVImpresoItem* item : selection_)
        united |= itemRect(*item);
    const auto [bandTopPx, bandBottomPx] = GetBandBounds(band);
    // The selection's box and the band's extent, drawn in red by paint.
    guides_ = Guides{united.left(), united.top(), united.right(), united.bottom(), bandTopPx, bandBottomPx};
}

// ---- clipboard, deletion, painting order ----

void DesignCanvasModel::Copy()
{
    if (selection_.empty())
        return;
    // The clipboard is replaced only when something is selected; the smallest X and Y become the
    // anchor that Paste places.
    copy_.clear();
    copyPosition_ = QPointF(std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    for (const QVImpresoItem* item : selection_) {
        copy_ += itemXml(*item);
        copyPosition_.setX(std::min(copyPosition_.x(), item->X));
        copyPosition_.setY(std::min(copyPosition_.y(), item->Y));
    }
}

void DesignCanvasModel::Paste(QVImpresoBanda* band, double x, double y, bool fromMouse)
{
    if (copy_.isEmpty() || !band)
        return;
    if (fromMouse) {
        // Mouse positions arrive in canvas pixels and are turned into millimetres within the band.
        x = mm(x) - page_->MargenIzq;
        y = mm(y - GetBandBounds(band).first);
    }
    EmptySelection();
    for (const QString& text : copy_) {
        std::unique_ptr<QVImpresoItem> item = itemFromXml(text, band);
        // Texts that do not parse into an item are skipped.
        if (!item)
            continue;
        // Every item keeps its offset from the anchor: an item at X 30 with the anchor at 20,
        // pasted at 50, lands at 60.
        item->X += x - copyPosition_.x();
        item->Y += y - copyPosition_.y();
        AddSelection(band->AddItem(std::move(item)));
    }
    handlers_.SetControl(selection_.empty() ? nullptr : selection_.front());
    changed();
    report();
}

void DesignCanvasModel::Duplicate(bool toTheRight)
{
    if (selection_.empty())
        return;
    // Taken before Copy; the copy goes 10 mm to the right or 4 mm down.
    QVImpresoBanda* band = selection_.front()->oParent;
    Copy();
    Paste(band, copyPosition_.x() + (toTheRight ? 10 : 0), copyPosition_.y() + (toTheRight ? 0 : 4), false);
}

void DesignCanvasModel::Delete()
{
    // The host may refuse through OnDeleteItem.
    if (selection_.empty() || (OnDeleteItem && !OnDeleteItem(selection_)))
        return;
    // Copied because EmptySelection clears the list it would iterate.
    const std::vector<QVImpresoItem*> doomed = selection_;
    EmptySelection();
    handlers_.clearControl();
    for (QVImpresoItem* item : doomed) {
        // Cached pictures are keyed by item address, so the entry goes before the item is
        // destroyed.
        cache_.remove(item);
        item->oParent->removeItem(item);
    }
    changed();
    report();
}

// One step of every selected item towards the end of the list (drawn later)
// or towards its start.
bool DesignCanvasModel::reorder(bool up)
{
    // ReduceSelection first keeps only the items of the first item's band.
    if (selection_.empty() || !ReduceSelection(selection_.front()->oParent))
        return false;
    QVImpresoBanda& band = *selection_.front()->oParent;
    const auto& items = band.Items();
    const size_t n = items.size();
    bool moved = false;
    if (up) {
        // Each selected item moves at most one place per pass. For [A*, B, C] going up, only A and
        // B swap, giving [B, A*, C].
        for (size_t i = n; i-- > 1;)
            if (!items[i]->lSelected && items[i - 1]->lSelected) {
                band.swapItems(i, i - 1);
                moved = true;
            }
    } else {
        for (size_t i = 0; i + 1 < n; ++i)
            if (!items[i]->lSelected && items[i + 1]->lSelected) {
                band.swapItems(i, i + 1);
                moved = true;
            }
    }
    // False when nothing could move, e.g. when every selected item is already at that end.
    return moved;
}

void DesignCanvasModel::restack(bool up, bool all)
{
    bool moved = reorder(up);
    // For SendTop and SendBottom, passes repeat until one moves nothing.
    while (all && moved && reorder(up)) {
    }
    if (moved)
        changed();
}

void DesignCanvasModel::SendUp() { restack(true, false); }
void DesignCanvasModel::SendDown() { restack(false, false); }
void DesignCanvasModel::SendTop() { restack(true, true); }
void DesignCanvasModel::SendBottom() { restack(false, true); }

void DesignCanvasModel::Align()
{
    if (selection_.size() < 2)
        return;
    // Only the left edges are aligned, to the first selected item's X.
    for (QVImpresoItem* item : selection_)
        item->X = selection_.front()->X;
    handlers_.Refresh();
    changed();
}

void DesignCanvasModel::SameSize()
{
    if (selection_.size() < 2)
        return;
    // Width and height are copied from the first selected item.
    for (QVImpresoItem* item : selection_) {
        item->Ancho = selection_.front()->Ancho;
        item->Alto = selection_.front()->Alto;
    }
    handlers_.Refresh();
    changed();
}

// ---- mouse and keyboard ----

QVImpresoItem* DesignCanvasModel::placeNewItem(QVImpresoBanda& band, double xm, double ym,
                                               Qt::KeyboardModifiers keys)
{
    // OnAddItem decides whether a new item is wanted; nullptr lets the click go on to select.
    if (!OnAddItem)
        return nullptr;
    std::unique_ptr<QVImpresoItem> item = OnAddItem(band, xm, ym);
    if (!item)
        return nullptr;
    // Inside the band's body, snapped as a moved item would be: a click on
    // the caption or the edge below the body never places it outside.
    const double width = page_->Ancho - page_->MargenIzq - page_->MargenDer;
    const double height = fondo_ ? page_->Alto - page_->MargenSup - page_->MargenInf : band.Altura;
    // E.g. a printable width of 190 and an item 50 wide keep X within 0–140; an item wider than
    // the band goes to 0.
    item->X = std::clamp(snap(xm, keys), 0.0, std::max(0.0, width - item->Ancho));
    item->Y = std::clamp(snap(ym, keys), 0.0, std::max(0.0, height - item->Alto));
    QVImpresoItem* added = band.AddItem(std::move(item));
    ReplaceSelection(added);
    changed();
    report();
    return added;
}

void DesignCanvasModel::startDrag(QPoint point)
{
    // Drag positions start from the current X and Y, from which MoveControls accumulates.
    origin_ = point;
    for (QVImpresoItem* item : selection_) {
        item->nMoveX = item->X;
        item->nMoveY = item->Y;
    }
    captured_ = true;
}

void DesignCanvasModel::leftButtonDown(QPoint point, Qt::KeyboardModifiers keys)
{
    // A press on a resize handle takes precedence over everything else.
    const int handle = handlers_.handleAt(point);
    if (handle >= 0) {
        handlers_.press(handle, point);
        captured_ = true;
        return;
    }
    const bool shift = held(keys, Qt::ShiftModifier);
    int y = point.y() - kCaption - (fondo_ ? px(page_->MargenSup) : 0);
    for (QVImpresoBanda* band : bands()) {
        const int h = bodyHeight(band);
        // Each band owns its body plus kEdge pixels below it, so a press just under a body's
        // bottom edge still belongs to that band.
        if (y >= h + kEdge) {
            y -= h + kCaption;
            continue;
        }
        const double xm = mm(point.x()) - page_->MargenIzq;
        const double ym = mm(y);
        // Placing a new item takes precedence over hitting an existing one.
        if (inPage(point.x()) && placeNewItem(*band, xm, ym, keys))
            return;
        if (QVImpresoItem* item = itemAt(*band, xm, ym)) {
            if (!item->lSelected) {
                if (!shift) {
                    ReplaceSelection(item);
                } else if (selection_.empty() || selection_.front()->oParent == band) {
                    AddSelection(item);
                } else {
                    // Shift+click on an item of another band only beeps: a selection keeps to one
                    // band.
                    if (beeper())
                        beeper()();
                    return;
                }
                report();
            } else if (shift) {
                DelSelection(item);
                report();
                return;
            }
            startDrag(point);
            return;
        }
        if (!shift) {
            EmptySelection();
            // Right of the page the click selects the page, except within kEdge of the body's
            // bottom edge, where it still resizes.
            if (fondo_ || (point.x() >= virtual_.width() && y < h - kEdge)) {
                selectObject(page_);
            } else {
                selectObject(band);
                if (y >= h - kEdge) {
                    resized_ = band;
                    origin_ = point;
                    minY_ = 0;
                    // The band cannot shrink past the lowest item's bottom edge.
                    for (const auto& item : band->Items())
                        minY_ = std::max(minY_, item->Y + item->Alto);
                    cursor_ = Qt::SplitVCursor;
                    captured_ = true;
                    report();
                    return;
                }
            }
            report();
        }
        break;
    }
    // Any press not handled above starts a rubber band, including Shift on empty space and clicks
    // below the last band.
    origin_ = point;
    dest_ = point;
    captured_ = true;
}

void DesignCanvasModel::mouseMove(QPoint point, Qt::KeyboardModifiers keys)
{
    // Checked in order: handle drag, rubber band, band resize, item drag, then the hover cursor.
    if (handlers_.dragging()) {
        handlers_.move(point, keys);
        return;
    }
    if (dest_) {
        if (point != *dest_) {
            dest_ = point;
            RectSelection();
        }
        return;
    }
    if (resized_) {
        if (point.y() == int(origin_.y()))
            return;
        origin_.setY(point.y());
        const auto& list = page_->Items();
        int top = 0;
        // The band's top is found again, since earlier resizes in this gesture have moved nothing
        // above it.
        for (size_t i = 0; i < list.size() && list[i].get() != resized_; ++i)
            top += bodyHeight(list[i].get()) + kCaption;
        // E.g. at 100 %, a pointer 200 px below the band's caption top less one caption gives 50
        // mm, never less than minY_.
        resized_->Altura = std::max(minY_, mm(point.y() - kCaption - top));
        Rebuild();
        changed();
        return;
    }
    if (captured_ && !selection_.empty()) {
        handlers_.Hide();
        // Movement starts only once the pointer leaves the press point, so a plain click moves
        // nothing. After that it continues even back over that point.
        if (moving_ || point != origin_.toPoint()) {
            moving_ = true;
            cursor_ = Qt::SizeAllCursor;
            MoveControls(selection_.front()->oParent, point.x(), point.y(), keys);
        }
        return;
    }
    cursor_ = Qt::ArrowCursor;
    if (const int h = handlers_.handleAt(point); h >= 0) {
        cursor_ = QVImpresoHandlers::cursor(h);
        return;
    }
    // The background's height follows the page, so it offers no resize cursor.
    if (fondo_)
        return;
    int y = point.y() - kCaption;
    for (const QVImpresoBanda* band : bands()) {
        const int bottom = bodyHeight(band);
        if (y >= bottom - kEdge && y < bottom + kEdge) {
            cursor_ = Qt::SplitVCursor;
            return;
        }
        y -= bottom + kCaption;
    }
}

void DesignCanvasModel::leftButtonUp(QPoint point, Qt::KeyboardModifiers keys)
{
    if (handlers_.dragging())
        handlers_.release(point, keys);
    // Ends every gesture at once and puts the handles back on the first selected item.
    dest_.reset();
    if (resized_) {
        resized_ = nullptr;
        Rebuild();
    }
    captured_ = false;
    moving_ = false;
    guides_.reset();
    cursor_ = Qt::ArrowCursor;
    handlers_.SetControl(selection_.empty() ? nullptr : selection_.front());
}

TComponent* DesignCanvasModel::rightButtonDown(QPoint point)
{
    TComponent* hit = HitTest(point);
    if (auto* item = dynamic_cast<QVImpresoItem*>(hit)) {
        // Right-clicking an already selected item keeps a multiple selection; the hit is returned
        // to the caller.
        if (!item->lSelected) {
            ReplaceSelection(item);
            report();
        }
    } else {
        EmptySelection();
        selectObject(hit);
        report();
    }
    return hit;
}

void DesignCanvasModel::keyMove(double dx, double dy, Qt::KeyboardModifiers keys)
{
    if (selection_.empty())
        return;
    // A grid step (1 mm) or, with Shift, a quarter millimetre at any zoom.
    const double step = held(keys, Qt::ShiftModifier) ? 1 : nGridSize;
    // With the origin at 0 the values passed are pure offsets, and without Ctrl they are still
    // clamped. At 200 % with nGridSize 4, one arrow press gives 8 px, which MoveControls turns
    // into 1 mm.
    origin_ = QPointF(0, 0);
    for (QVImpresoItem* item : selection_) {
        item->nMoveX = item->X;
        item->nMoveY = item->Y;
    }
    MoveControls(selection_.front()->oParent, dx * step * zoom_ / 100.0, dy * step * zoom_ / 100.0, keys);
    // A key move shows no guides.
    guides_.reset();
    handlers_.SetControl(selection_.front());
}

bool DesignCanvasModel::keyDown(int key, Qt::KeyboardModifiers keys)
{
    const bool ctrl = held(keys, Qt::ControlModifier);
    const bool shift = held(keys, Qt::ShiftModifier);
    // Ctrl+D with Shift duplicates to the right, without Shift downwards; unknown keys return
    // false so the host can use them.
    if (ctrl) {
        switch (key) {
        case Qt::Key_PageUp: shift ? SendTop() : SendUp(); return true;
        case Qt::Key_PageDown: shift ? SendBottom() : SendDown(); return true;
        case Qt::Key_C: Copy(); return true;
        case Qt::Key_D: Duplicate(shift); return true;
        case Qt::Key_L: Align(); return true;
        default: return false;
        }
    }
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // With nothing selected the arrow keys are left unhandled.
    if (arrow && selection_.empty())
        return false;  // the window scrolls
    switch (key) {
    case Qt::Key_Delete: Delete(); return true;
    case Qt::Key_Left: keyMove(-1, 0, keys); return true;
    case Qt::Key_Right: keyMove(1, 0, keys); return true;
    case Qt::Key_Up: keyMove(0, -1, keys); return true;
    case Qt::Key_Down: keyMove(0, 1, keys); return true;
    default: return false;
    }
}

// ---- painting ----

const QImage& DesignCanvasModel::ImgFondo()
{
    // Drawn once until zoom, page size, margins, page or background mode reset it. It is at least
    // 1×1, so the image is valid even for a page of no size.
    if (fondoImage_.isNull()) {
        // Transparent where nothing is drawn, so the margins' hatch and the
        // page colour show through unchanged.
        fondoImage_ = QImage(std::max(1, px(page_->Ancho)), std::max(1, px(page_->Alto)),
                             QImage::Format_ARGB32_Premultiplied);
        fondoImage_.fill(Qt::transparent);
        QPainter painter(&fondoImage_);
        for (const auto& item : page_->Fondo().Items())
            paintItemOnScreen(painter, *item,
                              QRect(px(page_->MargenIzq + item->X), px(item->Y), px(item->Ancho), px(item->Alto)),
                              zoom_);
    }
    return fondoImage_;
}

void DesignCanvasModel::paintItemCached(QPainter& painter, const QVImpresoItem& item, const QRect& rect)
{
    // An empty rectangle draws nothing and leaves the cache alone.
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // operator[] creates an empty entry on first use, and a null image forces the first drawing.
    CachedImage& cached = cache_[&item];
    std::vector<Value> signature = pictureSignature(item);
    // Redrawn when zoom, size or any property other than X and Y changed; moving an item reuses
    // its picture.
    if (cached.image.isNull() || cached.zoom != zoom_ || cached.size != rect.size() || cached.signature != signature) {
        cached.image = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
        cached.image.fill(Qt::transparent);
        QPainter offscreen(&cached.image);
        offscreen.setClipRect(QRect(QPoint(0, 0), rect.size()));
        paintItemOnScreen(offscreen, item, QRect(QPoint(0, 0), rect.size()), zoom_);
        cached.zoom = zoom_;
        cached.size = rect.size();
        cached.signature = std::move(signature);
    }
    // Marks the entry as drawn in this paint, for the sweep in paint.
    cached.used = true;
    painter.drawImage(rect.topLeft(), cached.image);
}

void DesignCanvasModel::paintMarks(QPainter& painter, const QVImpresoItem& item, const QRect& r) const
{
    const int right = r.left() + r.width();
    const int bottom = r.top() + r.height();
    // Selected items get eight 4 px squares at the corners and edge middles; others get black
    // corner ticks 4 px long.
    if (item.lSelected) {
        const int mx = r.left() + r.width() / 2 - 2;
        const int my = r.top() + r.height() / 2 - 2;
        for (const QPoint p : {QPoint(r.left(), r.top()), QPoint(mx, r.top()), QPoint(right - 4, r.top()),
                               QPoint(r.left(), my), QPoint(right - 4, my), QPoint(r.left(), bottom - 4),
                               QPoint(mx, bottom - 4), QPoint(right - 4, bottom - 4)})
            painter.fillRect(QRect(p, QSize(4, 4)), kMark);
        return;
    }
    painter.setPen(Qt::black);
    painter.drawLine(r.left(), r.top(), r.left() + 3, r.top());
    painter.drawLine(r.left(), r.top(), r.left(), r.top() + 3);
    painter.drawLine(right - 4, r.top(), right - 1, r.top());
    painter.drawLine(right - 1, r.top(), right - 1, r.top() + 3);
    painter.drawLine(r.left(), bottom - 1, r.left() + 3, bottom - 1);
    painter.drawLine(r.left(), bottom - 4, r.left(), bottom - 1);
    painter.drawLine(right - 4, bottom - 1, right - 1, bottom - 1);
    painter.drawLine(right - 1, bottom - 4, right - 1, bottom - 1);
}

void DesignCanvasModel::paintBand(QPainter& painter, const QVImpresoBanda& band, int top, int clientLeft,
                                  int clientWidth, double flowOffset, const CanvasColors& colors)
{
    const QVImpresoPagina& p = *page_;
    const int h = bodyHeight(&band);
    const QRect caption(clientLeft, top, clientWidth, kCaption);
    // The current band's caption is drawn darker.
    fillEdged(painter, caption, &band == current_ ? colors.buttonShadow : colors.buttonFace, colors.light,
              colors.dark);
    QFont font(QStringLiteral("Arial Narrow"));
    font.setPointSizeF(7);
    painter.setFont(font);
    painter.setPen(colors.text);
    painter.drawText(QRect(clientLeft + 8, top + 4, clientWidth - 8, kCaption - 4), Qt::AlignLeft | Qt::AlignTop,
                     band.Nombre());

    const int bodyTop = top + kCaption;
    const QBrush hatch(kHatch, Qt::BDiagPattern);
    // The side margins are hatched over the body.
    painter.fillRect(QRect(0, bodyTop, px(p.MargenIzq), h), hatch);
    const int rightMargin = px(p.Ancho - p.MargenDer);
    painter.fillRect(QRect(rightMargin, bodyTop, virtual_.width() - rightMargin, h), hatch);

    // A source rectangle of no height would make drawImage take the whole
    // image, painting the background again over the next band.
    if (!fondo_ && h > 0) {
        const QImage& background = ImgFondo();
        painter.setOpacity(0.5);
        // Shows, half transparent, the strip of the background starting at this band's place in
        // the printed flow.
        painter.drawImage(QPoint(0, bodyTop), background, QRect(0, px(flowOffset), background.width(), h));
        painter.setOpacity(1);
    }

    painter.setPen(kGrid);
    // Grid lines every 40 px at 100 %, i.e. every 10 mm.
    const int step = 40 * zoom_ / 100;
    for (int y = bodyTop; step > 0 && y < bodyTop + h; y += step)
        painter.drawLine(0, y, virtual_.width() - 1, y);
    for (int k = 1;; ++k) {
        const int x = (40 * k - 1) * zoom_ / 100;
        if (x >= virtual_.width())
            break;
        painter.drawLine(x, bodyTop, x, bodyTop + h - 1);
    }

    for (const auto& item : band.Items()) {
        const QRect r = itemRect(*item);
        painter.save();
        // Items are clipped to the band's body so that they cannot paint over neighbouring bands;
        // save and restore undo the clip.
        painter.setClipRect(r.intersected(QRect(0, bodyTop, virtual_.width(), h)), Qt::IntersectClip);
        paintItemCached(painter, *item, r);
        painter.restore();
        // Drawn after restore, so the marks are not clipped away.
        paintMarks(painter, *item, r);
    }
}

void DesignCanvasModel::paint(QPainter& painter, const QRect& area, int clientWidth, const CanvasColors& colors)
{
    painter.save();
    painter.setClipRect(area);
    const int clientLeft = area.left();
    const QVImpresoPagina& p = *page_;
    // The workspace colour fills the area right of the page.
    if (virtual_.width() < area.left() + area.width())
        painter.fillRect(QRect(virtual_.width(), area.top(), area.left() + area.width() - virtual_.width(), area.height()),
                         colors.workspace);
    // The margins too: their hatch is drawn over the page colour.
    painter.fillRect(QRect(0, 0, virtual_.width(), virtual_.height()), colors.pane);
    // Every entry starts the paint as unused; paintItemCached marks those it draws.
    for (CachedImage& cached : cache_)
        cached.used = false;
    int top = 0;
    double flow = 0;
    if (fondo_) {
        const QBrush hatch(kHatch, Qt::BDiagPattern);
        painter.fillRect(QRect(0, kCaption, virtual_.width(), px(p.MargenSup)), hatch);
        const int bottomMargin = px(p.Alto - p.MargenInf) + kCaption;
        painter.fillRect(QRect(0, bottomMargin, virtual_.width(), px(p.Alto) + kCaption - bottomMargin), hatch);
    }
    for (const QVImpresoBanda* band : bands()) {
        const int h = bodyHeight(band);
        // Bands outside the area are not drawn but still count towards top and the flow offset.
        if (top + kCaption + h >= area.top() && top <= area.top() + area.height())
            paintBand(painter, *band, top, clientLeft, clientWidth, flow, colors);
        top += kCaption + h;
        flow += band->flowHeight();
    }
    // The workspace colour fills the area below the last band.
    painter.fillRect(QRect(clientLeft, top, clientWidth, std::max(0, area.top() + area.height() - top)),
                     colors.workspace);
    // Images of items that are gone are dropped once they outnumber the
    // page's items; those merely scrolled out of sight are kept.
    size_t items = p.Fondo().Items().size();
    for (const auto& band : p.Items())
        items += band->Items().size();
    // The sweep runs only when the cache holds more than twice the page's items plus 16 (56 for 20
    // items). It removes the entries this call left unused.
    if (size_t(cache_.size()) > 2 * items + 16) {
        for (auto it = cache_.begin(); it != cache_.end();)
            it = it->used ? std::next(it) : cache_.erase(it);
    }

    // The eight handles of the first selected item.
    if (handlers_.lVisible()) {
        for (int h = 0; h < QVImpresoHandlers::kHandles; ++h) {
            const QRect r = handlers_.handleRect(h);
            painter.fillRect(r, Qt::black);
            painter.setPen(Qt::white);
            painter.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    if (guides_) {
        painter.setPen(Qt::red);
        for (const int y : {guides_->top, guides_->bottom})
            painter.drawLine(clientLeft, y, clientLeft + clientWidth, y);
        for (const int x : {guides_->left, guides_->right})
            painter.drawLine(x, guides_->bandTop, x, guides_->bandBottom);
    }
    if (dest_) {
        // Qt draws no XOR: the rectangle is an overlay, dotted like a focus frame.
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(origin_.toPoint(), *dest_).normalized());
    }
    painter.restore();
}

void DesignCanvasModel::paintTicks(QPainter& painter, bool horizontal, int from, int start, int end, int offset,
                                   int across) const
{
    QFont font(QStringLiteral("Arial Narrow"));
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // A tick every 10 px at 100 %, i.e. every 2.5 mm. Every fourth tick carries a label in
    // millimetres (k = 4 gives "10"), and every second one is longer.
    const double tick = 10.0 * zoom_ / 100;
    for (int k = 1;; ++k) {
        const int at = from + int(std::lround(k * tick));
        if (at >= end)
            break;
        // Ticks before start are skipped and the loop stops at end; offset turns canvas positions
        // into ruler positions.
        if (at < start)
            continue;
        const int pos = at - offset;
        if (k % 4 == 0) {
            const QString label = QString::number(k / 4 * 10);
            const QRect box = horizontal ? QRect(pos - 12, across + 2, 24, 12) : QRect(across + 1, pos - 6, 18, 12);
            painter.drawText(box, Qt::AlignCenter, label);
            continue;
        }
        const int length = k % 2 == 0 ? 5 : 3;
        if (horizontal)
            painter.drawLine(pos, across + 16 - length, pos, across + 15);
        else
            painter.drawLine(across + 18 - length, pos, across + 17, pos);
    }
}

void DesignCanvasModel::paintTopRuler(QPainter& painter, int length, int offset, const CanvasColors& colors) const
{
    painter.fillRect(QRect(0, 0, length, 23), colors.buttonFace);
    const int left = px(page_->MargenIzq) - offset;
    const int right = px(page_->Ancho - page_->MargenDer) - offset;
    // The printable width, between the margins, shows as a sunken strip.
    fillEdged(painter, QRect(left, 4, right - left, 16), colors.pane, colors.dark, colors.light);
    paintTicks(painter, true, 0, offset, virtual_.width(), offset, 4);
}

void DesignCanvasModel::paintLeftRuler(QPainter& painter, int length, int offset, const CanvasColors& colors) const
{
    painter.fillRect(QRect(0, 0, 23, length), colors.buttonFace);
    int top = kCaption;
    // Each band gets its own strip, with ticks starting again at its body's top, matching the way
    // item Y is measured.
    for (const QVImpresoBanda* band : bands()) {
        const int h = bodyHeight(band);
        fillEdged(painter, QRect(2, top - offset, 19, h), colors.pane, colors.dark, colors.light);
        paintTicks(painter, false, top, top, top + h, offset, 2);
        top += h + kCaption;
    }
}

}  // namespace lodrix
