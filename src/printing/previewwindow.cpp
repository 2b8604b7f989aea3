#include "printing/previewwindow.h"

#include "core/ui/ownedwindow.h"
#include "printing/tpreviewcontrol.h"
#include "printing/tprinter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace lodrix {

PreviewWindow::PreviewWindow(DocumentPtr document, std::function<bool(const RecordedDocument&)> print,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), control_(new TPreviewControl(document, this))
{
    setWindowTitle(document ? document->title : QString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control_);
    connect(control_, &TPreviewControl::closeRequested, this, &QWidget::close);
    connect(control_, &TPreviewControl::printRequested, this, [document, print] {
        if (document && print)
            print(*document);
    });
    // As large as a portrait page on a tall screen; keepOnScreen makes it
    // smaller where the screen is.
    resize(900, 1000);
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The first time it is shown, when the window has its size: a sheet wider
// than the window (a landscape listing) is shown whole across.
void PreviewWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!fitted_) {
        fitted_ = true;
        control_->fitPageWidth();
    }
}

void showPreviewWindow(DocumentPtr document, TPrinter& printer)
{
    auto* window = new PreviewWindow(
        std::move(document), [&printer](const RecordedDocument& doc) { return printer.printDocument(doc); },
        currentOwner());
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A preview asked for from a modal dialog (the 303's "Pantalla") is owned
    // by it, so the dialog does not block it.
    showInFront(window);
}

}  // namespace lodrix
