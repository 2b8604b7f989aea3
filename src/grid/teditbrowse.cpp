/*
 * The editable grid's window: QAbstractScrollArea supplies the viewport and scroll bars, and
 * XEditBrowse holds rows, columns and scroll state. Rows are painted into the viewport by
 * GridPainter, while the header and footer are Band widgets that sit in viewport margins above and
 * below it. ScrollBarsChanged copies the grid's scroll state onto the Qt bars with applyingBars_
 * set, so scrollContentsBy ignores those moves and only the user's scrolling reaches SetFirstRow
 * or ScrollColumnsToThumb. A key goes to the form if an editor has the focus; otherwise it goes to
 * the OnKeyDown preview, then to the grid's navigation keys, then to the scroll area.
 */
#include "grid/teditbrowse.h"

#include "grid/celltext.h"
#include "grid/gridpainter.h"
#include "grid/tbrowseedit.h"

#include <QApplication>
#include <QLabel>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace lodrix {

namespace {

// No value lets Qt show the bar when needed, true keeps it always on, and false keeps it always
// off.
Qt::ScrollBarPolicy policyOf(const std::optional<bool>& style)
{
    if (!style)
        return Qt::ScrollBarAsNeeded;
    return *style ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
}

// One standard wheel notch in QWheelEvent::angleDelta units.
constexpr int kWheelNotch = 120;

}  // namespace

// The header and the footer lie outside the viewport, so they never scroll
// vertically; the header passes the mouse to the grid.
class TEditBrowse::Band : public QWidget {
public:
    Band(TEditBrowse& grid, bool footer) : QWidget(&grid), grid_(grid), footer_(footer)
    {
        setObjectName(footer ? QStringLiteral("footer") : QStringLiteral("header"));
        // Only the header tracks the mouse, so headerMove also sees the pointer when no button is
        // held.
        setMouseTracking(!footer);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The paint state is built anew for each paint, so focus and the hot and pressed columns
        // are current.
        const GridPainter gridPainter(grid_, grid_.paintState());
        footer_ ? gridPainter.paintFooter(painter, rect()) : gridPainter.paintHeader(painter, rect());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (!footer_)
            grid_.headerPress(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!footer_)
            grid_.headerMove(event, height());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!footer_)
            grid_.headerRelease(event, height());
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (!footer_)
            grid_.headerDoubleClick(event);
    }
    void leaveEvent(QEvent*) override
    {
        if (!footer_)
            grid_.headerLeave();
    }

private:
    TEditBrowse& grid_;
    bool footer_;
};

TEditBrowse::TEditBrowse(QWidget* parent, int scale) : QAbstractScrollArea(parent), XEditBrowse(scale)
{
    nSelStyle = msOFFICE2007;  // the desktop style is always themed
    oFont = font();
    scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    header_ = new Band(*this, false);
    footer_ = new Band(*this, true);
    endEditor_ = new TBrowseEdit(viewport(), this, 0);
    // The end-of-row editor lives in the viewport with the column editors but is put off-screen.
    // Qt::TabFocus lets it take the focus by Tab but never by a click.
    endEditor_->setGeometry(-100, -100, 10, 10);
    endEditor_->setFocusPolicy(Qt::TabFocus);
    endEditor_->hide();
    // These run before the first show, so the frame and the viewport margins for the bands are
    // right from the start.
    ApplyBorderStyle();
    placeBands();
    // actionTriggered arrives after the slider position has moved for the action but before the
    // value is applied, so horizontalAction can overwrite it with a one-column step.
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { horizontalAction(action); });
    // The application-wide signal reports focus moving to any widget, including controls outside
    // the grid.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* previous, QWidget* now) { focusChanged(previous, now); });
}

TEditBrowse::~TEditBrowse()
{
    // The base destructors run after this one and destroy the child editors, which can move the
    // focus. Disconnecting here keeps those focus changes from reaching focusChanged on a grid
    // that is partly destroyed.
    disconnect(qApp, nullptr, this, nullptr);
}

void TEditBrowse::ApplyBorderStyle()
{
    static const struct {
        int shape;
        int width;
    } styles[] = {{QFrame::NoFrame, 0},
                  {QFrame::Panel | QFrame::Raised, 1},
                  {QFrame::Panel | QFrame::Sunken, 1},
                  {QFrame::WinPanel | QFrame::Raised, 2},
                  {QFrame::WinPanel | QFrame::Sunken, 2},
                  {QFrame::Box | QFrame::Raised, 1},
                  {QFrame::Box | QFrame::Sunken, 1},
                  {QFrame::Box | QFrame::Plain, 1}};
    // nBorderStyle indexes the table; out-of-range values are clamped, so 9 gives the plain box
    // and -1 gives no frame.
    const auto& style = styles[qBound(0, nBorderStyle, 7)];
    // Refresh calls this on every whole refresh, so an unchanged frame is not set again.
    if (frameStyle() == style.shape && lineWidth() == style.width)
        return;
    setFrameStyle(style.shape);
    setLineWidth(style.width);
    setMidLineWidth(0);
}

