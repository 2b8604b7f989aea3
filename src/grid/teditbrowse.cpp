#include "grid/teditbrowse.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace lodrix {

namespace {

Qt::ScrollBarPolicy policyOf(const std::optional<bool>& style)
{
    if (!style)
        return Qt::ScrollBarAsNeeded;
    return *style ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
}

Qt::Alignment alignmentOf(const TEditBrwCol& column)
{
    Qt::Alignment a = column.nAlignment == taRIGHT    ? Qt::AlignRight
                      : column.nAlignment == taCENTER ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
    a |= column.nVAlignment == vaTOP ? Qt::AlignTop : column.nVAlignment == vaBOTTOM ? Qt::AlignBottom : Qt::AlignVCenter;
    return a;
}

}  // namespace

// The header lies outside the viewport, so it never scrolls vertically.
class TEditBrowse::HeaderBand : public QWidget {
public:
    explicit HeaderBand(TEditBrowse& grid) : QWidget(&grid), grid_(grid) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(palette().color(QPalette::Dark));
        int x = grid_.nMarginWidth;
        for (int column : paintedColumns(grid_.nColumns(), grid_.nFixedColumns(), grid_.nFirstCol())) {
            const TEditBrwCol& c = *grid_.column(column);
            if (!c.lVisible)
                continue;
            const QRect cell(x, 0, c.nWidth, height());
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, c.cTitle().join(QLatin1Char(' ')));
            p.setPen(palette().color(QPalette::Dark));
            p.drawLine(cell.topRight(), cell.bottomRight());
            x += c.nWidth;
            if (x > width())
                break;
        }
        p.drawLine(rect().bottomLeft(), rect().bottomRight());
    }

private:
    TEditBrowse& grid_;
};

TEditBrowse::TEditBrowse(QWidget* parent, int scale) : QAbstractScrollArea(parent), XEditBrowse(scale)
{
    nSelStyle = msOFFICE2007;  // the desktop style is always themed
    oFont = font();
    setFocusPolicy(Qt::StrongFocus);
    header_ = new HeaderBand(*this);
    placeBands();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* previous, QWidget* now) {
        if (now == this)
            focusArrived(previous);
    });
}

TEditBrowse::~TEditBrowse() = default;

void TEditBrowse::placeBands()
{
    setViewportMargins(0, nHeaderHeight, 0, nFooterHeight);
    const QRect vp = viewport()->geometry();
    header_->setGeometry(vp.left(), vp.top() - nHeaderHeight, vp.width(), nHeaderHeight);
    header_->setVisible(nHeaderHeight > 0);
}

void TEditBrowse::Refresh(bool whole)
{
    if (!whole && nRow() >= nFirstRow()) {
        const int top = (nRow() - nFirstRow()) * nRowHeight;
        viewport()->update(0, top, viewport()->width(), nRowHeight * nSelectionHeight);
        return;
    }
    viewport()->update();
    if (header_)
        header_->update();
}

void TEditBrowse::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setFont(oFont);
    painter.fillRect(viewport()->rect(), palette().base());
    const int width = viewport()->width();
    for (int line = 1; (line - 1) * nRowHeight < viewport()->height(); ++line) {
        const int row = Line2Row(line);
        if (row == 0)
            break;
        paintRow(painter, row, QRect(0, (line - 1) * nRowHeight, width, nRowHeight));
    }
}

