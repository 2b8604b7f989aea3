#include "printforms/ui/formprinter.h"

#include "printforms/impreso.h"
#include "printforms/printcanvas.h"
#include "printforms/printjob.h"

#include "printing/imprimir.h"
#include "printing/tprinter.h"

namespace lodrix {

namespace {

constexpr int kPortrait = 1;
constexpr int kLandscape = 2;

// The printer's pages as a print canvas: each page takes its orientation
// before it starts, and drawing starts at the sheet's corner rather than
// the printable area's.
class PrinterCanvas final : public PrintCanvas {
public:
    explicit PrinterCanvas(TPrinter& printer) : printer_(printer) {}

    bool startPage(QSizeF, bool landscape) override
    {
        printer_.setOrientation(landscape ? kLandscape : kPortrait);
        if (!printer_.StartPage() || !printer_.oCanvas())
            return false;
        const QPoint corner = printer_.PrintableRes().topLeft();
        printer_.oCanvas()->translate(-corner.x(), -corner.y());
        return true;
    }
    void endPage() override { printer_.EndPage(); }
    QPainter& painter() override { return *printer_.oCanvas(); }
    int resolution() const override { return printer_.Resolution().width(); }

private:
    TPrinter& printer_;
};

bool printWithPrinter(QVImpreso& form, const QString& printerName, bool dialog, const QString& pdfFile)
{
    if (form.Paginas().empty())
        return false;
    TPrinter& printer = PRINTER();
    // One backup for the job: the dialog takes it, or it is taken here when
    // there is no dialog; the one restore at the end puts the user's
    // settings back.
    if (pdfFile.isEmpty()) {
        std::optional<bool> excel = false;
        if (!IMPRIMIR(&excel, printerName, dialog))
            return false;
    } else {
        printer.Backup(printerName);
    }
    printer.setOrientation(form.Paginas().front()->Orientacion == 1 ? kLandscape : kPortrait);
    printer.setCopies(1);

    PrinterCanvas canvas(printer);
    const bool printed = printDocument(
        form, [&]() -> PrintCanvas* { return printer.StartDoc(form.Descripcion, pdfFile) ? &canvas : nullptr; },
        [&] { return printer.EndDoc(printer.lPreview && dialog && pdfFile.isEmpty()); });
    printer.Restore();
    return printed;
}

}  // namespace

void installFormPrinter()
{
    QVImpreso::printer() = printWithPrinter;
}

}  // namespace lodrix
