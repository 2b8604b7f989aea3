#include "printing/previewwindow.h"

#include "core/ui/ownedwindow.h"
#include "printing/tpreviewcontrol.h"
#include "printing/tprinter.h"

#include <QApplication>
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
    resize(900, 1000);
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
