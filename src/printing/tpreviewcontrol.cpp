/*
 * Shows a recorded document one page at a time inside a scroll area, under a toolbar that moves
 * between pages, zooms and asks for printing or closing. Page number and zoom live in current_ and
 * zoom_; every setter clamps its value and then calls updateState, which redraws the page through
 * PageView and re-enables the toolbar actions. In debug mode an extra action saves the shown page,
 * asking for the file through a swappable, process-wide chooser.
 */
#include "printing/tpreviewcontrol.h"

#include "core/programstate.h"

#include "platform/prompter.h"
#include "platform/workdir.h"
#include "printing/pagerender.h"

#include <QAction>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace lodrix {

// Draws one recorded page at the preview's scale.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent) {}

    // Scale converts the page's device pixels to screen pixels. For example, a page 4960 pixels
    // wide at 600 dpi on a 96 dpi screen at zoom 1 gets 0.16 and is 793 pixels wide. A null page
    // gives an empty widget.
    void show(const RecordedPage* page, double zoom)
    {
        page_ = page;
        // At zoom 1 the sheet has its real size on the screen.
        scale_ = page ? zoom * logicalDpiX() / page->format.dpi : 1.0;
        resize(page ? (QSizeF(page->format.paperPixels()) * scale_).toSize() : QSize());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!page_)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // After this, paintPage draws in the page's own device pixels.
        painter.scale(scale_, scale_);
        paintPage(painter, *page_);
    }

private:
    const RecordedPage* page_ = nullptr;
    double scale_ = 1.0;
};

namespace {


// Each step multiplies or divides by 1.25. From 1, six steps in reach about 3.81 and the seventh
// clamps to 4. Seven steps out clamp at 0.25.
constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4.0;

QString chooseWithKeptDialog(QWidget* parent)
{
    // One dialog for the whole run, so it remembers the last folder.
    static QFileDialog* dialog = [] {
        auto* d = new QFileDialog(nullptr, QStringLiteral("Guardar página"), workingFolder());
        d->setAcceptMode(QFileDialog::AcceptSave);
        d->setNameFilters({QStringLiteral("Imagen SVG (*.svg)"), QStringLiteral("Documento PDF (*.pdf)")});
        d->selectFile(QStringLiteral("Listado.svg"));
        return d;
    }();
    // Passing the current flags keeps it a dialog window while it becomes modal over this preview.
    dialog->setParent(parent, dialog->windowFlags());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().front();
}

std::function<QString(QWidget*)>& saveFileChooser()
{
    // A static slot so one chooser serves every preview.
    static std::function<QString(QWidget*)> chooser = chooseWithKeptDialog;
    return chooser;
}

}  // namespace


void TPreviewControl::setSaveFileChooser(std::function<QString(QWidget*)> chooser)
{
    // An empty chooser puts back the kept dialog, so SavePage always has something to call.
    saveFileChooser() = chooser ? std::move(chooser) : chooseWithKeptDialog;
}

