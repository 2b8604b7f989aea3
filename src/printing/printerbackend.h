#pragma once
// The installed printers and the devices that print on paper. The system's
// printers come through CUPS; tests install their own list and print "on
// paper" into PDF files, so no test reaches a real printer.

#include "printing/pagepicture.h"

#include <QStringList>
#include <memory>

class QPagedPaintDevice;
class QWidget;

namespace lodrix {

class PrinterBackend {
public:
    virtual ~PrinterBackend() = default;

    virtual QStringList printerNames() = 0;
    virtual QString defaultPrinterName() = 0;
    // The sheet the settings' printer prints on; without a printer, the
    // sheet of a PDF document.
    virtual PageFormat pageFormat(const PrinterSettings& settings) = 0;
    // A device printing on paper with the settings, or nullptr with the
    // reason in `error`.
    virtual std::unique_ptr<QPagedPaintDevice> openPaper(const PrinterSettings& settings, const QString& title,
                                                         QString* error) = 0;
    // The printer's own set-up dialog; true when accepted (the settings then
    // hold the choices).
    virtual bool documentSetup(PrinterSettings& settings, QWidget* parent) = 0;
};

// The printer that writes a PDF file, always in the printer list beside the
// system's printers (the platform the program was made for has one too).
inline const QString kPdfPrinterName = QStringLiteral("Imprimir a PDF");

// The sheet of a PDF document made without a printer.
PageFormat pdfPageFormat(const PrinterSettings& settings);
// The page set-up of the PDF printer; true when accepted.
bool pdfPageSetup(PrinterSettings& settings, QWidget* parent);

std::unique_ptr<PrinterBackend> makeSystemPrinterBackend();

}  // namespace lodrix
