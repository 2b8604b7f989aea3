#pragma once
// The window around the preview control, opened when a document goes to the
// screen. It keeps its document, so it stays useful after the job ended and
// the printer's settings were restored.

#include "printing/pagepicture.h"

#include <QWidget>
#include <functional>

namespace lodrix {

class TPreviewControl;
class TPrinter;

class PreviewWindow : public QWidget {
public:
    // `print` prints the document on paper (the preview's print button).
    PreviewWindow(DocumentPtr document, std::function<bool(const RecordedDocument&)> print,
                  QWidget* parent = nullptr);
    TPreviewControl* control() const { return control_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TPreviewControl* control_;
    bool fitted_ = false;
};

// Opens a preview window for the document; it deletes itself when closed.
void showPreviewWindow(DocumentPtr document, TPrinter& printer);

}  // namespace lodrix
