#include "tax/taxinvoice.h"

#include "listing/listingsink.h"
#include "platform/sqlitedatasource.h"

#include <QStringList>
#include <cmath>

namespace lodrix {

namespace {

// In the order readTaxInvoice reads them.
const char* const kInvoiceColumns[] = {
    "Tipo", "FAsiento", "Fecha", "NumDoc", "Registro", "Libro", "Inversion", "Intracomun", "CriterioCaja", "IGIC",
    "FechaOper", "ClaveFactura", "ClaveRegimen", "Concepto", "Base", "IVA", "Recargo", "TotalFact", "TipoOper",
    "Estado", "PlazoOper", "Descri", "DomicOper", "PoblaOper", "CPOper", "OtrasFras", "TipoFacRectif",
    "NumfacRectif", "FechaFacRectif", "BaseFacRectif", "IvaFacRectif", "RecFacRectif", "PriFactura", "UltFactura",
    "BaseCoste", "SituInmueble", "RefCatastral", "TipoOperacion", "ClaveOper", "ISP", "IRPF"};
constexpr int kInvoiceColumnCount = int(std::size(kInvoiceColumns));
const char* const kLineColumns[] = {"Base", "TipoIva", "TipoRec", "Iva", "Rec"};
const char* const kSubaccountColumns[] = {"TipoNIF", "NIF", "Titulo", "RazonSocial", "Pais"};
const char* const kPaymentColumns[] = {"FechaPago", "Importe", "MedioPago", "Cuenta"};

qint64 rate(const Value& v)
{
    return std::llround(v.toNumber() * 100.0);
}

Value amountOrBlank(Amount a)
{
    return a.isZero() ? Value() : a.toValue();
}

Value rateOrBlank(qint64 hundredths)
{
    return hundredths == 0 ? Value() : Value(double(hundredths) / 100.0);
}

}  // namespace

int TaxInvoice::lineCount() const
{
    int n = 1;
    while (n < 5 && !lines[n].base.isZero())
        ++n;
    return n;
}

QString taxInvoiceColumns(bool payments)
{
    QStringList c;
    for (const char* name : kInvoiceColumns)
        c << QStringLiteral("LibroIva.") + QLatin1String(name);
    for (int i = 1; i <= 5; ++i)
        for (const char* name : kLineColumns)
            c << QStringLiteral("LibroIva.") + QLatin1String(name) + QString::number(i);
    for (const char* name : kSubaccountColumns)
        c << QStringLiteral("Subcuentas.") + QLatin1String(name);
    if (payments)
        for (const char* name : kPaymentColumns)
            c << QStringLiteral("PagosIva.") + QLatin1String(name);
    return c.join(u',');
}

QString periodRowsSql(bool ordered)
{
    // Two parts, so the entry dates use their index; the second takes the
    // payments of invoices entered outside the range.
    const QString columns = taxInvoiceColumns(true);
    const int columnCount = int(columns.count(u',')) + 1;
    const QString payments = QStringLiteral(
        " PagosIva.Tipo=LibroIva.Tipo AND PagosIva.Fecha=LibroIva.Fecha AND PagosIva.NumDoc=LibroIva.NumDoc"
        " AND PagosIva.Registro=LibroIva.Registro");
    // Book, entry date, register, number, then the payment's date.
    const QString order = QStringLiteral(" ORDER BY 6,2,5,4,%1").arg(columnCount - 3);
    return QStringLiteral("SELECT ") + columns
           + QStringLiteral(" FROM LibroIva LEFT JOIN Subcuentas ON LibroIva.CliProv=Subcuentas.Codigo LEFT JOIN PagosIva ON")
           + payments + QStringLiteral(" WHERE LibroIva.FAsiento>=? AND LibroIva.FAsiento<=? UNION ALL SELECT ") + columns
           + QStringLiteral(" FROM PagosIva JOIN LibroIva ON") + payments
           + QStringLiteral(" LEFT JOIN Subcuentas ON LibroIva.CliProv=Subcuentas.Codigo"
                            " WHERE PagosIva.FechaPago>=? AND PagosIva.FechaPago<=?"
                            " AND NOT (LibroIva.FAsiento>=? AND LibroIva.FAsiento<=?)")
           + (ordered ? order : QString());
}

ValueList periodRowsParams(const QDate& from, const QDate& to)
{
    return {Value(from), Value(to), Value(from), Value(to), Value(from), Value(to)};
}

TaxInvoice readTaxInvoice(const Statement& q, bool payments)
{
    TaxInvoice t;
    int i = 0;
    auto text = [&] { return q.value(i++).toText(); };
    auto date = [&] { return q.value(i++).toDate(); };
    auto amount = [&] { return Amount::fromValue(q.value(i++)); };
    t.tipo = text();
    t.fAsiento = date();
    t.fecha = date();
    t.numDoc = text();
    t.registro = text();
    t.libro = text();
    t.inversion = text();
    t.intracomun = text();
    t.criterioCaja = text();
    t.igic = text();
    t.fechaOper = date();
    t.claveFactura = text();
    t.claveRegimen = text();
    t.concepto = text();
    t.base = amount();
    t.iva = amount();
    t.recargo = amount();
    t.totalFact = amount();
    t.tipoOper = text();
    t.estado = text();
    t.plazoOper = q.value(i++).toInt();
    t.descri = text();
    t.domicOper = text();
    t.poblaOper = text();
    t.cpOper = text();
    t.otrasFras = text();
    t.tipoFacRectif = text();
    t.numFacRectif = text();
    t.fechaFacRectif = date();
    t.baseFacRectif = amount();
    t.ivaFacRectif = amount();
    t.recFacRectif = amount();
    t.priFactura = text();
    t.ultFactura = text();
    t.baseCoste = amount();
    t.situInmueble = text();
    t.refCatastral = text();
    t.tipoOperacion = text();
    t.claveOper = text();
    t.isp = text();
    t.irpf = amount();
    Q_ASSERT(i == kInvoiceColumnCount);
    for (TaxRateLine& line : t.lines) {
        line.base = amount();
        line.tipoIva = rate(q.value(i++));
        line.tipoRec = rate(q.value(i++));
        line.iva = amount();
        line.rec = amount();
    }
    const Value tipoNif = q.value(i++);
    t.tipoNif = tipoNif.isNil() || tipoNif.toText().trimmed().isEmpty() ? 1 : tipoNif.toInt();
    t.nif = text();
    t.titulo = text();
    t.razonSocial = text();
    t.pais = text();
    if (payments) {
        t.fechaPago = date();
        t.importePago = amount();
        t.medioPago = text();
        t.cuentaPago = text();
    }
    return t;
}

void TaxCheckListing::Sums::add(const Sums& o)
{
    base += o.base;
    iva += o.iva;
    rec += o.rec;
    total += o.total;
}

TaxCheckListing::TaxCheckListing(ListingSink& sink) : sink_(sink)
{
    const QString amount = QStringLiteral("@E 99,999,999.99");
    const QString rate = QStringLiteral("@E 99.99");
    sink_.AddColumn(QStringLiteral("Apunte"), QStringLiteral("N"), Value(6), Value(0), {}, QStringLiteral("R"));
    sink_.AddColumn(QStringLiteral("Declarado"), QStringLiteral("C"), Value(40));
    sink_.AddColumn(QStringLiteral("NIF / Ident."), QStringLiteral("C"), Value(15));
    sink_.AddColumn(QStringLiteral("Fecha"), QStringLiteral("D"), Value(10));
    sink_.AddColumn(QStringLiteral("Fecha Op."), QStringLiteral("D"), Value(10));
    sink_.AddColumn(QStringLiteral("Factura"), QStringLiteral("C"), Value(15));
    sink_.AddColumn(QStringLiteral("Base Imp."), QStringLiteral("N"), Value(13), Value(2), amount, QStringLiteral("R"));
    sink_.AddColumn(QStringLiteral("%IVA"), QStringLiteral("N"), Value(5), Value(2), rate, QStringLiteral("R"));
    sink_.AddColumn(QStringLiteral("Cuota IVA"), QStringLiteral("N"), Value(13), Value(2), amount, QStringLiteral("R"));
    sink_.AddColumn(QStringLiteral("%RE"), QStringLiteral("N"), Value(5), Value(2), rate, QStringLiteral("R"));
    sink_.AddColumn(QStringLiteral("Cuota RE"), QStringLiteral("N"), Value(13), Value(2), amount, QStringLiteral("R"));
    sink_.AddColumn(QStringLiteral("Total Fra."), QStringLiteral("N"), Value(13), Value(2), amount, QStringLiteral("R"));
}

void TaxCheckListing::beginBook(const QString& heading)
{
    sink_.AddGroup({heading});
    number_ = 0;
    book_ = {};
}

void TaxCheckListing::add(const TaxInvoice& t)
{
    QList<int> printed{0};
    for (int k = 1; k < 5; ++k)
        if (!t.lines[k].base.isZero())
            printed << k;
    const Amount total = t.base + t.iva + t.recargo;
    for (int k : printed) {
        const TaxRateLine& l = t.lines[k];
        const bool last = k == printed.last();
        sink_.AddRow({Value(qint64(++number_)), Value(t.titulo), Value(t.nif), Value(t.fAsiento), Value(t.fecha),
                      Value(t.numDoc), amountOrBlank(l.base), rateOrBlank(l.tipoIva), amountOrBlank(l.iva),
                      rateOrBlank(l.tipoRec), amountOrBlank(l.rec), last ? amountOrBlank(total) : Value()});
        book_.base += l.base;
        book_.iva += l.iva;
        book_.rec += l.rec;
    }
    book_.total += total;
}

ValueList TaxCheckListing::totals(const Sums& s) const
{
    return {Value(), Value(), Value(), Value(), Value(), Value(), s.base.toValue(), Value(), s.iva.toValue(),
            Value(), s.rec.toValue(), s.total.toValue()};
}

void TaxCheckListing::endBook()
{
    sink_.AddTotal(QStringLiteral("Subtotal"), totals(book_));
    all_.add(book_);
    book_ = {};
}

void TaxCheckListing::end()
{
    sink_.AddTotal(QStringLiteral("Total"), totals(all_));
}

}  // namespace lodrix
