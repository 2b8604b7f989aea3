/*
 * Provides two popup frames for a cell editor: a list of the editor's items and a month calendar.
 * Each is built from the editor and placed by Open() next to the editor's global rectangle, inside
 * its screen's work area, and is deleted when it closes. A choice goes back through the editor's
 * ChooseItem (1-based) or ChooseDate before the popup closes. Escape or F4 closes it without a
 * choice, and hiding it in any way repaints the editor.
 */
#include "grid/dropdowns.h"

#include "core/ui/displayscale.h"
#include "grid/celleditlogic.h"
#include "grid/tbrowseedit.h"
#include "grid/teditbrowse.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace lodrix {

namespace {

// The list's height cap in unscaled pixels; Open() scales it by the grid's scale.
constexpr int kListMaxHeight = 250;

QRect globalRect(const QWidget& widget)
{
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

QRect workAreaOf(const QWidget& widget)
{
    const QScreen* screen = widget.screen();
    // Without a screen the area is made so large that no placement is pushed back by it.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
}

int scaleOf(const TBrowseEdit& editor)
{
    // The grid's own scale is used first; an editor with no grid uses the display scale.
    return editor.grid() ? editor.grid()->nScale() : displayScale();
}

}  // namespace

// --- TDropList -------------------------------------------------------------

TDropList::TDropList(TBrowseEdit& editor) : QFrame(&editor, Qt::Popup), editor_(editor), list_(new QListWidget(this))
{
    // Every close path (a choice, Escape, F4, a click outside the popup) frees the frame, so no
    // caller may keep a pointer to it after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    list_->setFont(editor.font());
    // The filter catches Return, Enter, Escape and F4 before the list handles them.
    list_->installEventFilter(this);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->addItems(editor.aItems);
    // nListIndex is 1-based; zero or an index past the items leaves no row current.
    if (editor.nListIndex >= 1 && editor.nListIndex <= editor.aItems.size())
        list_->setCurrentRow(editor.nListIndex - 1);
    // A single click chooses the item and closes the list.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
}

void TDropList::Open()
{
    const int scale = scaleOf(editor_);
    const int maxHeight = scaledSize(kListMaxHeight, scale);
    // qMax keeps the item height at least 1 even when the list has no row to measure.
    const int itemHeight = qMax(1, list_->sizeHintForRow(0));
    // For example, 10 rows of 18 pixels want 184; past the scaled cap the list takes the cap and
    // gets a vertical scroll bar, whose width is added to the width below.
    const int wanted = itemHeight * list_->count() + 4;
    const bool scrolls = wanted > maxHeight;
    const int height = scrolls ? maxHeight : wanted;
    int widest = 0;
    for (int i = 0; i < list_->count(); ++i)
        widest = qMax(widest, list_->fontMetrics().horizontalAdvance(list_->item(i)->text()));
    const int scrollBar = scrolls ? list_->verticalScrollBar()->sizeHint().width() : 0;
    const int base = editor_.width() + 5;
    // The list is at least the editor's width plus 5, and wider when the longest item text plus 6
    // and the scroll bar need it.
    const int width = qMax(base, widest + 6 + scrollBar);
    list_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);

    QRect editor = globalRect(editor_);
    // For a right-aligned editor the extra width grows to the left, so both right edges line up;
    // for example, base 105 and width 145 shift it 40 pixels left, unless that would start it left
    // of the work area.
    if (editor_.alignment() & Qt::AlignRight && editor.left() - (width - base) >= workAreaOf(editor_).left())
        editor.translate(-(width - base), 0);
    setGeometry(dropDownGeometry(editor, QSize(width, height), workAreaOf(editor_), QPoint(-1, 1), 4));
    show();
    // Focus goes to the list so that its key filter and arrow-key navigation work at once.
    list_->setFocus();
}

bool TDropList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With no current row, Return gives -1, which choose() does not pass on; the list just
            // closes.
            choose(list_->currentRow());
            return true;
        case Qt::Key_Escape:
        case Qt::Key_F4:
            close();
            return true;
        default:
            break;
        }
    }
    // Other keys go on to the list, which moves its own selection with them.
    return QFrame::eventFilter(watched, event);
}

void TDropList::choose(int row)
{
    // The list's 0-based row becomes the editor's 1-based item number.
    if (row >= 0)
        editor_.ChooseItem(row + 1);
    close();
}

void TDropList::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    // The editor is repainted however the popup went away.
    editor_.update();
}

// --- TDropCalendar ---------------------------------------------------------

TDropCalendar::TDropCalendar(TBrowseEdit& editor)
    : QFrame(&editor, Qt::Popup), editor_(editor), calendar_(new QCalendarWidget(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(calendar_);
    // Keys reach the calendar's inner view first.
    calendar_->installEventFilter(this);
    // Filtering every child as well catches Escape and F4 wherever the focus sits inside the
    // calendar.
    for (QWidget* child : calendar_->findChildren<QWidget*>())
        child->installEventFilter(this);
    // A value that gives no valid date leaves the calendar on its own initial selection.
    const QDate date = editor.value().toDate();
    if (date.isValid())
        calendar_->setSelectedDate(date);
    // The same handler serves a click and activation (Enter or a double click).
    const auto pick = [this](const QDate& day) {
        editor_.ChooseDate(day);
        close();
    };
    connect(calendar_, &QCalendarWidget::clicked, this, pick);
    connect(calendar_, &QCalendarWidget::activated, this, pick);
}

void TDropCalendar::Open()
{
    // The extra 2 by 2 makes room for the one-pixel layout margin on every side around the box
    // frame.
    const QSize size = calendar_->minimumSizeHint() + QSize(2, 2);
    setGeometry(dropDownGeometry(globalRect(editor_), size, workAreaOf(editor_), QPoint(-2, -2), -2));
    show();
    calendar_->setFocus();
}

bool TDropCalendar::eventFilter(QObject* watched, QEvent* event)
{
    // This filter sees key presses from the calendar and from each of its children.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_F4) {
            close();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TDropCalendar::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    editor_.update();
}

}  // namespace lodrix