void TEditBrowse::FitColumns()
{
    constexpr int kTextMargins = 6;  // the text's 2 pixels on the left, 4 on the right
    constexpr int kSortMarkRoom = 16;
    // The header has its own font when oFontHeader holds one; otherwise it uses the widget font.
    const QFontMetrics metrics(oFontHeader().value_or(font()));
    const QFontMetrics cells(font());
    for (TEditBrwCol* column : aColumns()) {
        // Hidden columns and those with zero width are skipped, so a column collapsed to 0 stays
        // collapsed.
        if (!column->lVisible || column->nWidth <= 0)
            continue;
        int text = 0;
        for (const QString& line : column->cTitle())
            text = qMax(text, metrics.horizontalAdvance(line));
        // For example, a 50-pixel title in a clickable column needs 50 + 6 + 16 = 72 pixels.
        int needed = text + kTextMargins + (column->lAllowClick ? kSortMarkRoom : 0);
        // A date, a code or an amount cut short is misread, not just shortened.
        const QString widest = widestPictureText(column->cPicture);
        if (!widest.isEmpty()) {
            needed = qMax(needed, cells.horizontalAdvance(widest) + kTextMargins);
            // An editor counts only if one has already been made for the column; editors_.value
            // gives a null pointer otherwise.
            const auto editor = editors_.value(column);
            if (editor && column->inEditor())
                needed = qMax(needed, editorWidthFor(*editor, widest));
        }
        // Columns are only widened here, never narrowed.
        column->nWidth = qMax(column->nWidth, needed);
    }
    // The horizontal scroll range is recomputed for the new widths.
    AdjustBars();
}

std::pair<int, int> TEditBrowse::columnSpan(int position) const
{
    // The walk starts after the margin and adds the widths of the visible columns in painted
    // order, so a column that is not painted is never found.
    int x = nMarginWidth;
    for (int p : paintedColumns(nColumns(), nFixedColumns(), nFirstCol())) {
        const TEditBrwCol& c = *column(p);
        if (!c.lVisible)
            continue;
        if (p == position)
            return {x, c.nWidth};
        x += c.nWidth;
    }
    return {-1, 0};
}

void TEditBrowse::placeUnderColumns(const QWidget& footer, std::initializer_list<std::pair<QLabel*, int>> labels,
                                    int height) const
{
    // This turns viewport x into footer x. A viewport at global x 110 and a footer at 100 give an
    // offset of 10.
    const int offset = viewport()->mapToGlobal(QPoint(0, 0)).x() - footer.mapToGlobal(QPoint(0, 0)).x();
    for (const auto& [label, position] : labels) {
        const auto [x, width] = columnSpan(position);
        label->setFont(font());
        label->setVisible(x >= 0);
        // The cells keep 2 pixels on the left and 4 on the right.
        label->setGeometry(offset + x + 2, 0, std::max(0, width - 6), height);
    }
}

namespace {

// Lays a footer out again on every event that moves what it follows; it
// lives with the footer, so it goes when the footer does.
class ColumnFollower final : public QObject {
public:
    // The footer is the parent, so the follower is deleted with it.
    ColumnFollower(QObject* footer, std::function<void()> place) : QObject(footer), place_(std::move(place)) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if (t == QEvent::Resize || t == QEvent::Move || t == QEvent::Show)
            place_();
        // Returning false lets each watched event go on to its target.
        return false;
    }

private:
    std::function<void()> place_;
};

}  // namespace

void TEditBrowse::followColumns(QWidget& footer, std::function<void()> place)
{
    // One follower watches three objects, and each of them calls the same place function.
    auto* follower = new ColumnFollower(&footer, place);
    footer.installEventFilter(follower);
    installEventFilter(follower);
    viewport()->installEventFilter(follower);
    // Scrolling sideways does not resize or move any watched widget, so valueChanged is needed
    // too. The follower is the context, so the connection ends when the follower is deleted.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, follower, [place] { place(); });
}

QString TEditBrowse::cutCellText(const QPoint& at) const
{
    const int row = rowAtPixel(at.y());
    const int position = Pixel2Col(at.x(), nullptr, false);
    const TEditBrwCol* c = position > 0 ? column(position) : nullptr;
    // A non-positive row or column position gives no text, and so does an image column.
    if (row <= 0 || !c || c->lImage)
        return {};
    const QString text = cellDisplayText(row, position);
    // As the painter cuts it: past the cell's right edge, 2 pixels in from
    // its left one.
    const bool cut = text.contains(u'\n') || QFontMetrics(oFont).horizontalAdvance(text) > c->nWidth - 3;
    return cut ? text.trimmed() : QString();
}

