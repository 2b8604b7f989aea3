// Starting and ending a print run of a form.

#include "printforms/impreso.h"
#include "printforms/printcanvas.h"
#include "printforms/printrun.h"

namespace lodrix {

bool QVImpreso::DoPrint(PrintCanvas& canvas)
{
    return PrintRun(*this, canvas).DoPrint();
}

QVImpreso::Printer& QVImpreso::printer()
{
    static Printer installed;
    return installed;
}

bool QVImpreso::Print(const QString& printerName, bool dialog, const QString& pdfFile)
{
    if (printer())
        return printer()(*this, printerName, dialog, pdfFile);
    return !pdfFile.isEmpty() && printToPdf(pdfFile);
}

bool QVImpreso::printToPdf(const QString& pdfFile)
{
    // A form without pages starts no document.
    if (Paginas().empty())
        return false;
    if (OnBeforePrint)
        OnBeforePrint(*this);
    const QVImpresoPagina& first = *Paginas().front();
    PdfPrintCanvas canvas(pdfFile, Descripcion);
    if (!canvas.begin(QSizeF(first.Ancho, first.Alto), first.Orientacion == 1))
        return false;
    if (OnBeginPrint)
        OnBeginPrint(*this);
    const bool printed = DoPrint(canvas);
    if (OnEndPrint)
        OnEndPrint(*this);
    return canvas.finish() && printed;
}

}  // namespace lodrix
