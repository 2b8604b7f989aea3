/*
 * Wraps a print job's start around the print dialog. It saves the printer's settings, runs the
 * dialog through a replaceable runner and puts back the working directory. It restores the
 * settings when the dialog is cancelled.
 */
#include "printing/imprimir.h"

#include "printing/timprimir.h"
#include "printing/tprinter.h"

#include <QApplication>
#include <QDir>

namespace lodrix {

namespace {

bool runModally(TImprimir& dialog) { return dialog.exec() == QDialog::Accepted; }

PrintDialogRunner& dialogRunner()
{
    static PrintDialogRunner runner = runModally;
    return runner;
}

}  // namespace

// A null runner restores the modal default.
void setPrintDialogRunner(PrintDialogRunner runner) { dialogRunner() = runner ? std::move(runner) : runModally; }

bool IMPRIMIR(std::optional<bool>* excel, const QString& printerName, bool dialog)
{
    TPrinter& printer = PRINTER();
    const QString folder = QDir::currentPath();
    printer.Backup(printerName);
    bool answer = true;
    if (dialog) {
        // The spreadsheet choice is offered unless `excel` holds false.
        const bool excelOffered = !(excel && excel->has_value() && !excel->value());
        TImprimir window(printer, excelOffered, QApplication::activeWindow());
        answer = dialogRunner()(window);
        if (answer && excel)
            *excel = window.state().excelChosen();
    }
    // Whatever the dialog did to the working directory, it is restored before returning.
    QDir::setCurrent(folder);
    if (!answer)
        printer.Restore();
    return answer;
}

}  // namespace lodrix
