/*
 * Turns a QDialog into the program's form. When own frames are allowed and the style qualifies,
 * the form is frameless and paints its own caption band, icon, title, help button and close
 * button; it finds what the mouse is over through hitTest and hands moves and resizes to the
 * window system. Otherwise the system frame is used. Controls live in client_, which placeClient
 * keeps inside the frame's margins after every size change. Sizes are given for scale 100 and
 * scaled by scale_. On the first show the form is fitted or grown to its content and kept on its
 * monitor.
 */
#include "core/ui/tform.h"

#include "core/ui/displayscale.h"
#include "core/ui/help.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLinearGradient>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QTreeView>
#include <QWhatsThis>
#include <QWindow>

namespace lodrix {

namespace {

// The static is set from the environment on the first call. Returning a reference lets
// setOwnFrameAvailable overwrite it; each form reads it once, in its constructor.
bool& ownFrameSwitch()
{
    static bool available = qEnvironmentVariableIsEmpty("LODRIX_NATIVE_FRAME");
    return available;
}

// A band with no height is skipped. The gradient runs top to bottom along the band's left edge, so
// every column gets the same colours.
void fillGradient(QPainter& p, const QRect& band, const QColor& top, const QColor& bottom)
{
    if (band.height() <= 0)
        return;
    QLinearGradient g(band.topLeft(), band.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(band, g);
}

// A caption button in one of its three looks: 0 normal, 1 hot, 2 pressed
// (or unavailable).
void paintButton(QPainter& p, const QPoint& at, int look, bool close)
{
    const QRect box(at, QSize(24, 24));
    // Hot is red for close and blue for help; pressed or unavailable is grey; normal is a
    // translucent white.
    const QColor face = look == 1 ? (close ? QColor(232, 17, 35) : QColor(90, 140, 230))
                        : look == 2 ? QColor(120, 120, 140)
                                    : QColor(255, 255, 255, 60);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 160), 1));
    p.setBrush(face);
    // Inset by 1.5 so the antialiased outline stays inside the 24-pixel box.
    p.drawRoundedRect(QRectF(box).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    p.setPen(QPen(look == 2 ? QColor(200, 200, 200) : Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    if (close) {
        // The cross fills the middle 8x8 of the 24-pixel box.
        const QRectF cross = QRectF(box).adjusted(8, 8, -8, -8);
        p.drawLine(cross.topLeft(), cross.bottomRight());
        p.drawLine(cross.topRight(), cross.bottomLeft());
    } else {
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(15);
        p.setFont(f);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
    }
    p.restore();
}

}  // namespace

bool TForm::ownFrameAvailable()
{
    return ownFrameSwitch();
}

// lSpecial_ is fixed in the constructor, so already existing forms keep the frame they were built
// with.
void TForm::setOwnFrameAvailable(bool available)
{
    ownFrameSwitch() = available;
}

TForm::TForm(QWidget* parent, const FormStyle& style)
    : QDialog(parent), style_(style), scale_(displayScale())
{
    // A form uses its own frame only when the switch is on and qualifiesForOwnFrame accepts its
    // style. This choice lasts for the whole life of the form.
    lSpecial_ = ownFrameAvailable()
                && qualifiesForOwnFrame(style.borderStyle, style.errorForm, style.minimizeBox, style.maximizeBox);
    metrics_ = FrameMetrics::forScale(scale_, style.borderStyle != FormBorder::Dialog);
    // With the system frame, only the Sizeable and SizeToolWin borders let the user resize; the
    // metrics' own value is replaced.
    if (!lSpecial_)
        metrics_.sizeable = style.borderStyle == FormBorder::Sizeable || style.borderStyle == FormBorder::SizeToolWin;
    client_ = new QWidget(this);
    applyWindowFlags();
    if (lSpecial_) {
        if (windowIcon().isNull())
            setWindowIcon(QApplication::windowIcon());
        // At scale 125 the large icon is 40 pixels, and above 125 it is 48. Below 125 no large
        // icon is made, and paintIcons draws the 32-pixel window icon instead.
        if (scale_ >= 125) {
            const int side = scale_ > 125 ? 48 : 40;
            bigIcon_ = windowIcon().pixmap(side, side);
        }
        // Tracking lets mouseMoveEvent arrive with no button held, which is needed for hot buttons
        // and the resize cursors.
        setMouseTracking(true);
    }
    placeClient();
    // Setting the window flags counts as a move, which would keep Qt from
    // centring the form on its parent; only a position its creator gives counts.
    setAttribute(Qt::WA_Moved, false);
}

TForm::~TForm() = default;

void TForm::applyWindowFlags()
{
    // The flags are built from nothing each time. With the own frame, the title, system menu and
    // box hints are left out because the frameless window draws its own.
    Qt::WindowFlags flags = Qt::Dialog;
    if (lSpecial_) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
        if (style_.closeBox)
            flags |= Qt::WindowCloseButtonHint;
        if (style_.minimizeBox)
            flags |= Qt::WindowMinimizeButtonHint;
        if (style_.maximizeBox)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    setWindowFlags(flags);
    setSizeGripEnabled(false);
}

void TForm::SetClientSize(int width, int height)
{
    // Only the width and height are scaled; the frame margins come from metrics_ and are added
    // unscaled.
    const QMargins m = lSpecial_ ? metrics_.clientMargins() : QMargins();
    const QSize size(scaledSize(width, scale_) + m.left() + m.right(), scaledSize(height, scale_) + m.top() + m.bottom());
    // The limits are cleared first: an earlier setFixedSize sets the minimum equal to the maximum,
    // which would clamp resize to the old size.
    if (metrics_.sizeable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(size);
    } else {
        setFixedSize(size);
    }
    placeClient();
}

void TForm::SetTopMargin(int margin, bool toolbar)
{
    // The band is made only once: a second call, or a margin of zero or less, does nothing.
    if (margin <= 0 || topBand_)
        return;
    topMargin_ = margin;
    // The old margins are read before metrics_.topMargin is set and the new ones after it, so any
    // change the flag makes to clientMargins is counted in the new height. The client grows by the
    // scaled margin plus 12, and iconHeight is swapped for captionHeight.
    const int oldTop = lSpecial_ ? metrics_.clientMargins().top() : 0;
    const int clientHeight = height() - oldTop - (lSpecial_ ? metrics_.clientMargins().bottom() : 0);
    const int grown = clientHeight + scaledSize(margin + 12, scale_) - metrics_.iconHeight + metrics_.captionHeight;
    metrics_.topMargin = true;
    const QMargins m = lSpecial_ ? metrics_.clientMargins() : QMargins();
    const QSize size(width(), grown + m.top() + m.bottom());
    if (metrics_.sizeable)
        resize(size);
    else
        setFixedSize(size);
    topBand_ = new QWidget(client_);
    topBand_->setAttribute(Qt::WA_TranslucentBackground);
    // The band starts 80 pixels in and stops 2 pixels short of the right edge. qMax keeps the
    // width at zero when the client is narrower than 82 pixels.
    topBand_->setGeometry(80, 0, qMax(0, client_->width() - 82), margin - 4);
    if (toolbar) {
        toolBar_ = new QToolBar(topBand_);
        toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        const int icon = SCALEIMAGESIZE(24, scale_);
        toolBar_->setIconSize(QSize(icon, icon));
        toolBar_->setGeometry(topBand_->rect());
    }
    placeClient();
}

void TForm::placeClient()
{
    // With the own frame the client is the window minus the frame margins; with the system frame
    // it is the whole window. The band is laid out again with the same rule as in SetTopMargin, so
    // it follows changes in width.
    client_->setGeometry(lSpecial_ ? rect().marginsRemoved(metrics_.clientMargins()) : rect());
    if (topBand_) {
        topBand_->setGeometry(80, 0, qMax(0, client_->width() - 82), topMargin_ - 4);
        if (toolBar_)
            toolBar_->setGeometry(topBand_->rect());
    }
}

void TForm::SetHelpTopic(const QString& topic)
{
    setHelpTopic(this, topic);
}

QString TForm::HelpTopic() const
{
    return helpTopic(this);
}

void TForm::WMHelp()
{
    // A topic that is empty or only blanks opens kHomeTopic.
    openHelp(HelpTopic().trimmed().isEmpty() ? kHomeTopic : HelpTopic(), windowTitle());
}

void TForm::Redraw()
{
    repaint();
}

FrameHit TForm::hitTest(const QPoint& pos) const
{
    if (!lSpecial_)
        return htClient;
    return metrics_.hitTest(pos.x(), pos.y(), width(), height(), style_.closeBox);
}

bool TForm::event(QEvent* e)
{
    // Qt's "What's This" mode is left at once and form help opens instead, so the question-mark
    // pointer never shows.
    if (e->type() == QEvent::EnterWhatsThisMode) {
        QWhatsThis::leaveWhatsThisMode();
        WMHelp();
        return true;
    }
    return QDialog::event(e);
}

void TForm::resizeEvent(QResizeEvent* e)
{
    // placeClient runs after the base handler, so every resize keeps the client inside the frame,
    // including a resize made through the system frame.
    QDialog::resizeEvent(e);
    placeClient();
}

void TForm::setVisible(bool visible)
{
    // This runs only when a hidden form becomes visible. resize and setFixedSize set WA_Resized,
    // so a form given a size through SetClientSize is only grown; a form never sized is fitted to
    // its content.
    if (visible && !isVisible()) {
        if (!testAttribute(Qt::WA_Resized))
            fitContent();
        else
            growToContent();
    }
    QDialog::setVisible(visible);
}

// A client size given for the desktop's old font can be too small for the
// controls at the program's font: it grows until the layout has the room
// its controls need, and never shrinks.
void TForm::growToContent()
{
    if (!client_->layout())
        return;
    const QSize needed = client_->layout()->totalMinimumSize();
    const QSize now = client_->size();
    // Example: a client of 300x200 whose layout needs 340x180 grows by 40x0; the height is not
    // reduced.
    if (needed.width() <= now.width() && needed.height() <= now.height())
        return;
    const QSize size = this->size() + QSize(qMax(0, needed.width() - now.width()), qMax(0, needed.height() - now.height()));
    if (metrics_.sizeable)
        resize(size);
    else
        setFixedSize(size);
    placeClient();
}

void TForm::fitContent()
{
    // Without a layout, the bounding box of the children is used. An empty size leaves the form as
    // it is.
    const QSize content = client_->layout() ? client_->layout()->totalSizeHint() : client_->childrenRect().size();
    if (content.isEmpty())
        return;
    const QMargins m = lSpecial_ ? metrics_.clientMargins() : QMargins();
    // With the own frame, the form is at least wide enough for the icon, the title and the caption
    // buttons.
    const int width = qMax(content.width() + m.left() + m.right(), lSpecial_ ? captionWidth() : 0);
    const QSize size(width, content.height() + m.top() + m.bottom());
    if (metrics_.sizeable)
        resize(size);
    else
        setFixedSize(size);
    placeClient();
}

// Qt centres a form that was given no position on its parent first; then
// the form is kept inside its monitor.
void TForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Shows that the window system sends on its own, such as a restore, are not placed again;
    // child widgets are not placed at all.
    if (isWindow() && !e->spontaneous())
        placeBeforeShow();
}

// A position the form was given is taken on the parent's monitor; a form
// that Qt centred over its parent is there already. Either way the form
// must not stick out of the monitor's working area.
void TForm::placeBeforeShow()
{
    QScreen* own = screen();
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* parentScreen = owner ? owner->screen() : nullptr;
    // The constructor cleared WA_Moved, so the flag means only a position set later. The form
    // moves to the parent's monitor only when that monitor is not the primary one and differs from
    // the form's own.
    const bool moveOver = testAttribute(Qt::WA_Moved) && parentScreen && parentScreen != QGuiApplication::primaryScreen()
                          && parentScreen != own;
    QScreen* target = moveOver ? parentScreen : own;
    if (!target)
        return;
    // The rectangle joins the widget's position with the size of its frame geometry.
    const QRect frame(pos(), frameGeometry().size());
    move(placeOnMonitor(frame, target->availableGeometry(), moveOver));
}

void TForm::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // The own caption's colours depend on whether the window is active, and the caption shows the
    // title, so both changes repaint it.
    if (e->type() == QEvent::ActivationChange || e->type() == QEvent::WindowTitleChange)
        update();
}

