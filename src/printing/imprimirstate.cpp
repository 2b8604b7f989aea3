/*
 * Keeps the print dialog's choices apart from its widgets and passes them to the TPrinter. The
 * constructor takes a sorted copy of the printer names, starts on the screen destination when the
 * printer is in preview, and loads copies and collate from the printer. choosePrinter and
 * configure reload copies and collate, because both change the printer's own settings.
 * setDestination updates the preview and e-mail flags at once, while copies and collate reach the
 * printer only in accept, and only for the printer destination.
 */
#include "printing/imprimirstate.h"

#include "platform/collation.h"
#include "printing/tprinter.h"

#include <algorithm>

namespace lodrix {

ImprimirState::ImprimirState(TPrinter& printer, bool excelOffered)
    : printer_(printer),
      excelOffered_(excelOffered),
      sortedPrinters_(printer.aPrinterNames()),
      destination_(printer.lPreview ? PrintDestination::Pantalla : PrintDestination::Impresora)
{
    // Sorted by Spanish collation ignoring case, so the rows no longer follow the printer's own
    // list order.
    std::sort(sortedPrinters_.begin(), sortedPrinters_.end(), SpanishLess{CaseMode::Insensitive});
    reloadCopies();
}

QStringList ImprimirState::printerList() const
{
    return hasPrinters() ? sortedPrinters_ : QStringList{QStringLiteral("< No hay impresoras instaladas >")};
}

int ImprimirState::printerRow() const
{
    // Finds the current printer by name; the result is -1 when that name is not in the list.
    return hasPrinters() ? int(sortedPrinters_.indexOf(printer_.cPrinterName())) : 0;
}

void ImprimirState::choosePrinter(int row)
{
    if (row < 0 || row >= sortedPrinters_.size())
        return;
    // A sorted row is mapped back to the printer's own index through its name.
    printer_.setPrinterIndex(int(printer_.aPrinterNames().indexOf(sortedPrinters_[row])));
    reloadCopies();
}

void ImprimirState::configure(QWidget* parent)
{
    printer_.DocumentSetup(parent);
    reloadCopies();
}

void ImprimirState::reloadCopies()
{
    // A printer reporting 0 copies shows 1, and one reporting 150 shows 99.
    copies_ = std::clamp(printer_.nCopies(), kMinCopies, kMaxCopies);
    collate_ = printer_.lCollate();
}

void ImprimirState::setDestination(PrintDestination destination)
{
    destination_ = destination;
    printer_.lPreview = destination == PrintDestination::Pantalla;
    printer_.lEMail = destination == PrintDestination::EMail;
}

void ImprimirState::setCopies(int copies) { copies_ = std::clamp(copies, kMinCopies, kMaxCopies); }

bool ImprimirState::printerControlsEnabled() const
{
    return hasPrinters() && destination_ == PrintDestination::Impresora;
}

bool ImprimirState::destinationVisible(PrintDestination destination) const
{
    switch (destination) {
    case PrintDestination::EMail: return !printer_.cEMail.isEmpty() && printer_.CanPrintToPdf();
    default: return true;
    }
}

bool ImprimirState::destinationEnabled(PrintDestination destination) const
{
    switch (destination) {
    case PrintDestination::Impresora:
    case PrintDestination::Pantalla: return hasPrinters();
    case PrintDestination::Excel: return excelOffered_;
    default: return destinationVisible(destination);
    }
}

bool ImprimirState::acceptEnabled() const
{
    // Without printers only the destinations that need none can be accepted.
    return hasPrinters() || destination_ == PrintDestination::Excel || destination_ == PrintDestination::EMail;
}

bool ImprimirState::accept(const std::function<QString()>& choosePdfFile)
{
    if (!acceptEnabled())
        return false;
    if (destination_ == PrintDestination::Impresora && printer_.isPdfPrinter()) {
        QString file = choosePdfFile ? choosePdfFile() : QString();
        if (file.isEmpty())
            return false;
        if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            file += QStringLiteral(".pdf");
        printer_.cPdfDestination = file;
    }
    // Copies and collate are left alone for the screen, Excel and e-mail destinations.
    if (destination_ == PrintDestination::Impresora) {
        printer_.setCopies(copies_);
        printer_.setCollate(collate_);
    }
    return true;
}

}  // namespace lodrix
