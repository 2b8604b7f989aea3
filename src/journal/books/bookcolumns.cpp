/*
 * Column maps for the book tables. Each BookColumn binds a table column name to a getter that
 * turns a record field into a Value and a setter that writes a Value back into the field. The
 * typed helpers build these columns from pointers to members. Each map is a function-local static,
 * built once on the first call and shared after that. The Invoice map repeats five columns for
 * every rate line, and the file also holds the cash-basis key test.
 */
#include "journal/books/bookcolumns.h"

namespace lodrix::books {

namespace {

// A NULL value is stored as a null QString, not as the text of the value.
template <class R>
BookColumn<R> text(const char* name, QString R::*member)
{
    return {QString::fromLatin1(name), [member](const R& r) { return Value(r.*member); },
            [member](R& r, const Value& v) { r.*member = v.isNil() ? QString() : v.toText(); }};
}

// A NULL value is stored as an invalid QDate.
template <class R>
BookColumn<R> date(const char* name, QDate R::*member)
{
    return {QString::fromLatin1(name), [member](const R& r) { return Value(r.*member); },
            [member](R& r, const Value& v) { r.*member = v.isNil() ? QDate() : v.toDate(); }};
}

// Amount::fromValue and toValue do the conversion both ways, so an amount column needs no NULL
// case of its own.
template <class R>
BookColumn<R> amount(const char* name, Amount R::*member)
{
    return {QString::fromLatin1(name), [member](const R& r) { return (r.*member).toValue(); },
            [member](R& r, const Value& v) { r.*member = Amount::fromValue(v); }};
}

// The value is read through Value::toInt and narrowed to int.
template <class R>
BookColumn<R> integer(const char* name, int R::*member)
{
    return {QString::fromLatin1(name), [member](const R& r) { return Value(r.*member); },
            [member](R& r, const Value& v) { r.*member = int(v.toInt()); }};
}

// `rate` is a 0-based index into `rates`, while the column name carries the 1-based number (see
// the loop below).
BookColumn<Invoice> rateAmount(const QString& name, int rate, Amount RateLine::*member)
{
    return {name, [rate, member](const Invoice& r) { return (r.rates[rate].*member).toValue(); },
            [rate, member](Invoice& r, const Value& v) { r.rates[rate].*member = Amount::fromValue(v); }};
}

}  // namespace

const ColumnMap<Line>& lineColumns()
{
    // DH goes through sideCode and sideFromCode. Ctrl347 reads back true only for the exact text
    // "S". Punteo stores only the first character of the tick and reads it back through tickCode,
    // with NULL treated as an empty text.
    static const ColumnMap<Line> map(
        QStringLiteral("Diario"),
        {text("Apunte", &Line::apunte),
         text("Cuenta", &Line::cuenta),
         {QStringLiteral("DH"), [](const Line& l) { return Value(sideCode(l.side)); },
          [](Line& l, const Value& v) { l.side = sideFromCode(v.toText()); }},
         text("Concepto", &Line::concepto),
         amount("Debe", &Line::debe),
         amount("Haber", &Line::haber),
         {QStringLiteral("Ctrl347"), [](const Line& l) { return Value(mark347Code(l.ctrl347)); },
          [](Line& l, const Value& v) { l.ctrl347 = v.toText() == QLatin1String("S"); }},
         {QStringLiteral("Punteo"), [](const Line& l) { return Value(l.tick.left(1)); },
          [](Line& l, const Value& v) { l.tick = tickCode(v.isNil() ? QString() : v.toText()); }},
         text("Enlace", &Line::enlace),
         text("NumDoc", &Line::numDoc)});
    return map;
}

const ColumnMap<Invoice>& invoiceColumns()
{
    // The list is built in a lambda because the rate columns come from a loop. The static is
    // initialised once, on the first call.
    static const ColumnMap<Invoice> map = [] {
        QList<BookColumn<Invoice>> c = {
            text("Tipo", &Invoice::tipo),
            date("Fecha", &Invoice::fecha),
            text("NumDoc", &Invoice::numDoc),
            text("Registro", &Invoice::registro),
            text("Libro", &Invoice::libro),
            text("Inversion", &Invoice::inversion),
            text("Intracomun", &Invoice::intracomun),
            text("IGIC", &Invoice::igic),
            text("ISP", &Invoice::isp),
            text("CriterioCaja", &Invoice::criterioCaja),
            text("ClaveFactura", &Invoice::claveFactura),
            text("ClaveRegimen", &Invoice::claveRegimen),
            text("ClaveOper", &Invoice::claveOper),
            text("CliProv", &Invoice::cliProv),
            text("VentComp", &Invoice::ventComp),
            date("FAsiento", &Invoice::fAsiento),
            text("Asiento", &Invoice::asiento),
            text("Apunte", &Invoice::apunte),
            text("Concepto", &Invoice::concepto),
            amount("Base", &Invoice::base),
            amount("IVA", &Invoice::iva),
            amount("Recargo", &Invoice::recargo),
            amount("BaseIRPF", &Invoice::baseIrpf),
            amount("TipoIRPF", &Invoice::tipoIrpf),
            amount("IRPF", &Invoice::irpf),
            amount("TotalFact", &Invoice::totalFact),
        };
        // For i = 0 the loop adds Base1, TipoIva1, TipoRec1, Iva1 and Rec1, all of which read and
        // write rates[0]. The next pass adds the set numbered 2, and so on for each of the
        // kRateLines lines.
        for (int i = 0; i < kRateLines; ++i) {
            const QString n = QString::number(i + 1);
            c << rateAmount(QStringLiteral("Base") + n, i, &RateLine::base)
              << rateAmount(QStringLiteral("TipoIva") + n, i, &RateLine::tipoIva)
              << rateAmount(QStringLiteral("TipoRec") + n, i, &RateLine::tipoRec)
              << rateAmount(QStringLiteral("Iva") + n, i, &RateLine::iva)
              << rateAmount(QStringLiteral("Rec") + n, i, &RateLine::rec);
        }
        // The remaining columns come after every rate column.
        c << integer("NumFacturas", &Invoice::numFacturas) << text("PriFactura", &Invoice::priFactura)
          << text("UltFactura", &Invoice::ultFactura) << text("TipoFacRectif", &Invoice::tipoFacRectif)
          << text("NumfacRectif", &Invoice::numFacRectif) << date("FechaFacRectif", &Invoice::fechaFacRectif)
          << amount("BaseFacRectif", &Invoice::baseFacRectif) << amount("IvaFacRectif", &Invoice::ivaFacRectif)
          << amount("RecFacRectif", &Invoice::recFacRectif) << amount("BaseCoste", &Invoice::baseCoste)
          << text("Inmueble", &Invoice::inmueble) << text("SituInmueble", &Invoice::situInmueble)
          << text("RefCatastral", &Invoice::refCatastral) << text("TipoOper", &Invoice::tipoOper)
          << text("Estado", &Invoice::estado) << integer("PlazoOper", &Invoice::plazoOper)
          << text("Descri", &Invoice::descri) << text("DomicOper", &Invoice::domicOper)
          << text("PoblaOper", &Invoice::poblaOper) << text("CPOper", &Invoice::cpOper)
          << text("OtrasFras", &Invoice::otrasFras) << text("TipoOperacion", &Invoice::tipoOperacion);
        return ColumnMap<Invoice>(QStringLiteral("LibroIva"), c);
    }();
    return map;
}

const ColumnMap<Payment>& paymentColumns()
{
    // The four columns of the IVA payments table.
    static const ColumnMap<Payment> map(QStringLiteral("PagosIva"),
                                        {date("FechaPago", &Payment::fechaPago), amount("Importe", &Payment::importe),
                                         text("MedioPago", &Payment::medioPago), text("Cuenta", &Payment::cuenta)});
    return map;
}

const ColumnMap<Bill>& billColumns()
{
    // The columns of the Cartera table, one per Bill field.
    static const ColumnMap<Bill> map(
        QStringLiteral("Cartera"),
        {text("Tipo", &Bill::tipo), date("Fecha", &Bill::fecha), text("NumDoc", &Bill::numDoc),
         text("NEfecto", &Bill::nEfecto), date("Vto", &Bill::vto), text("TipoEfecto", &Bill::tipoEfecto),
         text("Sujeto", &Bill::sujeto), text("Banco", &Bill::banco), text("Concepto", &Bill::concepto),
         amount("Importe", &Bill::importe), text("Estado", &Bill::estado), date("FAsiento", &Bill::fAsiento),
         text("Asiento", &Bill::asiento), text("Apunte", &Bill::apunte), text("Pagado", &Bill::pagado),
         text("NRemesa", &Bill::nRemesa), text("PRemesa", &Bill::pRemesa), text("CtaEfectos", &Bill::ctaEfectos)});
    return map;
}

const ColumnMap<DepreciationPointer>& depreciationColumns()
{
    // The columns that tie an asset account and period to the journal line of its depreciation.
    static const ColumnMap<DepreciationPointer> map(
        QStringLiteral("Amortizaciones"),
        {text("CtaInmovilizado", &DepreciationPointer::asset), integer("Periodo", &DepreciationPointer::period),
         date("Fecha", &DepreciationPointer::fecha), text("Asiento", &DepreciationPointer::asiento),
         text("Apunte", &DepreciationPointer::apunte), amount("Amortizado", &DepreciationPointer::amortizado)});
    return map;
}

// Judged from this invoice's own regime and operation keys.
bool Invoice::isCashBasis() const
{
    return isCashBasisKeys(claveRegimen, claveOper);
}

}  // namespace lodrix::books

namespace lodrix {

// Cash basis applies when the regime key is exactly "07" or the operation key is one of the listed
// texts. The match is exact, so "7" and "z" both count as false.
bool isCashBasisKeys(const QString& claveRegimen, const QString& claveOper)
{
    static const QStringList kOperKeys = {QStringLiteral("Z"), QStringLiteral("1"), QStringLiteral("2"),
                                          QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                          QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")};
    return claveRegimen == QLatin1String("07") || kOperKeys.contains(claveOper);
}

}  // namespace lodrix