void TForm::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
        QWidget* focus = focusWidget();
        // A focused control inside the form gets the help of its own topic; otherwise the form's
        // help opens.
        if (focus && focus != this && isAncestorOf(focus))
            TControl::WMHelp(focus);
        else
            WMHelp();
        return;
    }
    // The program's rule for Enter: it moves on like Tab. Only a push button
    // takes it itself; option buttons and check boxes move on like any other
    // control, so an Enter that a control left to the form is never an OK.
    // In a list Enter chooses the row, as a double click does: it presses
    // the form's default button.
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // The keypad modifier is masked out, so keypad Enter counts. Enter with any other modifier, or
    // on a push button, goes to QDialog.
    if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && !qobject_cast<QPushButton*>(focusWidget())) {
        QPushButton* choose = isChoiceList(focusWidget()) ? buttonForEnter(focusWidget()) : nullptr;
        if (choose)
            choose->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TForm::isChoiceList(const QWidget* widget)
{
    // A table of cells is edited, not chosen from.
    return qobject_cast<const QListView*>(widget) || qobject_cast<const QTreeView*>(widget);
}

QPushButton* TForm::buttonForEnter(QWidget* list) const
{
    // The first pass takes the first button in findChildren order that is default, visible and
    // enabled.
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->isDefault() && button->isVisible() && button->isEnabled())
            return button;
    // Qt keeps one default button per window, so a form of pages (a wizard)
    // has none on most of them: the page's own first button after the list
    // stands for it, unless it cancels.
    for (QWidget* next = list->nextInFocusChain(); next && next != list; next = next->nextInFocusChain()) {
        auto* button = qobject_cast<QPushButton*>(next);
        if (!button || !button->isVisible())
            continue;
        const auto* box = qobject_cast<const QDialogButtonBox*>(button->parentWidget());
        if (!button->isEnabled() || (box && box->buttonRole(button) == QDialogButtonBox::RejectRole))
            return nullptr;
        return button;
    }
    return nullptr;
}

