/*
 * Maps each book table to its row type: every BookColumn pairs a column name with a getter that
 * gives a Value and a setter that reads one back into the row. The helper templates bind a column
 * to a member pointer by its type, so a nil read becomes an empty string or a null date rather
 * than text. Each map is built once, as a function static, on its first call and then returned by
 * reference. listedWhenDeleted marks the columns the audit text of a deleted row lists, and
 * invoice rates spread into five columns per rate line.
 */
#include "books/bookcolumns.h"

namespace lodrix::books {

namespace {

template <class R>
BookColumn<R> text(const char* name, QString R::*member)
{
    // A nil value becomes an empty QString, so the member never holds a converted nil.
    return {QString::fromLatin1(name), [member](const R& r) { return Value(r.*member); },
            [member](R& r, const Value& v) { r.*member = v.isNil() ? QString() : v.toText(); }};
}

template <class R>
BookColumn<R> date(const char* name, QDate R::*member)
{
    return {QString::fromLatin1(name), [member](const R& r) { return Value(r.*member); },
            [member](R& r, const Value& v) { r.*member = v.isNil() ? QDate() : v.toDate(); }};
}

template <class R>
BookColumn<R> amount(const char* name, Amount R::*member)
{
    // Amounts go through Amount in both directions, so the stored form is whatever toValue and
    // fromValue agree on.
    return {QString::fromLatin1(name), [member](const R& r) { return (r.*member).toValue(); },
            [member](R& r, const Value& v) { r.*member = Amount::fromValue(v); }};
}

template <class R>
BookColumn<R> integer(const char* name, int R::*member)
{
    // Narrowed to int on read.
    return {QString::fromLatin1(name), [member](const R& r) { return Value(r.*member); },
            [member](R& r, const Value& v) { r.*member = int(v.toInt()); }};
}

// A column the audit text of a deleted row lists, under its own name or `label`.
template <class R>
BookColumn<R> listedWhenDeleted(BookColumn<R> column, const char* label = nullptr)
{
    // The label replaces the column name only in the deletion text; without one the column's own
    // name is used.
    column.deletionLabel = label ? QString::fromLatin1(label) : column.name;
    return column;
}

BookColumn<Invoice> rateAmount(const QString& name, int rate, Amount RateLine::*member)
{
    // The rate index is captured per column, so each of the five columns of a rate line reads and
    // writes that line only.
    return {name, [rate, member](const Invoice& r) { return (r.rates[rate].*member).toValue(); },
            [rate, member](Invoice& r, const Value& v) { r.rates[rate].*member = Amount::fromValue(v); }};
}

}  // namespace

const ColumnMap<Line>& lineColumns()
{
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
    // Built in a lambda because the rate columns are added in a loop between the fixed columns and
    // the trailing ones.
    static const ColumnMap<Invoice> map = [] {
        // Columns without listedWhenDeleted, such as CriterioCaja, FAsiento, Asiento, Apunte,
        // IRPF, the rate columns and every trailing one, are left out of a deleted invoice's audit
        // text.
        QList<BookColumn<Invoice>> c = {
            listedWhenDeleted(text("Tipo", &Invoice::tipo)),
            listedWhenDeleted(date("Fecha", &Invoice::fecha)),
            listedWhenDeleted(text("NumDoc", &Invoice::numDoc)),
            listedWhenDeleted(text("Registro", &Invoice::registro)),
            listedWhenDeleted(text("Libro", &Invoice::libro)),
            listedWhenDeleted(text("Inversion", &Invoice::inversion)),
            listedWhenDeleted(text("Intracomun", &Invoice::intracomun)),
            listedWhenDeleted(text("IGIC", &Invoice::igic)),
            listedWhenDeleted(text("ISP", &Invoice::isp)),
            text("CriterioCaja", &Invoice::criterioCaja),
            listedWhenDeleted(text("ClaveFactura", &Invoice::claveFactura)),
            listedWhenDeleted(text("ClaveRegimen", &Invoice::claveRegimen)),
            listedWhenDeleted(text("ClaveOper", &Invoice::claveOper)),
            listedWhenDeleted(text("CliProv", &Invoice::cliProv)),
            listedWhenDeleted(text("VentComp", &Invoice::ventComp)),
            date("FAsiento", &Invoice::fAsiento),
            text("Asiento", &Invoice::asiento),
            text("Apunte", &Invoice::apunte),
            listedWhenDeleted(text("Concepto", &Invoice::concepto)),
            listedWhenDeleted(amount("Base", &Invoice::base)),
            listedWhenDeleted(amount("IVA", &Invoice::iva), "Iva"),
            listedWhenDeleted(amount("Recargo", &Invoice::recargo)),
            listedWhenDeleted(amount("BaseIRPF", &Invoice::baseIrpf)),
            listedWhenDeleted(amount("TipoIRPF", &Invoice::tipoIrpf)),
            amount("IRPF", &Invoice::irpf),
            listedWhenDeleted(amount("TotalFact", &Invoice::totalFact)),
        };
        for (int i = 0; i < kRateLines; ++i) {
            const QString n = QString::number(i + 1);
            // For i = 0 this adds Base1, TipoIva1, TipoRec1, Iva1 and Rec1; names run from 1 while
            // the rates index runs from 0.
            c << rateAmount(QStringLiteral("Base") + n, i, &RateLine::base)
              << rateAmount(QStringLiteral("TipoIva") + n, i, &RateLine::tipoIva)
              << rateAmount(QStringLiteral("TipoRec") + n, i, &RateLine::tipoRec)
              << rateAmount(QStringLiteral("Iva") + n, i, &RateLine::iva)
              << rateAmount(QStringLiteral("Rec") + n, i, &RateLine::rec);
        }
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
    // Payments are not listed in deletion text.
    static const ColumnMap<Payment> map(QStringLiteral("PagosIva"),
                                        {date("FechaPago", &Payment::fechaPago), amount("Importe", &Payment::importe),
                                         text("MedioPago", &Payment::medioPago), text("Cuenta", &Payment::cuenta)});
    return map;
}

const ColumnMap<Bill>& billColumns()
{
    // Bill columns left unlisted in deletion text are FAsiento, Asiento, Apunte and CtaEfectos.
    static const ColumnMap<Bill> map(
        QStringLiteral("Cartera"),
        {listedWhenDeleted(text("Tipo", &Bill::tipo)), listedWhenDeleted(date("Fecha", &Bill::fecha)),
         listedWhenDeleted(text("NumDoc", &Bill::numDoc)), listedWhenDeleted(text("NEfecto", &Bill::nEfecto)),
         listedWhenDeleted(date("Vto", &Bill::vto)), listedWhenDeleted(text("TipoEfecto", &Bill::tipoEfecto)),
         listedWhenDeleted(text("Sujeto", &Bill::sujeto)), listedWhenDeleted(text("Banco", &Bill::banco)),
         listedWhenDeleted(text("Concepto", &Bill::concepto)), listedWhenDeleted(amount("Importe", &Bill::importe)),
         listedWhenDeleted(text("Estado", &Bill::estado)), date("FAsiento", &Bill::fAsiento),
         text("Asiento", &Bill::asiento), text("Apunte", &Bill::apunte), listedWhenDeleted(text("Pagado", &Bill::pagado)),
         listedWhenDeleted(text("NRemesa", &Bill::nRemesa)), listedWhenDeleted(text("PRemesa", &Bill::pRemesa)),
         text("CtaEfectos", &Bill::ctaEfectos)});
    return map;
}

bool Invoice::isCashBasis() const
{
    return isCashBasisKeys(claveRegimen, claveOper);
}

}  // namespace lodrix::books

namespace lodrix {

bool isCashBasisKeys(const QString& claveRegimen, const QString& claveOper)
{
    static const QStringList kOperKeys = {QStringLiteral("Z"), QStringLiteral("1"), QStringLiteral("2"),
                                          QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                          QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")};
    // True when the regime key is exactly "07" or the operation key is one of the nine listed; "7"
    // as a regime does not count, since the comparisons are exact.
    return claveRegimen == QLatin1String("07") || kOperKeys.contains(claveOper);
}

}  // namespace lodrix
