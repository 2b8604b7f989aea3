#pragma once
// Print forms on the program's printer: the print dialog, paper, preview
// and PDF files through the global printer object.

namespace lodrix {

// Makes QVImpreso::Print use the program's printer.
void installFormPrinter();

}  // namespace lodrix
