/*
 * Runs each master-file listing in one sequence: pick the company, show that listing's options
 * dialog, and on "Aceptar" pass its kind and options to printMasterListing. The four entry points
 * differ only in the dialog class they give runListing.
 */
#include "accounts/ui/lstmaestros.h"

#include "accounts/ui/lstdialogs.h"
#include "core/empresa.h"
#include "core/tparametros.h"
#include "listing/ui/tlistado.h"
#include "listwindow/mainfolder.h"

#include <optional>

namespace lodrix {

namespace {

template <class Dialog>
void runListing(TEMPRESA* company)
{
    // menuCompany replaces a null company with the one the menu works on. A null result ends the
    // run before any dialog is built.
    company = menuCompany(company);
    if (!company)
        return;
    Dialog dialog(menuDialogParent(), company);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printMasterListing(*company, dialog.kind(), dialog.options());
}

}  // namespace

void LSTCUENTAS(TEMPRESA* company)
{
    runListing<TLstCuentas>(company);
}

void LSTSUBCUENTAS(TEMPRESA* company)
{
    runListing<TLstSubcuentas>(company);
}

void LSTCONCEPTOS(TEMPRESA* company)
{
    runListing<TLstConceptos>(company);
}

void LSTESTADOS(TEMPRESA* company)
{
    runListing<TLstEstados>(company);
}

void printMasterListing(TEMPRESA& company, const MasterListingKind& kind, const MasterListingOptions& options)
{
    TListado lst;
    std::optional<bool> spreadsheet;
    if (lst.New(kind.title, &spreadsheet, OPARAMETROS().Impresora).lOk)
        writeMasterListing(lst, company, kind, options);
    lst.End();
}

}  // namespace lodrix
