// The system's printers through Qt's print support (CUPS on Linux).

#include "printing/printerbackend.h"

#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace lodrix {

// The PDF sheet takes the settings' size and orientation, with A4 when no valid size is stored,
// and has no margins; the format's other fields keep their defaults.
PageFormat pdfPageFormat(const PrinterSettings& settings)
{
    PageFormat format;
    format.layout = QPageLayout(settings.pageSize.isValid() ? settings.pageSize : QPageSize(QPageSize::A4),
                                settings.orientation, QMarginsF());
    return format;
}

namespace {

// Runs the dialog on a printer the caller has already configured. Only when it is accepted are the
// size, orientation, copies and collation copied back into the settings; a cancelled dialog leaves
// them as they were.
bool runPageSetup(QPrinter& printer, PrinterSettings& settings, QWidget* parent)
{
    QPageSetupDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings.pageSize = printer.pageLayout().pageSize();
    settings.orientation = printer.pageLayout().orientation();
    settings.copies = printer.copyCount();
    settings.collate = printer.collateCopies();
    return true;
}

void configure(QPrinter& printer, const PrinterSettings& settings)
{
    printer.setPrinterName(settings.printerName);
    printer.setCopyCount(settings.copies);
    printer.setCollateCopies(settings.collate);
    // An invalid stored size is skipped, so the printer keeps its own default sheet.
    if (settings.pageSize.isValid())
        printer.setPageSize(settings.pageSize);
    printer.setPageOrientation(settings.orientation);
}

class SystemPrinterBackend : public PrinterBackend {
public:
    QStringList printerNames() override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinterName() override { return QPrinterInfo::defaultPrinterName(); }

    PageFormat pageFormat(const PrinterSettings& settings) override
    {
        // An empty printer name means PDF output, so the sheet comes from pdfPageFormat and no
        // QPrinter is made.
        if (settings.printerName.isEmpty())
            return pdfPageFormat(settings);
        QPrinter printer(QPrinter::HighResolution);
        configure(printer, settings);
        // The format carries the configured printer's layout and its high-resolution dots per
        // inch, so drawings in device pixels fit that printer's sheet.
        return {printer.pageLayout(), printer.resolution()};
    }

    std::unique_ptr<QPagedPaintDevice> openPaper(const PrinterSettings& settings, const QString& title,
                                                 QString* error) override
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        configure(*printer, settings);
        printer->setDocName(title);
        // The check runs after configure, so a printer name that configure set on an invalid
        // printer is refused, with that name in the message.
        if (settings.printerName.isEmpty() || !printer->isValid()) {
            if (error)
                *error = QStringLiteral("La impresora \"%1\" no está disponible.").arg(settings.printerName);
            return nullptr;
        }
        return printer;
    }

    bool documentSetup(PrinterSettings& settings, QWidget* parent) override
    {
        // Without a printer name there is no system set-up, and the result is false as for a
        // cancelled dialog.
        if (settings.printerName.isEmpty())
            return false;
        QPrinter printer(QPrinter::HighResolution);
        configure(printer, settings);
        return runPageSetup(printer, settings, parent);
    }
};

}  // namespace

bool pdfPageSetup(PrinterSettings& settings, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The dialog opens on the sheet that pdfPageFormat would give for these settings.
    printer.setPageSize(settings.pageSize.isValid() ? settings.pageSize : QPageSize(QPageSize::A4));
    printer.setPageOrientation(settings.orientation);
    return runPageSetup(printer, settings, parent);
}

std::unique_ptr<PrinterBackend> makeSystemPrinterBackend() { return std::make_unique<SystemPrinterBackend>(); }

}  // namespace lodrix