void TForm::mousePressEvent(QMouseEvent* e)
{
    // Only a left click on the own frame is handled here. The press state is recorded before any
    // system move or resize begins.
    if (!lSpecial_ || e->button() != Qt::LeftButton)
        return QDialog::mousePressEvent(e);
    const FrameHit hit = hitTest(e->position().toPoint());
    buttons_.press(hit);
    startSystemFrameAction(hit);
    update();
}

void TForm::mouseMoveEvent(QMouseEvent* e)
{
    if (!lSpecial_)
        return QDialog::mouseMoveEvent(e);
    const FrameHit hit = hitTest(e->position().toPoint());
    // hover reports whether a hot state changed, so the form repaints only then.
    if (buttons_.hover(hit))
        update();
    updateCursor(hit);
}

void TForm::mouseReleaseEvent(QMouseEvent* e)
{
    if (!lSpecial_ || e->button() != Qt::LeftButton)
        return QDialog::mouseReleaseEvent(e);
    const FrameAction action = buttons_.release(hitTest(e->position().toPoint()));
    update();
    // Close is queued so this release handler finishes before the form closes.
    if (action == FrameAction::Close)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    else if (action == FrameAction::Help)
        WMHelp();
}

void TForm::leaveEvent(QEvent* e)
{
    QDialog::leaveEvent(e);
    // Leaving the window clears any hot button.
    if (lSpecial_ && buttons_.leave())
        update();
}