bool TEditBrowse::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString whole = cutCellText(help->pos());
        // Hiding the tip when the cell is whole removes the previous cell's tip as the pointer
        // moves.
        if (whole.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), whole, viewport());
        // Every ToolTip event is consumed here, so the base class shows no tip of its own.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

int TEditBrowse::editorWidthFor(const TBrowseEdit& editor, const QString& text)
{
    constexpr int kLineEditMargins = 2 * 2;  // the line edit keeps 2 pixels each side of its text
    // The margins the editor will keep once it edits (its button may have
    // been given after its last load).
    const QMargins text_ = editor.textRoom();
    const QMargins contents = editor.contentsMargins();
    int frame = 0;
    if (editor.hasFrame()) {
        QStyleOptionFrame option;
        option.initFrom(&editor);
        frame = 2 * editor.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &editor);
    }
    // The result is the text width plus the editor's text margins, its contents margins, the line
    // edit's inner margins, its frame on both sides and one pixel.
    return QFontMetrics(editor.font()).horizontalAdvance(text) + text_.left() + text_.right() + contents.left()
           + contents.right() + kLineEditMargins + frame + 1;
}

void TEditBrowse::placeBands()
{
    // The margins reserve the header's height above the viewport and the footer's below it; each
    // band takes the viewport's width.
    setViewportMargins(0, nHeaderHeight, 0, nFooterHeight);
    const QRect vp = viewport()->geometry();
    header_->setGeometry(vp.left(), vp.top() - nHeaderHeight, vp.width(), nHeaderHeight);
    header_->setVisible(nHeaderHeight > 0);
    // QRect::bottom is inclusive, so the footer starts one pixel below it.
    footer_->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), nFooterHeight);
    footer_->setVisible(nFooterHeight > 0);
}

void TEditBrowse::updateBands()
{
    if (header_)
        header_->update();
    if (footer_)
        footer_->update();
}

bool TEditBrowse::isGridFocused() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

GridPaintState TEditBrowse::paintState() const
{
    GridPaintState state;
    state.palette = palette();
    state.style = style();
    state.focused = isGridFocused();
    state.enabled = isEnabled();
    state.colHot = colHot_;
    state.colPressed = colPressed_;
    state.scrollBarWidth = scrollBarWidth;
    return state;
}

void TEditBrowse::Refresh(bool whole)
{
    // A partial refresh repaints only the current row. A negative top means that row is not on
    // screen.
    if (!whole) {
        // The selection's outline reaches one pixel into the rows around.
        const int top = rowTop(nRow());
        if (top >= 0)
            viewport()->update(0, top - 1, viewport()->width(), lineHeight(nRow()) + 2);
        return;
    }
    // Bands and border set after construction take effect here.
    if (header_ && viewportMargins() != QMargins(0, nHeaderHeight, 0, nFooterHeight))
        placeBands();
    ApplyBorderStyle();
    viewport()->update();
    updateBands();
}

void TEditBrowse::paintEvent(QPaintEvent*)
{
    // The client size follows the viewport before each paint, so rows are laid out for the area
    // actually shown.
    if (clientWidth() != viewport()->width() || clientHeight() != viewport()->height())
        SetClientSize(viewport()->width(), viewport()->height());
    QPainter painter(viewport());
    GridPainter(*this, paintState()).paintClient(painter);
}

void TEditBrowse::resizeEvent(QResizeEvent* event)
{
    // The base class updates the viewport geometry first, and placeBands reads it.
    QAbstractScrollArea::resizeEvent(event);
    placeBands();
    SetClientSize(viewport()->width(), viewport()->height());
}

// --- Scroll bars and the wheel ---------------------------------------------

void TEditBrowse::ScrollBarsChanged()
{
    // The flag keeps the setRange and setValue calls below from reaching scrollContentsBy and
    // scrolling the grid again.
    applyingBars_ = true;
    setVerticalScrollBarPolicy(policyOf(lVScroll));
    setHorizontalScrollBarPolicy(policyOf(lHScroll));
    const auto apply = [](QScrollBar* bar, const ScrollBarState& state) {
        // The bars run from 1, and lastPos is at least 1, so an empty grid gives the range 1 to 1.
        bar->setRange(1, qMax(1, state.lastPos()));
        bar->setPageStep(qMax(1, state.page));
        bar->setValue(state.pos);
    };
    // Values are set only when the bar may show, either as needed or always.
    if (lVScroll != false)
        apply(verticalScrollBar(), vScroll());
    if (lHScroll != false)
        apply(horizontalScrollBar(), hScroll());
    applyingBars_ = false;
}