TPreviewControl::TPreviewControl(DocumentPtr document, QWidget* parent)
    : QWidget(parent),
      document_(std::move(document)),
      toolBar_(new QToolBar(this)),
      scroll_(new QScrollArea(this)),
      view_(new PageView(scroll_)),
      pageLabel_(new QLabel(this))
{
    first_ = addToolAction(QStringLiteral("go-first"), QStyle::SP_MediaSkipBackward, QStringLiteral("Primera página"));
    previous_ = addToolAction(QStringLiteral("go-previous"), QStyle::SP_ArrowBack, QStringLiteral("Página anterior"));
    next_ = addToolAction(QStringLiteral("go-next"), QStyle::SP_ArrowForward, QStringLiteral("Página siguiente"));
    last_ = addToolAction(QStringLiteral("go-last"), QStyle::SP_MediaSkipForward, QStringLiteral("Última página"));
    toolBar_->addWidget(pageLabel_);
    toolBar_->addSeparator();
    zoomIn_ = addToolAction(QStringLiteral("zoom-in"), QStyle::SP_ArrowUp, QStringLiteral("Ampliar"));
    zoomOut_ = addToolAction(QStringLiteral("zoom-out"), QStyle::SP_ArrowDown, QStringLiteral("Reducir"));
    toolBar_->addSeparator();
    print_ = addToolAction(QStringLiteral("document-print"), QStyle::SP_FileIcon, QStringLiteral("Imprimir"));
    QAction* close = addToolAction(QStringLiteral("window-close"), QStyle::SP_DialogCloseButton, QStringLiteral("Cerrar"));
    if (lodrix::debugMode()) {
        // The developer's button goes in at position 8, before the print button.
        savePage_ = new QAction(QIcon::fromTheme(QStringLiteral("document-save-as"),
                                                 style()->standardIcon(QStyle::SP_DialogSaveButton)),
                                QStringLiteral("Guardar esta página como SVG o PDF"), this);
        // value() gives nullptr past the end, and inserting before nullptr appends the action.
        toolBar_->insertAction(toolBar_->actions().value(8), savePage_);
        connect(savePage_, &QAction::triggered, this, &TPreviewControl::SavePage);
    }

    first_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
    previous_->setShortcut(QKeySequence::MoveToPreviousPage);
    next_->setShortcut(QKeySequence::MoveToNextPage);
    last_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));
    connect(first_, &QAction::triggered, this, [this] { setCurrentPage(0); });
    connect(previous_, &QAction::triggered, this, [this] { setCurrentPage(current_ - 1); });
    connect(next_, &QAction::triggered, this, [this] { setCurrentPage(current_ + 1); });
    // The setters clamp, so these need no bounds checks of their own.
    connect(last_, &QAction::triggered, this, [this] { setCurrentPage(pageCount() - 1); });
    connect(zoomIn_, &QAction::triggered, this, [this] { setZoom(zoom_ * kZoomStep); });
    connect(zoomOut_, &QAction::triggered, this, [this] { setZoom(zoom_ / kZoomStep); });
    connect(print_, &QAction::triggered, this, &TPreviewControl::printRequested);
    connect(close, &QAction::triggered, this, &TPreviewControl::closeRequested);

    scroll_->setWidget(view_);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar_);
    layout->addWidget(scroll_);
    updateState();
}

QAction* TPreviewControl::addToolAction(const QString& icon, QStyle::StandardPixmap fallback, const QString& tip)
{
    QAction* action = toolBar_->addAction(QIcon::fromTheme(icon, style()->standardIcon(fallback)), tip);
    action->setToolTip(tip);
    return action;
}

int TPreviewControl::pageCount() const { return document_ ? int(document_->pages.size()) : 0; }

void TPreviewControl::setCurrentPage(int page)
{
    // The upper bound is never below 0, so with no pages the page is 0. With 3 pages, -1 gives 0
    // and 10 gives 2.
    current_ = std::clamp(page, 0, std::max(0, pageCount() - 1));
    updateState();
}

void TPreviewControl::setZoom(double zoom)
{
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    updateState();
}

void TPreviewControl::fitPageWidth()
{
    if (pageCount() == 0)
        return;
    // The current page's sheet width at zoom 1, in screen pixels.
    const RecordedPage& page = document_->pages[size_t(current_)];
    const double sheet = double(page.format.paperPixels().width()) * logicalDpiX() / page.format.dpi;
    // Room for the vertical scroll bar a tall page brings.
    const int room = scroll_->width() - 2 * scroll_->frameWidth()
                     - scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    // Only shrinks. For example, a sheet 793 pixels wide with 600 pixels of room gives zoom 0.757;
    // a sheet narrower than the room keeps the current zoom.
    if (sheet > 0 && room > 0 && sheet > room)
        setZoom(std::max(kMinZoom, room / sheet));
}

void TPreviewControl::updateState()
{
    const int count = pageCount();
    // With no pages, current_ is 0 and the view is cleared instead of indexing an empty list.
    view_->show(count > 0 ? &document_->pages[size_t(current_)] : nullptr, zoom_);
    pageLabel_->setText(count > 0 ? QStringLiteral(" Página %1 de %2 ").arg(current_ + 1).arg(count) : QString());
    first_->setEnabled(current_ > 0);
    previous_->setEnabled(current_ > 0);
    next_->setEnabled(current_ + 1 < count);
    last_->setEnabled(current_ + 1 < count);
    zoomIn_->setEnabled(zoom_ < kMaxZoom);
    zoomOut_->setEnabled(zoom_ > kMinZoom);
    // The document's printer name is needed because printing replays it with its own settings.
    print_->setEnabled(count > 0 && document_ && !document_->settings.printerName.isEmpty());
    if (savePage_)
        savePage_->setEnabled(count > 0);
}

void TPreviewControl::SavePage()
{
    if (pageCount() == 0)
        return;
    // An empty name means the user cancelled, and nothing is saved.
    const QString fileName = saveFileChooser()(this);
    if (fileName.isEmpty())
        return;
    if (!savePageFramed(document_->pages[size_t(current_)], fileName))
        MsgStop(QStringLiteral("No se ha podido guardar la página en \"%1\".").arg(fileName));
}

}  // namespace lodrix