void TForm::startSystemFrameAction(FrameHit hit)
{
    QWindow* w = windowHandle();
    // There is no window handle before the native window exists.
    if (!w)
        return;
    // The caption starts a move. Only the left, right and bottom edges and the bottom corners
    // start a resize; the top edge has no case.
    switch (hit) {
    case htCaption:
        w->startSystemMove();
        break;
    case htLeft:
        w->startSystemResize(Qt::LeftEdge);
        break;
    case htRight:
        w->startSystemResize(Qt::RightEdge);
        break;
    case htBottom:
        w->startSystemResize(Qt::BottomEdge);
        break;
    case htBottomLeft:
        w->startSystemResize(Qt::BottomEdge | Qt::LeftEdge);
        break;
    case htBottomRight:
        w->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
        break;
    default:
        break;
    }
}

void TForm::updateCursor(FrameHit hit)
{
    switch (hit) {
    case htLeft:
    case htRight:
        setCursor(Qt::SizeHorCursor);
        break;
    case htBottom:
        setCursor(Qt::SizeVerCursor);
        break;
    case htBottomLeft:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case htBottomRight:
        setCursor(Qt::SizeFDiagCursor);
        break;
    default:
        // The caption, the buttons and the client get the normal cursor.
        unsetCursor();
        break;
    }
}

void TForm::paintEvent(QPaintEvent* e)
{
    if (!lSpecial_)
        return QDialog::paintEvent(e);
    QPainter p(this);
    paintFrame(p);
}