void TEditBrowse::scrollContentsBy(int dx, int dy)
{
    if (applyingBars_)
        return;
    // dx and dy only show which bar moved; the position is read from the bar itself.
    if (dy != 0)
        SetFirstRow(verticalScrollBar()->value());
    if (dx != 0)
        ScrollColumnsToThumb(horizontalScrollBar()->value());
    viewport()->update();
    updateBands();
}

// Line and page steps of the horizontal bar move by a whole column.
void TEditBrowse::horizontalAction(int action)
{
    int step = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd: step = 1; break;
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub: step = -1; break;
    // Drags and jumps fall through to Qt and reach the grid through scrollContentsBy.
    default: return;
    }
    ScrollColumns(step);
    applyingBars_ = true;
    // The grid's column position is written back to the slider with the flag set, so the slider
    // stays in step without scrolling again.
    horizontalScrollBar()->setSliderPosition(hScroll().pos);
    applyingBars_ = false;
}

// Deltas add up to whole notches, so a touchpad's small steps do not
// scroll a line each; one message scrolls one line however many notches
// it carries.
void TEditBrowse::wheelEvent(QWheelEvent* event)
{
    // The event is accepted even when nothing scrolls, so it does not reach the parent.
    event->accept();
    if (lVScroll != true)
        return;
    wheelDelta_ += event->angleDelta().y();
    if (qAbs(wheelDelta_) < kWheelNotch)
        return;
    const int direction = wheelDelta_ > 0 ? -1 : 1;
    // Only the remainder carries over. A delta of 300 scrolls one row up and keeps 60.
    wheelDelta_ %= kWheelNotch;
    const bool page = (event->modifiers() & Qt::ControlModifier) || (event->buttons() & Qt::MiddleButton);
    // With Ctrl or the middle button the grid moves a page of nRowCount rows, at least 1.
    SetFirstRow(nFirstRow() + direction * (page ? qMax(1, nRowCount()) : 1));
    viewport()->update();
}

// --- Keys --------------------------------------------------------------------

void TEditBrowse::keyPressEvent(QKeyEvent* event)
{
    const QWidget* focus = QApplication::focusWidget();
    if (focus && focus != this && isAncestorOf(focus)) {
        // Ignoring the event passes it on to the grid's parent.
        event->ignore();  // an editor's key that the editor left to the form
        return;
    }
    // A preview result that is not nil consumes the key.
    if (lKeyDownPreview && OnKeyDown && !OnKeyDown(*this, event->key(), int(event->modifiers())).isNil()) {
        event->accept();
        return;
    }
    if (gridKey(event)) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool TEditBrowse::gridKey(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        // With Ctrl, Up and Down move only the first shown row by one.
        ctrl ? SetFirstRow(nFirstRow() - 1) : GoUp();
        return true;
    case Qt::Key_Down:
        ctrl ? SetFirstRow(nFirstRow() + 1) : GoDown();
        return true;
    case Qt::Key_PageUp: GoPageUp(); return true;
    case Qt::Key_PageDown: GoPageDown(); return true;
    case Qt::Key_Home: GoTop(); return true;
    case Qt::Key_End: GoBottom(); return true;
    case Qt::Key_Left:
        if (ctrl)
            return false;
        GoLeft();
        return true;
    case Qt::Key_Right:
        if (ctrl)
            return false;
        GoRight();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is consumed even where editing is not allowed.
        if (lCanEdit)
            Edit();
        return true;
    case Qt::Key_Insert:
        // Ctrl+Insert and Shift+Insert are left to the base handler.
        if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))
            return false;
        Insert();  // it asks first, and says why when it may not
        return true;
    case Qt::Key_Delete:
        Delete();
        return true;
    default:
        return false;
    }
}

// --- Hooks ---------------------------------------------------------------------

void TEditBrowse::Beep()
{
    QApplication::beep();
}

void TEditBrowse::ActivateGrid()
{
    // The control the user chose keeps the focus.
    if (!hasFocus() && isVisible() && !focusLeaving_)
        setFocus(Qt::OtherFocusReason);
}

// Posted moves run after the handler that posted them has finished.
void TEditBrowse::SchedulePostedKeys()
{
    // A zero-time single shot runs runPostedKeys from the event loop, after the current handler
    // returns.
    QTimer::singleShot(0, this, [this] { runPostedKeys(); });
}

void TEditBrowse::ProcessPendingMessages()
{
    // Pending paints and timers run, but no new key or click arrives in the middle of the
    // operation.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int TEditBrowse::TextWidth(const QString& text) const
{
    // The font is oFont, the same one cutCellText measures with.
    return QFontMetrics(oFont).horizontalAdvance(text);
}

}  // namespace lodrix