void TEditBrowse::paintRow(QPainter& painter, int row, const QRect& line)
{
    const bool current = row == nRow() && nSelMode != smNONE;
    if (current)
        painter.fillRect(line, palette().brush(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
    painter.setPen(palette().color(current ? QPalette::HighlightedText : QPalette::Text));
    if (isGroupRow(row)) {
        QFont bold = oFont;
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(line.adjusted(nMarginWidth + 4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, groupCaption(row));
        painter.setFont(oFont);
        return;
    }
    int x = nMarginWidth;
    for (int column : paintedColumns(nColumns(), nFixedColumns(), nFirstCol())) {
        const TEditBrwCol& c = *this->column(column);
        if (!c.lVisible)
            continue;
        const QRect cell(x, line.top(), c.nWidth, line.height());
        painter.drawText(cell.adjusted(2, 1, -4, -1), alignmentOf(c), cellDisplayText(row, column));
        if (lColLines) {
            const QPen text = painter.pen();
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawLine(cell.topRight(), cell.bottomRight());
            painter.setPen(text);
        }
        x += c.nWidth;
        if (x > line.right())
            break;
    }
}

void TEditBrowse::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    placeBands();
    SetClientSize(viewport()->width(), viewport()->height());
}

void TEditBrowse::ScrollBarsChanged()
{
    applyingBars_ = true;
    setVerticalScrollBarPolicy(policyOf(lVScroll));
    setHorizontalScrollBarPolicy(policyOf(lHScroll));
    const auto apply = [](QScrollBar* bar, const ScrollBarState& state) {
        bar->setRange(1, qMax(1, state.lastPos()));
        bar->setPageStep(qMax(1, state.page));
        bar->setValue(state.pos);
    };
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
    if (dy != 0)
        SetFirstRow(verticalScrollBar()->value());
    if (dx != 0)
        ScrollColumnsToThumb(horizontalScrollBar()->value());
    viewport()->update();
    header_->update();
}

void TEditBrowse::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        ctrl ? SetFirstRow(nFirstRow() - 1) : GoUp();
        break;
    case Qt::Key_Down:
        ctrl ? SetFirstRow(nFirstRow() + 1) : GoDown();
        break;
    case Qt::Key_PageUp: GoPageUp(); break;
    case Qt::Key_PageDown: GoPageDown(); break;
    case Qt::Key_Home: GoTop(); break;
    case Qt::Key_End: GoBottom(); break;
    case Qt::Key_Left: GoLeft(); break;
    case Qt::Key_Right: GoRight(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (lCanEdit)
            Edit();
        break;
    case Qt::Key_Insert:
        if (lCanInsert && !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
            Insert();
        break;
    case Qt::Key_Delete:
        if (lCanDelete)
            Delete();
        break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

// Where the focus came from decides whether an empty grid starts a row;
// the application says so only after the focus has arrived.
void TEditBrowse::focusArrived(QWidget* previous)
{
    if (previous && isAncestorOf(previous))
        GotFocus(FocusFrom::OwnEditor);
    else if (!previous || previous == window())
        GotFocus(FocusFrom::Form);
    else
        GotFocus(FocusFrom::OtherControl);
}

void TEditBrowse::mousePressEvent(QMouseEvent* event)
{
    if (nEditRow() == 0)
        setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    const int row = Pixel2Row(at.y());
    const int col = Pixel2Col(at.x());
    if (row >= 1 && row <= sourceSize() && row != nRow())
        GoTo(row);
    if (OnClick)
        OnClick(*this, int(event->modifiers()), row, col);
}

void TEditBrowse::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int row = Pixel2Row(at.y());
    const int col = Pixel2Col(at.x());
    if (row < 1 || row > sourceSize() || isGroupRow(row)) {
        mousePressEvent(event);
        return;
    }
    GoTo(row);
    const Value answer = OnDblClick ? OnDblClick(*this, int(event->modifiers()), row, col) : Value();
    if ((answer.isNil() || (answer.isLogical() && answer.toBool())) && col != 0 && lCanEdit)
        Edit();
}

void TEditBrowse::Beep()
{
    QApplication::beep();
}

void TEditBrowse::ActivateGrid()
{
    if (!hasFocus() && isVisible())
        setFocus(Qt::OtherFocusReason);
}

// Posted moves run after the handler that posted them has finished.
void TEditBrowse::SchedulePostedKeys()
{
    QTimer::singleShot(0, this, [this] { runPostedKeys(); });
}

int TEditBrowse::TextWidth(const QString& text) const
{
    return QFontMetrics(oFont).horizontalAdvance(text);
}

}  // namespace lodrix
