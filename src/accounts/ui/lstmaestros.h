#pragma once
// The listings of the master files as the menu and the windows call them:
// the options dialog, then the print dialog and the listing. The company is
// the caller's, or the active one when none is given.

namespace lodrix {

class TEMPRESA;
struct MasterListingKind;
struct MasterListingOptions;

void LSTCUENTAS(TEMPRESA* company = nullptr);
void LSTSUBCUENTAS(TEMPRESA* company = nullptr);
void LSTCONCEPTOS(TEMPRESA* company = nullptr);
void LSTESTADOS(TEMPRESA* company = nullptr);

// The listing of the selection, to the destination the print dialog gives
// (paper, preview, PDF or spreadsheet) on the workstation's printer.
void printMasterListing(TEMPRESA& company, const MasterListingKind& kind, const MasterListingOptions& options);

}  // namespace lodrix