void TForm::paintFrame(QPainter& p)
{
    const QPalette& pal = palette();
    // A raised border is drawn: a dark outer line, light lines on the top and left, and shadow
    // lines on the bottom and right.
    p.fillRect(rect(), pal.color(QPalette::Window));
    p.setPen(pal.color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(1, 1, width() - 2, 1);
    p.drawLine(1, 1, 1, height() - 2);
    p.setPen(pal.color(QPalette::Shadow));
    p.drawLine(width() - 2, 1, width() - 2, height() - 2);
    p.drawLine(1, height() - 2, width() - 2, height() - 2);

    p.save();
    // Caption painting is clipped to the iconHeight band inside the 2-pixel border and moved by 2,
    // so the caption parts draw relative to the inside of the border.
    p.setClipRect(QRect(2, 2, width() - 4, metrics_.iconHeight));
    p.translate(2, 2);
    paintCaptionBand(p);
    paintIcons(p);
    paintCaptionText(p);
    paintCaptionButtons(p);
    p.restore();
}

void TForm::paintCaptionBand(QPainter& p)
{
    const int w = width();
    // Example: with captionHeight 30, the gradient covers y 2 to 26 and the 4-pixel strip covers
    // 26 to 30. Below that, up to iconHeight, is button colour.
    const int capEnd = metrics_.captionHeight - 4;
    if (isActiveWindow())
        fillGradient(p, QRect(0, 2, w, capEnd - 2), QColor(128, 161, 255), QColor(20, 80, 150));
    else
        fillGradient(p, QRect(0, 2, w, capEnd - 2), QColor(170, 200, 255), QColor(50, 120, 180));
    fillGradient(p, QRect(0, capEnd, w, 4), QColor(96, 96, 96), QColor(240, 240, 240));
    p.fillRect(QRect(0, metrics_.captionHeight, w, metrics_.iconHeight - metrics_.captionHeight),
               palette().color(QPalette::Button));
}

void TForm::paintIcons(QPainter& p)
{
    if (!bigIcon_.isNull()) {
        // The cutoff 126 matches the constructor: scale 125 gives the 40-pixel icon and any larger
        // scale gives the 48-pixel one.
        const bool small = scale_ < 126;
        const QRect at = small ? QRect(18, 15, 40, 40) : QRect(14, 11, 48, 48);
        p.drawPixmap(at, bigIcon_);
    } else {
        p.drawPixmap(QRect(13, 11, 32, 32), windowIcon().pixmap(32, 32));
    }
}

namespace {

QFont captionFont()
{
    QFont f = QApplication::font("QMdiSubWindowTitleBar");
    // QFontInfo gives the font's real pixel size even when it was set in points; one pixel is
    // added.
    f.setPixelSize(QFontInfo(f).pixelSize() + 1);
    return f;
}

// Room right of the caption for the help and close buttons.
constexpr int kCaptionButtonsWidth = 60;

}  // namespace

int TForm::captionLeft() const
{
    // The title starts further right when the large icon is shown.
    return bigIcon_.isNull() ? 64 : 90;
}

int TForm::captionWidth() const
{
    return captionLeft() + QFontMetrics(captionFont()).horizontalAdvance(windowTitle()) + kCaptionButtonsWidth;
}

void TForm::paintCaptionText(QPainter& p)
{
    const QString caption = windowTitle();
    if (caption.isEmpty())
        return;
    const QFont f = captionFont();
    p.setFont(f);
    const int left = captionLeft();
    // The title runs from captionLeft to 33 pixels short of the right edge and is cut with an
    // ellipsis when it is longer.
    const QRect box(left, 5, width() - 33 - left, metrics_.captionHeight - 10);
    const QString shown = QFontMetrics(f).elidedText(caption, Qt::ElideRight, box.width());
    // The title is drawn twice: navy first, then in the Base colour one pixel up and left, for a
    // raised look.
    p.setPen(QColor(0, 0, 128));
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    p.setPen(palette().color(QPalette::Base));
    p.drawText(box.translated(-1, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// The buttons stand where the hit test finds them, in window coordinates.
void TForm::paintCaptionButtons(QPainter& p)
{
    p.save();
    // This undoes the frame's shift of 2 in x.
    p.translate(-2, 0);
    // A close button that is pressed, or a form without a close box, shows the grey look.
    const int closeLook = (buttons_.lClosing || !style_.closeBox) ? 2 : buttons_.lCloseHot ? 1 : 0;
    paintButton(p, metrics_.closeButtonAt(width()), closeLook, true);
    if (buttons_.lHelpIcon) {
        const int helpLook = buttons_.lHelping ? 2 : buttons_.lHelpHot ? 1 : 0;
        paintButton(p, metrics_.helpButtonAt(width()), helpLook, false);
    }
    p.restore();
}

int TControl::WMHelp(const QWidget* control)
{
    // The result is always 0.
    openHelp(nearestHelpTopic(control));
    return 0;
}

}  // namespace lodrix
