// Starting and ending a print run of a form.

#include "printforms/impreso.h"
#include "printforms/printcanvas.h"
#include "printforms/printjob.h"
#include "printforms/printrun.h"

namespace lodrix {

bool QVImpreso::DoPrint(PrintCanvas& canvas)
{
    return PrintRun(*this, canvas).DoPrint();
}

QVImpreso::Printer& QVImpreso::printer()
{
    // One printer function per process, empty until one is installed.
    static Printer installed;
    return installed;
}

bool QVImpreso::Print(const QString& printerName, bool dialog, const QString& pdfFile)
{
    // An installed printer takes every request, PDF output included.
    if (printer())
        return printer()(*this, printerName, dialog, pdfFile);
    // Without one, only PDF output works, and an empty file name fails.
    return !pdfFile.isEmpty() && printToPdf(pdfFile);
}

bool QVImpreso::printToPdf(const QString& pdfFile)
{
    // A form without pages starts no document.
    if (Paginas().empty())
        return false;
    std::optional<PdfPrintCanvas> canvas;
    // Runs after OnBeforePrint, so the page count is checked again here.
    const auto start = [&]() -> PrintCanvas* {
        // OnBeforePrint may have emptied the form.
        if (Paginas().empty())
            return nullptr;
        const QVImpresoPagina& first = *Paginas().front();
        canvas.emplace(pdfFile, Descripcion);
        // The document takes the first page's size, and Orientacion 1 makes it landscape.
        return canvas->begin(QSizeF(first.Ancho, first.Alto), first.Orientacion == 1) ? &*canvas : nullptr;
    };
    return printDocument(*this, start, [&] { return canvas->finish(); });
}

bool printDocument(QVImpreso& form, const std::function<PrintCanvas*()>& startDocument,
                   const std::function<bool()>& endDocument)
{
    if (form.OnBeforePrint)
        form.OnBeforePrint(form);
    PrintCanvas* canvas = startDocument();
    if (!canvas)
        return false;
    if (form.OnBeginPrint)
        form.OnBeginPrint(form);
    const bool printed = form.DoPrint(*canvas);
    if (form.OnEndPrint)
        form.OnEndPrint(form);
    // The document is closed even when printing failed; the result is true only if both steps
    // succeed.
    return endDocument() && printed;
}

}  // namespace lodrix
