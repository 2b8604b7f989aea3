#pragma once
// "Resultados SII": the invoices the agency accepted, with the receipt code
// stored on each, and the lines it refused, on two pages.

#include "core/ui/tform.h"
#include "grid/gridrow.h"
#include "tax/siirespuesta.h"

class QStatusBar;
class QTabWidget;

namespace lodrix {

class TEditBrowse;

class TSIIResult : public TForm {
public:
    TSIIResult(QWidget* parent, const SiiRespuesta& respuesta);

    // The message column fills what the others leave of the grid's width.
    void FitMessageColumns();

    QStatusBar* oStatusBar;
    QTabWidget* oTabs;
    TEditBrowse* oCorrectos;
    TEditBrowse* oErrores;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    GridRows correctos_;
    GridRows errores_;
};

}  // namespace lodrix
