/*
 * Runs a form's print on a canvas. DoPrint walks the page definitions: distributeBands sorts each
 * one's bands by kind, and recordLoop opens a page, repeats group heads, detail bands and group
 * footers until no detail band asks for another record, then prints summaries and document footers
 * and closes the page. PrintBanda is the single path for every band: it tests the fit, breaks the
 * page through startNextPage and closePage, paints through printBand and moves rect.top down. Once
 * deviceFailed_ is set, bands stop printing and the run answers false.
 */
#include "printforms/printrun.h"

#include "printforms/impreso.h"
#include "printforms/itempaint.h"
#include "printforms/items.h"
#include "printforms/minihtml.h"
#include "printforms/richpaint.h"

#include "platform/keyboardstate.h"

#include <QFileInfo>
#include <cmath>

namespace lodrix {

namespace {

// Sets a flag for a scope and puts the old value back.
class FlagScope {
public:
    // The old value is saved before the new one is set, so nested scopes on the same flag each
    // restore what they found.
    FlagScope(bool& flag, bool value) : flag_(flag), old_(flag) { flag_ = value; }
    ~FlagScope() { flag_ = old_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool old_;
};

// Only a logical true counts; a number or text from an expression never does.
bool isTrue(const Value& v) { return v.isLogical() && v.toBool(); }

void resizeNamedBand(QVImpresoBanda& band, const std::optional<double>& height)
{
    // Leaves the band alone when the form gives no height or the band has no items.
    if (!height || band.Items().empty())
        return;
    band.Altura = *height;
    band.Items().front()->Alto = *height;
}

}  // namespace

PrintRun::PrintRun(QVImpreso& form, PrintCanvas& canvas) : form_(form), canvas_(canvas) {}

bool PrintRun::DoPrint()
{
    // The guard closes the tables and clears lPrinting on every return, including the early false
    // from recordLoop.
    struct Printing {
        explicit Printing(QVImpreso& form) : form_(form) { form_.lPrinting = true; }
        ~Printing()
        {
            form_.Tablas.closeAll();
            form_.lPrinting = false;
        }
        QVImpreso& form_;
    } printing(form_);

    form_.Tablas.openAll();
    // The page field starts at 0 and each PrintNewPage adds one, so the first page is 1.
    form_.Campos.insert(QStringLiteral("Página"), Value(0));
    // Set once for the whole run, so only the first detail band of the first pass skips the fit
    // test.
    firstDetail_ = true;
    for (const auto& page : form_.Paginas()) {
        distributeBands(*page);
        if (!recordLoop(*page))
            return false;
    }
    return !deviceFailed_;
}

void PrintRun::distributeBands(QVImpresoPagina& page)
{
    // Lists and footer heights belong to one page definition, so each page definition starts them
    // empty.
    nPie = nPiePagina = 0;
    aCabecera.clear(), aCuerpo.clear(), aPieGrupo.clear(), aSumaSigue.clear(), aResumen.clear(), aPie.clear(),
        aPiePagina.clear(), aGrupo.clear();
    for (const auto& owned : page.Items()) {
        QVImpresoBanda* band = owned.get();
        const int kind = int(band->Tipo());
        switch (kind) {
        case kEncabezadoDePagina:
        case kCabecera:
            if (kind == kEncabezadoDePagina && band->Nombre() == u"Membrete")
                resizeNamedBand(*band, form_.AlturaMembrete);
            aCabecera.push_back(band);
            break;
        case kSumaYSigue: aSumaSigue.push_back(band); break;
        case kResumen: aResumen.push_back(band); break;
        // Each group starts with an empty last value, so its head prints on the first pass unless
        // its expression also gives an empty value.
        case kGrupo: aGrupo.push_back({band, Value()}); break;
        case kDetalle: aCuerpo.push_back(band); break;
        case kPieDeGrupo: aPieGrupo.push_back(band); break;
        case kPieDeDocumento:
            aPie.push_back(band);
            // The larger of the two heights is reserved at the bottom of every page body.
            nPie += std::max(band->Altura, band->AlturaTotal);
            break;
        // Any kind not listed above is taken as a page footer.
        default:
            if (band->Nombre() == u"Pie")
                resizeNamedBand(*band, form_.AlturaPie);
            aPiePagina.push_back(band);
            nPiePagina += std::max(band->Altura, band->AlturaTotal);
        }
    }
}

bool PrintRun::recordLoop(QVImpresoPagina& page)
{
    PrintRect rect = PrintNewPage(page);
    for (;;) {
        if (deviceFailed_)
            return false;
        for (GroupState& group : aGrupo) {
            Value v = form_.EvaluarExpresion(group.band->Expresion);
            if (v != group.last) {
                group.last = std::move(v);
                PrintBanda(page, *group.band, rect, false);
            }
        }
        int state = 0;
        // Any detail band answering 1 runs the loop again; firstDetail_ clears after the first
        // band whether or not its condition held.
        for (QVImpresoBanda* detail : aCuerpo) {
            if (conditionHolds(*detail) && PrintBanda(page, *detail, rect, firstDetail_) == 1)
                state = 1;
            firstDetail_ = false;
        }
        // Footers pair with groups from the end: with three groups and two footers, the last
        // footer goes with the third group, the first with the second, and the first group has
        // none. A footer prints when its group's expression, evaluated after the detail moved on,
        // no longer gives its head's value.
        const size_t paired = std::min(aPieGrupo.size(), aGrupo.size());
        for (size_t k = 0; k < paired; ++k) {
            const GroupState& group = aGrupo[aGrupo.size() - 1 - k];
            if (form_.EvaluarExpresion(group.band->Expresion) != group.last)
                PrintBanda(page, *aPieGrupo[aPieGrupo.size() - 1 - k], rect, false);
        }
        if (state == 1)
            continue;
        printWhileMore(page, aResumen, rect);
        // Document footers sit just above the page footers: Alto 297, MargenInf 10, nPie 20 and
        // nPiePagina 15 start them at 252.
        rect.top = page.Alto - page.MargenInf - nPie - nPiePagina;
        rect.bottom = page.Alto;
        printWhileMore(page, aPie, rect);
        closePage(page);
        return !deviceFailed_;
    }
}

void PrintRun::printWhileMore(QVImpresoPagina& page, const std::vector<QVImpresoBanda*>& bands, PrintRect& rect)
{
    for (QVImpresoBanda* band : bands)
        while (!deviceFailed_ && PrintBanda(page, *band, rect, false) == 1) {
        }
}

PrintRect PrintRun::PrintNewPage(QVImpresoPagina& page)
{
    // A failed start is only recorded; the rectangle and heads still pass through, and PrintBanda
    // then prints nothing.
    if (!canvas_.startPage(QSizeF(page.Ancho, page.Alto), page.Orientacion == 1))
        deviceFailed_ = true;
    PrintRect rect{page.MargenIzq, page.MargenSup, page.Ancho, page.Alto - page.MargenInf - nPie - nPiePagina};
    form_.Campos.insert(QStringLiteral("Página"), Value(form_.Campos.value(QStringLiteral("Página")).toNumber() + 1));
    // OnPrintPage may change the rectangle before the heads use it.
    if (form_.OnPrintPage)
        form_.OnPrintPage(form_, page, rect);
    PrintFondo(page);
    {
        // Heads take no fit test, so they never start another page from inside PrintNewPage.
        FlagScope heads(placingPageHeads_, true);
        for (QVImpresoBanda* band : aCabecera)
            PrintBanda(page, *band, rect, false);
    }
    // A band starting at this body top never breaks the page, so every page takes at least one
    // body band.
    bodyTop_ = rect.top;
    return rect;
}

void PrintRun::PrintFondo(QVImpresoPagina& page)
{
    // With Shift and Ctrl held, a millimetre grid is drawn under the page: light lines at 5, 15,
    // 25 mm, then darker ones every 10 mm over them.
    const Qt::KeyboardModifiers held = heldModifiers();
    if (!deviceFailed_ && held.testFlag(Qt::ShiftModifier) && held.testFlag(Qt::ControlModifier)) {
        QPainter& p = canvas_.painter();
        const QSizeF sheet = orientedSheet(QSizeF(page.Ancho, page.Alto), page.Orientacion == 1);
        const int width = canvas_.pixels(sheet.width() * 10), height = canvas_.pixels(sheet.height() * 10);
        const auto lines = [&](double firstMm, int grey) {
            // Pen width 0 gives a one-pixel cosmetic pen at any resolution.
            p.setPen(QPen(QColor(grey, grey, grey), 0));
            for (double mm = firstMm; mm <= sheet.width(); mm += 10)
                p.drawLine(canvas_.pixels(mm * 10), 0, canvas_.pixels(mm * 10), height);
            for (double mm = firstMm; mm <= sheet.height(); mm += 10)
                p.drawLine(0, canvas_.pixels(mm * 10), width, canvas_.pixels(mm * 10));
        };
        p.save();
        lines(5, 224);
        lines(0, 192);
        p.restore();
    }
    // The background band spans the page from its left and top margins to the sheet's bottom;
    // PrintBanda exempts it from the fit test.
    PrintRect rect{page.MargenIzq, page.MargenSup, page.Ancho, page.Alto};
    PrintBanda(page, page.Fondo(), rect, false);
}

bool PrintRun::conditionHolds(const QVImpresoBanda& band) const
{
    return band.Condicion.isEmpty() || isTrue(form_.EvaluarExpresion(band.Condicion, true));
}

bool PrintRun::fits(const PrintRect& rect, double height) const { return rect.top + height <= rect.bottom; }

int PrintRun::PrintBanda(QVImpresoPagina& page, QVImpresoBanda& band, PrintRect& rect, bool firstDetail)
{
    // A band skipped here takes no height and answers no more records.
    if (deviceFailed_ || !conditionHolds(band))
        return 0;
    const double h = band.flowHeight();
    // OnPrintBand runs before the fit test and may move the rectangle tested.
    if (form_.OnPrintBand)
        form_.OnPrintBand(form_, band, rect);
    const bool background = &band == &page.Fondo();
    // The page breaks only for a body band below the body top; the first detail, the background,
    // bands placed under placingPageHeads_ and the band right after the heads print in place.
    if (!fits(rect, h) && !firstDetail && !background && !placingPageHeads_ && rect.top > bodyTop_)
        startNextPage(page, rect);
    // A band that does not fit even a fresh page prints there, clipped.

    int result = 0;
    PrintRect printed = rect;
    printed.bottom = rect.top;  // a band printing nothing takes its height only
    // Without a table the band repeats while OnNewRecord answers a non-empty value; with no
    // handler it prints once.
    if (band.Tabla.isEmpty()) {
        const Value v = form_.OnNewRecord ? form_.OnNewRecord(form_, band, nullptr) : Value();
        result = v.isEmpty() ? 0 : 1;
        printed = printBand(band, rect);
    } else if (QVImpresoTabla* table = form_.Tablas.value(band.Tabla)) {
        if (form_.OnNewRecord)
            form_.OnNewRecord(form_, band, table);
        printed = printBand(band, rect);
        const Value v = form_.OnNextRecord ? form_.OnNextRecord(form_, band, table) : Value();
        // With no answer from OnNextRecord the table moves on and the band repeats until end of
        // file; any other answer repeats it only when logically true.
        if (v.isNil()) {
            table->Skip();
            result = table->Eof() ? 0 : 1;
        } else {
            result = isTrue(v) ? 1 : 0;
        }
    }
    if (form_.OnPrintedBand)
        form_.OnPrintedBand(form_, band);
    // A band takes at least its own height, more when an item grew: top 50, height 12 and a
    // painted bottom at 70 leave the top at 70.
    rect.top = std::max(printed.bottom, rect.top + h);
    return result;
}

void PrintRun::startNextPage(QVImpresoPagina& page, PrintRect& rect)
{
    {
        // Sum-and-follow bands print where the body stopped, with no fit test; then the page
        // closes and a fresh page replaces the rectangle.
        FlagScope carried(placingPageHeads_, true);
        for (QVImpresoBanda* band : aSumaSigue)
            PrintBanda(page, *band, rect, false);
    }
    closePage(page);
    rect = PrintNewPage(page);
}

void PrintRun::closePage(QVImpresoPagina& page)
{
    // Page footers fill the reserved strip: Alto 297, MargenInf 10 and nPiePagina 15 place it from
    // 272 to 297.
    PrintRect rect{page.MargenIzq, page.Alto - page.MargenInf - nPiePagina, page.Ancho, page.Alto};
    {
        FlagScope footers(placingPageHeads_, true);
        for (QVImpresoBanda* band : aPiePagina)
            PrintBanda(page, *band, rect, false);
    }
    if (form_.OnPrintedPage)
        form_.OnPrintedPage(form_, page);
    canvas_.endPage();
}

QString PrintRun::substitutedText(const QVImpresoItem& item) const
{
    if (item.Texto.isEmpty())
        return {};
    // HTML text escapes values for mini HTML; rich text escapes for RTF only when it starts as
    // RTF; other items format values by their Picture.
    if (item.kind() == ItemKind::TextoHtml)
        return form_.Evaluar(item.Texto, escapeMiniHtml);
    if (item.kind() == ItemKind::RichText)
        return item.Texto.startsWith(QStringLiteral("{\\rtf")) ? form_.Evaluar(item.Texto, escapeRtf) : form_.Evaluar(item.Texto);
    return form_.Evaluar(item.Texto, item.Picture);
}

PrintRect PrintRun::printBand(QVImpresoBanda& band, PrintRect rect)
{
    // Kept on the band so an expanding item can reach its bottom.
    band.aPrintRect = {rect.left, rect.top, rect.right, rect.bottom};
    double growth = 0;
    PaintContext context;
    context.dotsPerInch = canvas_.resolution();
    context.substitute = [this](const QString& text) { return form_.Evaluar(text); };
    context.formFolder = form_.cFile.isEmpty() ? form_.cDir() : QFileInfo(form_.cFile).absolutePath();
    for (const auto& owned : band.Items()) {
        if (deviceFailed_)
            break;
        QVImpresoItem& item = *owned;
        // Each edge is rounded on its own and the size taken as their difference, so items
        // touching in millimetres also touch in pixels.
        const int left = canvas_.pixels((rect.left + item.X) * 10), top = canvas_.pixels((rect.top + item.Y) * 10);
        QRect pixels(left, top, canvas_.pixels((rect.left + item.X + item.Ancho) * 10) - left,
                     canvas_.pixels((rect.top + item.Y + item.Alto) * 10) - top);
        if (form_.OnPrintItem)
            form_.OnPrintItem(form_, item, pixels);
        if (item.Expandir)
            pixels.setBottom(canvas_.pixels(band.aPrintRect[3] * 10));
        const QString text = substitutedText(item);
        const int reached = paintItem(canvas_.painter(), item, text, pixels, context);
        if (item.Expandir) {
            // The reached pixel row returns to millimetres in tenths: 1200 at 300 dpi gives 101.6;
            // the band grows by the furthest any expanding item went past its own bottom.
            const double reachedMm = std::round(reached * 254.0 / canvas_.resolution()) / 10;
            growth = std::max(growth, reachedMm - (rect.top + item.Y + item.Alto));
        }
    }
    // Growth starts at 0, so a band is never shorter than its flow height.
    rect.bottom = rect.top + band.flowHeight() + growth;
    return rect;
}

}  // namespace lodrix
