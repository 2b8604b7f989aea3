#pragma once
// The print run of a form: the bands of each page laid out from top to
// bottom over the records of their tables, new pages started where bands do
// not fit, every item painted through its kind's painter. Rectangles are in
// millimetres from the sheet's top-left corner.

#include "printforms/printcanvas.h"

#include "platform/value.h"

#include <vector>

namespace lodrix {

class QVImpreso;
class QVImpresoPagina;
class QVImpresoBanda;
class QVImpresoItem;

struct PrintRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

class PrintRun {
public:
    PrintRun(QVImpreso& form, PrintCanvas& canvas);

    // Every page definition in order; false when the device failed.
    bool DoPrint();

    // The band printing algorithm's steps, public for the tests of layout.
    PrintRect PrintNewPage(QVImpresoPagina& page);
    // 0 when no more records follow, 1 when the band prints again.
    int PrintBanda(QVImpresoPagina& page, QVImpresoBanda& band, PrintRect& rect, bool firstDetail);
    void PrintFondo(QVImpresoPagina& page);
    // Paints the band's items; the rectangle comes back with its bottom
    // where the band ended.
    PrintRect printBand(QVImpresoBanda& band, PrintRect rect);

private:
    struct GroupState {
        QVImpresoBanda* band = nullptr;
        Value last;
    };

    void distributeBands(QVImpresoPagina& page);
    // The item's text with its fields substituted, values escaped for the
    // markup of the kinds that have one.
    QString substitutedText(const QVImpresoItem& item) const;
    bool conditionHolds(const QVImpresoBanda& band) const;
    bool fits(const PrintRect& rect, double height) const;
    void closePage(QVImpresoPagina& page);
    void startNextPage(QVImpresoPagina& page, PrintRect& rect);
    bool recordLoop(QVImpresoPagina& page);
    void printWhileMore(QVImpresoPagina& page, const std::vector<QVImpresoBanda*>& bands, PrintRect& rect);

    QVImpreso& form_;
    PrintCanvas& canvas_;
    bool deviceFailed_ = false;
    // Bands placed by a new page itself, and the first band after them,
    // take no fit test: each page takes at least one band, so a run ends.
    bool placingPageHeads_ = false;
    double bodyTop_ = 0;
    bool firstDetail_ = true;

    double nPie = 0;
    double nPiePagina = 0;
    std::vector<QVImpresoBanda*> aCabecera, aCuerpo, aPieGrupo, aSumaSigue, aResumen, aPie, aPiePagina;
    std::vector<GroupState> aGrupo;
};

}  // namespace lodrix
