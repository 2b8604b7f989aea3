/*
 * Turns a computed listing into listing-sink calls, one section after another. Each section
 * declares its columns through Section, then adds its rows, a "Totales" row and a page break.
 * writeLibroIvaListing sets the order: the invoices unless the layout is 6; then, when the
 * computation was not stopped, the cash-basis section, the pending one when hasPrevious is set,
 * and the rate summary. Column indexes come from the order the columns are added, so each row must
 * be built in that same order.
 */
#include "journal/libroivawriter.h"

#include "listing/listingsink.h"

#include <QStringList>

namespace lodrix {

namespace {

const QString kPicture = QStringLiteral("@E 99,999,999,999.99");
const QString kRatePicture = QStringLiteral("@E 99.99");

enum class Blank { WhenZero, Never };

// A zero amount becomes a null Value, an empty cell, unless Blank::Never is given; invoice totals
// and pending amounts use Never so that 0.00 still shows.
Value amount(Amount a, Blank blank = Blank::WhenZero)
{
    return blank == Blank::WhenZero && a.isZero() ? Value() : a.toValue();
}

// An empty text also gives an empty cell.
Value text(const QString& t)
{
    return t.isEmpty() ? Value() : Value(t);
}

// The columns of one section and the row under construction.
class Section {
public:
    explicit Section(ListingSink& sink) : sink_(sink) {}

