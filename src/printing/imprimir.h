#pragma once
// IMPRIMIR: the start of every print job. Saves the printer's settings,
// shows the print dialog and tells whether printing may go on; a cancelled
// dialog restores the settings at once, an accepted job restores them when
// it ends (TPrinter::Restore).

#include <QString>
#include <functional>
#include <optional>

namespace lodrix {

class TImprimir;

// `excel`: null, or empty, offers the spreadsheet destination; false
// disables it. After an accepted dialog it holds whether it was chosen.
bool IMPRIMIR(std::optional<bool>* excel = nullptr, const QString& printerName = {}, bool dialog = true);

// How the dialog is run: modally by default; tests drive it themselves and
// answer whether it was accepted.
using PrintDialogRunner = std::function<bool(TImprimir&)>;
void setPrintDialogRunner(PrintDialogRunner runner);

}  // namespace lodrix