    // Returns the new column's 0-based index. Numeric columns ignore align: they take 2 decimals
    // and right alignment, with the rate picture when 5 wide or narrower (%IVA, %RE, %IRPF) and
    // the amount picture otherwise.
    int add(const QString& title, const char* type, int width, const char* align)
    {
        const QString t = QString::fromLatin1(type);
        if (t == QLatin1String("N"))
            sink_.AddColumn(title, t, Value(width), Value(2), width <= 5 ? kRatePicture : kPicture, QStringLiteral("R"));
        else
            sink_.AddColumn(title, t, Value(width), {}, {}, QString::fromLatin1(align));
        return count_++;
    }
    int count() const { return count_; }

private:
    ListingSink& sink_;
    int count_ = 0;
};

// Layouts 3 and 5 add the %IRPF and I.R.P.F. columns; layouts 4 and 5 add N.I.F., widen the
// subject to 50 and drop Concepto.
bool withIrpf(int layout)
{
    return layout == 3 || layout == 5;
}

bool withNif(int layout)
{
    return layout == 4 || layout == 5;
}

QString cliProvTitle(const QString& tipo)
{
    return tipo == QLatin1String("R") ? QStringLiteral("Cliente") : QStringLiteral("Proveedor");
}

QString ingGasTitle(const QString& tipo)
{
    return tipo == QLatin1String("R") ? QStringLiteral("Ingresos") : QStringLiteral("Gastos");
}

struct InvoiceColumns {
    int numero = -1, fecha = -1, documento = -1, cliProv = -1, ventComp = -1, concepto = -1, nif = -1;
    int base = -1, tipoIva = -1, tipoRec = -1, cuota = -1, tipoIrpf = -1, irpf = -1, total = -1, mark = -1;
};

// Layout 1 gives the subject and Concepto, 2 adds Ingresos/Gastos, and 3 drops the subject but
// adds IRPF. Columns a layout leaves out keep -1. For example, layout 5 with tipo "S" gives 13
// columns, with Total Fra. at index 11 and the mark at 12.
InvoiceColumns addInvoiceColumns(Section& s, const LibroIvaListingOptions& o)
{
    InvoiceColumns c;
    c.numero = s.add(o.orden == LibroIvaOrden::Registro ? QStringLiteral("Nº reg.") : QStringLiteral("Apunte"), "C", 6,
                     "R");
    c.fecha = s.add(QStringLiteral("Fecha"), "D", 10, "C");
    c.documento = s.add(QStringLiteral("Documento"), "C", 15, "L");
    if (withNif(o.layout)) {
        c.cliProv = s.add(cliProvTitle(o.tipo), "C", 50, "L");
        c.nif = s.add(QStringLiteral("N.I.F."), "C", 14, "L");
    } else if (o.layout != 3) {
        c.cliProv = s.add(cliProvTitle(o.tipo), "C", 10, "L");
        if (o.layout == 2)
            c.ventComp = s.add(ingGasTitle(o.tipo), "C", 10, "L");
    }
    if (!withNif(o.layout))
        c.concepto = s.add(QStringLiteral("Concepto"), "C", 45, "L");
    c.base = s.add(QStringLiteral("Base Imp."), "N", 13, "R");
    c.tipoIva = s.add(QStringLiteral("%IVA"), "N", 5, "R");
    c.tipoRec = s.add(QStringLiteral("%RE"), "N", 5, "R");
    c.cuota = s.add(QStringLiteral("Cuota IVA"), "N", 13, "R");
    if (withIrpf(o.layout)) {
        c.tipoIrpf = s.add(QStringLiteral("%IRPF"), "N", 5, "R");
        c.irpf = s.add(QStringLiteral("I.R.P.F."), "N", 12, "R");
    }
    c.total = s.add(QStringLiteral("Total Fra."), "N", 14, "R");
    // Only tipo "S" gets the untitled mark column.
    if (o.tipo == QLatin1String("S"))
        c.mark = s.add(QString(), "C", 3, "L");
    return c;
}

// Writes one row per rate line: the first row carries the invoice's identifying fields, and the
// last its IRPF, total and mark. An invoice with no rate lines prints no row.
void writeInvoices(ListingSink& sink, const LibroIvaListing& l, const LibroIvaListingOptions& o)
{
    Section s(sink);
    const InvoiceColumns c = addInvoiceColumns(s, o);
    // Index -1 marks a column this layout left out, and put skips it.
    const auto put = [](ValueList& row, int column, const Value& v) {
        if (column >= 0)
            row[column] = v;
    };
    for (const LibroIvaInvoiceRow& inv : l.invoices) {
        for (int i = 0; i < inv.lines.size(); ++i) {
            // Cells that are never put stay Value(), the same empty cell the helpers give.
            ValueList row(s.count());
            if (i == 0) {
                put(row, c.numero, text(inv.numero));
                put(row, c.fecha, Value(inv.fecha));
                put(row, c.documento, text(inv.documento));
                // In NIF layouts the wide column shows cliProv, a space, then nombre.
                put(row, c.cliProv, text(withNif(o.layout) ? inv.cliProv + u' ' + inv.nombre : inv.cliProv));
                put(row, c.ventComp, text(inv.ventComp));
                put(row, c.concepto, text(inv.concepto));
                put(row, c.nif, text(inv.nif));
            }
            const books::RateLine& line = inv.lines.at(i);
            put(row, c.base, amount(line.base));
            put(row, c.tipoIva, amount(line.tipoIva));
            put(row, c.tipoRec, amount(line.tipoRec));
            // VAT and surcharge share one column: an iva of 21.00 with a rec of 5.20 prints 26.20.
            put(row, c.cuota, amount(line.iva + line.rec));
            // For a single-line invoice this is also the first row, so that row carries
            // everything.
            if (i == inv.lines.size() - 1) {
                put(row, c.tipoIrpf, amount(inv.tipoIrpf));
                put(row, c.irpf, amount(inv.irpf));
                put(row, c.total, amount(inv.total, Blank::Never));
                put(row, c.mark, text(inv.mark));
            }
            sink.AddRow(row);
        }
    }
    // A stopped listing gets neither totals nor a page break.
    if (l.stopped)
        return;
    // put drops the IRPF total when the layout has no IRPF column.
    ValueList total(s.count());
    put(total, c.base, amount(l.totalBase));
    put(total, c.cuota, amount(l.totalCuota));
    put(total, c.irpf, amount(l.totalIrpf));
    put(total, c.total, amount(l.totalFactura, Blank::Never));
    sink.AddTotal(QStringLiteral("Totales"), total);
    sink.NewPage();
}

QString medioPago(const QString& letter)
{
    if (letter == QLatin1String("C"))
        return QStringLiteral("C - Cuenta bancaria");
    if (letter == QLatin1String("T"))
        return QStringLiteral("T - Cheque");
    if (letter == QLatin1String("O"))
        return QStringLiteral("O - Otro");
    return letter;
}

// Writes nothing, not even the heading, when there are no cash rows. Each row has ten cells: the
// invoice's five are always filled, and the payment's five only on payment rows.
void writeCash(ListingSink& sink, const LibroIvaListing& l, const LibroIvaListingOptions& o)
{
    if (l.cash.isEmpty())
        return;
    Section s(sink);
    // This order fixes each row's cell order and the indexes 8 and 9 that the total uses.
    for (const auto& [title, type, width] : std::initializer_list<std::tuple<QString, const char*, int>>{
             {QStringLiteral("Fecha"), "D", 10},
             {QStringLiteral("Documento"), "C", 15},
             {cliProvTitle(o.tipo), "C", 50},
             {QStringLiteral("Total Fra."), "N", 14},
             {QStringLiteral("Cuota IVA"), "N", 13},
             {QStringLiteral("Fecha pago"), "D", 10},
             {QStringLiteral("Medio de pago"), "C", 20},
             {QStringLiteral("Cuenta bancaria"), "C", 30},
             {QStringLiteral("Importe"), "N", 13},
             {QStringLiteral("Cuota IVA"), "N", 13}})
        s.add(title, type, width, "L");
    sink.AddGroup({QStringLiteral("Facturas sujetas al criterio de caja")});
    for (const LibroIvaCashRow& r : l.cash) {
        ValueList row{Value(r.fecha), text(r.documento), text(r.sujeto), amount(r.total, Blank::Never),
                      amount(r.cuotaFactura)};
        if (r.isPayment)
            row << Value(r.fechaPago) << text(medioPago(r.medioPago)) << text(r.cuenta) << amount(r.importe)
                << amount(r.cuotaPago);
        else
            row << Value() << Value() << Value() << Value() << Value();
        sink.AddRow(row);
    }
    ValueList total(s.count());
    total[8] = amount(l.cashPaid);
    total[9] = amount(l.cashCuota);
    sink.AddTotal(QStringLiteral("Totales"), total);
    sink.NewPage();
}

// Unlike writeCash, this writes its heading and total even with no rows. Its caller only calls it
// when hasPrevious is set.
void writePending(ListingSink& sink, const LibroIvaListing& l, const LibroIvaListingOptions& o)
{
    Section s(sink);
    for (const auto& [title, type, width] : std::initializer_list<std::tuple<QString, const char*, int>>{
             {QStringLiteral("Fecha"), "D", 10},
             {QStringLiteral("Documento"), "C", 15},
             {cliProvTitle(o.tipo), "C", 50},
             {QStringLiteral("Total Fra."), "N", 14},
             {QStringLiteral("Cuota IVA"), "N", 13},
             {QStringLiteral("Pdte.Pago"), "N", 13},
             {QStringLiteral("Cuota IVA"), "N", 13}})
        s.add(title, type, width, "L");
    sink.AddGroup({QStringLiteral("Facturas sujetas al criterio de caja del ejercicio anterior, impagadas al final de "
                                  "este ejercicio")});
    for (const LibroIvaPendingRow& r : l.pending)
        sink.AddRow({Value(r.fecha), text(r.documento), text(r.sujeto), amount(r.total, Blank::Never),
                     amount(r.cuotaFactura), amount(r.pendiente, Blank::Never), amount(r.cuotaPendiente)});
    sink.AddTotal(QStringLiteral("Totales"),
                  {Value(), Value(), Value(), Value(), Value(), amount(l.pendingTotal, Blank::Never),
                   amount(l.pendingCuota)});
    sink.NewPage();
}

// Indexed by SummaryGroup, so this list must follow the enum's order. The cash-basis surcharge and
// IRPF groups reuse the general titles and print after Criterio de caja.
const char* const kGroupTitles[SummaryGroupCount] = {"Régimen general",      "Operaciones intracomunitarias",
                                                     "Recargo equivalencia", "Retenciones IRPF",
                                                     "Criterio de caja",     "Recargo equivalencia",
                                                     "Retenciones IRPF"};

// Writes the groups in enum order and skips empty ones. A group gets a subtotal only when it has
// more than one rate. Here zero amounts still print.
void writeSummary(ListingSink& sink, const LibroIvaListing& l)
{
    sink.AddColumn(QStringLiteral("Base Imponible"), QStringLiteral("N"), Value(18), Value(2), kPicture,
                   QStringLiteral("R"));
    sink.AddColumn(QStringLiteral("Tipo %"), QStringLiteral("N"), Value(9), Value(2), kRatePicture, QStringLiteral("R"));
    sink.AddColumn(QStringLiteral("Cuota"), QStringLiteral("N"), Value(18), Value(2), kPicture, QStringLiteral("R"));
    sink.AddGroup({QStringLiteral("Resumen")});
    for (int g = 0; g < SummaryGroupCount; ++g) {
        const QList<RateAmounts>& rates = l.summary[g];
        if (rates.isEmpty())
            continue;
        sink.AddGroup({QString::fromUtf8(kGroupTitles[g])});
        Amount base, cuota;
        for (const RateAmounts& r : rates) {
            // Rates are kept in hundredths: 2100 prints 21.00.
            sink.AddRow({r.base.toValue(), Value(double(r.rate) / 100.0), r.cuota.toValue()});
            base += r.base;
            cuota += r.cuota;
        }
        if (rates.size() > 1)
            sink.AddTotal(QStringList(), {base.toValue(), Value(), cuota.toValue()});
    }
}

}  // namespace

// Layout 6 writes only the summary, on widened margins. When the computation was stopped, only the
// invoices are written, or nothing at all for layout 6.
void writeLibroIvaListing(ListingSink& sink, const LibroIvaListing& l, const LibroIvaListingOptions& o)
{
    const bool detailed = o.layout != 6;
    if (detailed)
        writeInvoices(sink, l, o);
    else
        sink.widenMargins(20);  // the summary alone stands narrower on the sheet
    if (l.stopped)
        return;
    if (detailed) {
        writeCash(sink, l, o);
        if (l.hasPrevious)
            writePending(sink, l, o);
    }
    writeSummary(sink, l);
}

}  // namespace lodrix
