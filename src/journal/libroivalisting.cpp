/*
 * Computes the printed VAT book listing for one book and date range in up to three passes. The
 * first pass reads invoices not on cash basis into rows, per-rate summary groups and totals. The
 * second reads cash-basis invoices interleaved with their payments made in the range, and each
 * payment prorates its invoice's VAT into the cash groups. The third runs only when the range ends
 * on 31 December and a fiscal-year start is set; it reads last year's cash-basis invoices with
 * what is still unpaid. All passes share the filter from libroIvaListingCondition and fill one
 * LibroIvaListing, and a stopped first pass skips the rest.
 */
#include "journal/libroivalisting.h"

#include "books/bookcolumns.h"
#include "platform/dates.h"
#include "platform/error.h"
#include "platform/progress.h"
#include "platform/sqlitedatasource.h"

#include <QStringList>
#include <optional>
#include <utility>

namespace lodrix {

namespace {

// The invoice columns the listing reads: a year's invoices are read, so
// no more than it prints and sums. The rest of a read invoice stays empty.
const books::ColumnMap<books::Invoice>& listedColumns()
{
    // Built once, on first use: the fixed columns plus Base, TipoIva, TipoRec, Iva and Rec for
    // each of the kRateLines lines, as Base1..Rec1, Base2..Rec2. invoicePlace asks the map for
    // each column's index, so its order is the select order.
    static const books::ColumnMap<books::Invoice> map = [] {
        QStringList names{"Fecha", "FAsiento", "Registro", "NumDoc", "CliProv", "VentComp", "Concepto", "Inversion",
                          "Intracomun", "ISP", "Base", "IVA", "Recargo", "BaseIRPF", "TipoIRPF", "IRPF", "TotalFact"};
        for (int i = 1; i <= books::kRateLines; ++i)
            for (const char* name : {"Base", "TipoIva", "TipoRec", "Iva", "Rec"})
                names << QLatin1String(name) + QString::number(i);
        return books::invoiceColumns().chosen(names);
    }();
    return map;
}

// The place from 1 of an invoice column in a select list whose invoice
// columns come after `before` others, for ORDER BY.
int invoicePlace(const char* name, int before)
{
    // One is added because ORDER BY positions count from 1. With 2 columns before and NumDoc at
    // index 3, the result is 6.
    return before + listedColumns().indexOf(QLatin1String(name)) + 1;
}

// The invoice of a row whose invoice columns start at `first`.
books::Invoice readInvoice(const Row& row, int first)
{
    books::Invoice invoice;
    listedColumns().read(invoice, row, first);
    return invoice;
}

// Merges into the entry with the same rate, else appends one, so groups keep the order in which
// rates first appear. Rates are compared in cents: 21.00 is 2100.
void addTo(QList<RateAmounts>& group, qint64 rate, Amount base, Amount cuota)
{
    for (RateAmounts& r : group)
        if (r.rate == rate) {
            r.base += base;
            r.cuota += cuota;
            return;
        }
    group << RateAmounts{rate, base, cuota};
}

QString dateColumn(LibroIvaOrden orden)
{
    // Ordering by entry date filters and prints by FAsiento. Both other orders use the invoice
    // date.
    return libroIvaFiltersOnInvoiceDate(orden) ? QStringLiteral("LibroIva.Fecha") : QStringLiteral("LibroIva.FAsiento");
}

// Only book "S" gets a mark. Capital goods come first, then intra-EU, then reverse charge, so an
// invoice flagged both intra-EU and ISP prints "OI".
QString kindMark(const QString& tipo, const QString& inversion, const QString& intracomun, const QString& isp)
{
    if (tipo != QLatin1String("S"))
        return {};
    if (inversion == QLatin1String("S"))
        return QStringLiteral("BI");
    if (intracomun == QLatin1String("S"))
        return QStringLiteral("OI");
    if (isp == QLatin1String("S"))
        return QStringLiteral("ISP");
    return {};
}

// The LEFT JOIN keeps invoices whose subject subaccount is missing, with their name and NIF read
// as null.
const QString kJoin = QStringLiteral(" FROM LibroIva LEFT JOIN Subcuentas ON LibroIva.CliProv=Subcuentas.Codigo ");

// The invoice section and its summary groups.
class InvoiceSection {
public:
    InvoiceSection(LibroIvaListing& out, const LibroIvaListingOptions& o) : out_(out), o_(o) {}

    void run(SqliteDataSource& db, Progress& progress)
    {
        const SqlCondition c = libroIvaListingCondition(o_, true);
        // Cash-basis invoices are left out here and listed by readCashSection. Ifnull treats a
        // null flag as not cash-basis.
        const QString where = QStringLiteral("WHERE ") + c.text + QStringLiteral(" AND Ifnull(LibroIva.CriterioCaja,'')<>'S'");
        // The count uses the same join, condition and parameters, so the maximum matches the rows
        // stepped.
        progress.setMaximum(db.QueryValue(QStringLiteral("SELECT Count(*)") + kJoin + where, Value(0), c.params).toInt());
        Statement q(db,
                    QStringLiteral("SELECT ") + listedColumns().qualifiedList()
                        + QStringLiteral(", Subcuentas.Titulo, Subcuentas.RazonSocial, Subcuentas.Nif") + kJoin + where
                        + QStringLiteral(" ORDER BY ") + order(),
                    c.params);
        qint64 count = 0;
        while (q.step()) {
            // Progress is reported every 100 rows and cancelling is checked on each row. Either
            // way the listing is marked stopped and keeps the rows added so far.
            if (++count % 100 == 0 && !progress.step(count)) {
                out_.stopped = true;
                return;
            }
            if (progress.cancelled()) {
                out_.stopped = true;
                return;
            }
            add(q.row());
        }
    }

private:
    QString order() const
    {
        switch (o_.orden) {
        case LibroIvaOrden::FechaAsiento:
            return QStringLiteral("LibroIva.FAsiento, LibroIva.Registro");
        case LibroIvaOrden::FechaFactura:
            return QStringLiteral("LibroIva.Fecha, LibroIva.NumDoc");
        case LibroIvaOrden::Registro:
            break;
        }
        // The Registro order is also what any value outside the switch falls to.
        return QStringLiteral("LibroIva.Registro");
    }

    void add(const Row& values)
    {
        // One invoice read again and again spares building one per row.
        listedColumns().read(invoice_, values);
        const books::Invoice& f = invoice_;
        // Titulo, RazonSocial and Nif follow the invoice columns, at size(), size()+1 and
        // size()+2.
        const int subaccount = listedColumns().size();
        LibroIvaInvoiceRow row;
        // The Registro order prints the stored register. The other orders number rows
        // consecutively from numerarDesde.
        row.numero = o_.orden == LibroIvaOrden::Registro ? f.registro : QString::number(number_);
        row.fecha = libroIvaFiltersOnInvoiceDate(o_.orden) ? f.fecha : f.fAsiento;
        row.documento = f.numDoc;
        row.cliProv = f.cliProv;
        row.ventComp = f.ventComp;
        row.concepto = f.concepto;
        const QString razon = values.at(subaccount + 1).toText().trimmed();
        // The business name wins when it has text after trimming; otherwise the subaccount title
        // is printed.
        row.nombre = razon.isEmpty() ? values.at(subaccount).toText() : razon;
        row.nif = values.at(subaccount + 2).toText();
        row.mark = kindMark(o_.tipo, f.inversion, f.intracomun, f.isp);
        row.tipoIrpf = f.tipoIrpf;
        row.irpf = f.irpf;
        row.total = f.totalFact;
        const bool intracomun = f.intracomun == QLatin1String("S");
        for (int i = 0; i < books::kRateLines; ++i) {
            const books::RateLine& l = f.rates[i];
            if (i == 0 || !l.base.isZero())
                row.lines << l;
            summarise(l, intracomun);
        }
        if (!f.irpf.isZero())
            addTo(out_.summary[RetencionesIrpf], f.tipoIrpf.cents(), f.base, f.irpf);
        out_.totalBase += f.base;
        // VAT and surcharge go into one quota total.
        out_.totalCuota += f.iva + f.recargo;
        out_.totalIrpf += f.irpf;
        out_.totalFactura += f.totalFact;
        out_.invoices << std::move(row);
        ++number_;
    }

    void summarise(const books::RateLine& l, bool intracomun)
    {
        // Layout 6, titled "Resumen", also keeps zero-rate lines out of the groups.
        if (l.base.isZero() || (o_.layout == 6 && l.tipoIva.isZero()))
            return;
        // Intra-EU invoices group apart from the general regime. A line with a surcharge rate also
        // adds its base to the surcharge group under that rate.
        addTo(out_.summary[intracomun ? Intracomunitarias : RegimenGeneral], l.tipoIva.cents(), l.base, l.iva);
        if (!l.tipoRec.isZero())
            addTo(out_.summary[RecargoEquivalencia], l.tipoRec.cents(), l.base, l.rec);
    }

    LibroIvaListing& out_;
    const LibroIvaListingOptions& o_;
    // Initialised from o_, which is declared above this member, so the reference is already bound.
    int number_ = o_.numerarDesde;
    books::Invoice invoice_;
};

// The subject both cash-basis statements print, after the invoice columns.
const QString kSujeto = QStringLiteral("LibroIva.CliProv||' '||Ifnull(Subcuentas.Titulo,'')");

// Prorates an invoice's rate lines and IRPF by part / whole into the cash
// groups; returns the prorated VAT plus surcharge.
Amount addCashShare(LibroIvaListing& out, const books::Invoice& invoice, Amount part, Amount whole)
{
    // The whole total needs no division: the amounts go as they are.
    const auto share = [&](Amount a) { return part == whole ? a : prorate(a, part, whole); };
    Amount cuota;
    for (const books::RateLine& l : invoice.rates) {
        // Lines with neither base nor VAT are skipped. A line with VAT on a zero base still
        // counts.
        if (l.base.isZero() && l.iva.isZero())
            continue;
        // Each share is rounded on its own, so the shares of several payments can differ from the
        // invoice's amounts by a cent.
        const Amount base = share(l.base);
        const Amount iva = share(l.iva);
        const Amount rec = share(l.rec);
        if (!l.tipoIva.isZero())
            addTo(out.summary[CriterioCaja], l.tipoIva.cents(), base, iva);
        if (!l.tipoRec.isZero())
            addTo(out.summary[CajaRecargo], l.tipoRec.cents(), base, rec);
        cuota += iva + rec;
    }
    // IRPF counts when either its base or its amount is set, prorated by the same fraction.
    if (!invoice.baseIrpf.isZero() || !invoice.irpf.isZero())
        addTo(out.summary[CajaIrpf], invoice.tipoIrpf.cents(), share(invoice.baseIrpf), share(invoice.irpf));
    return cuota;
}

void readCashSection(LibroIvaListing& out, SqliteDataSource& db, const LibroIvaListingOptions& o)
{
    // Invoice rows filter on the listing's date column. Payment rows drop that filter and keep
    // only payments dated within the range, so an in-range payment is listed even when its invoice
    // is dated earlier.
    const SqlCondition withDate = libroIvaListingCondition(o, true);
    const SqlCondition noDate = libroIvaListingCondition(o, false);
    // Parameters follow the placeholders in the text: the invoice branch's condition, the payment
    // branch's condition, then hasta, then desde when valid.
    ValueList params = withDate.params + noDate.params;
    QString paid = QStringLiteral(" AND PagosIva.FechaPago<=?");
    if (o.desde.isValid()) {
        paid += QStringLiteral(" AND PagosIva.FechaPago>=?");
        params << Value(o.hasta) << Value(o.desde);
    } else {
        params << Value(o.hasta);
    }
    const QString date = dateColumn(o.orden);
    const books::ColumnMap<books::Invoice>& invoiceMap = listedColumns();
    const QString columns = QStringLiteral(", ") + invoiceMap.qualifiedList() + QStringLiteral(", ") + kSujeto;
    // The invoice branch fills the payment columns with NULLs under the same names, so both UNION
    // ALL branches have the same columns.
    QStringList noPayment;
    for (const QString& name : books::paymentColumns().names())
        noPayment << QStringLiteral("NULL AS ") + name;
    // Kind and date come first, the invoice, the subject, then the payment.
    const int sujeto = 2 + invoiceMap.size();
    // Rows are sorted by date, document and register, then by kind, so an invoice's "F" row comes
    // just before its "P" rows.
    Statement q(db,
                QStringLiteral("SELECT 'F' AS Kind, ") + date + QStringLiteral(" AS D") + columns + QStringLiteral(", ")
                    + noPayment.join(QStringLiteral(", ")) + kJoin + QStringLiteral("WHERE ") + withDate.text
                    + QStringLiteral(" AND LibroIva.CriterioCaja='S' UNION ALL SELECT 'P', ") + date + columns
                    + QStringLiteral(", ") + books::paymentColumns().qualifiedList()
                    + QStringLiteral(" FROM PagosIva JOIN LibroIva ON LibroIva.Tipo=PagosIva.Tipo AND "
                                     "LibroIva.Fecha=PagosIva.Fecha AND LibroIva.NumDoc=PagosIva.NumDoc AND "
                                     "LibroIva.Registro=PagosIva.Registro LEFT JOIN Subcuentas ON "
                                     "LibroIva.CliProv=Subcuentas.Codigo WHERE ")
                    + noDate.text + QStringLiteral(" AND LibroIva.CriterioCaja='S'") + paid
                    + QStringLiteral(" ORDER BY 2, %1, %2, 1, %3")
                          .arg(invoicePlace("NumDoc", 2))
                          .arg(invoicePlace("Registro", 2))
                          .arg(sujeto + 2),
                params);
    std::optional<LibroIvaCashRow> waiting;  // an invoice row, printed unless a payment of it follows
    QString waitingKey;
    while (q.step()) {
        const Row values = q.row();
        const books::Invoice invoice = readInvoice(values, 2);
        LibroIvaCashRow row;
        row.fecha = values.at(1).toDate();
        row.documento = invoice.numDoc;
        row.sujeto = values.at(sujeto).toText();
        row.total = invoice.totalFact;
        row.cuotaFactura = invoice.iva + invoice.recargo;
        // Date, document and register are joined with a separator character. The key tells whether
        // a payment row belongs to the invoice row still waiting.
        const QString key = values.at(1).toText() + u'\x1f' + row.documento + u'\x1f' + invoice.registro;
        if (values.at(0).toText() == QLatin1String("F")) {
            // A new invoice row releases the one waiting, since no payment of it came.
            if (waiting)
                out.cash << *waiting;
            waiting = row;
            waitingKey = key;
            continue;
        }
        // A payment of another invoice also releases the waiting row. A payment of the waiting
        // invoice drops that row, so a paid invoice shows only as its payment rows.
        if (waiting && waitingKey != key)
            out.cash << *waiting;
        waiting.reset();
        books::Payment payment;
        books::paymentColumns().read(payment, values, sujeto + 1);
        row.isPayment = true;
        row.fechaPago = payment.fechaPago;
        row.importe = payment.importe;
        row.medioPago = payment.medioPago;
        row.cuenta = payment.cuenta;
        // The payment's VAT is importe over total of the invoice's quotas. Paying 605 of 1210 with
        // 210 VAT gives 210 × 605 / 1210 = 105.
        row.cuotaPago = addCashShare(out, invoice, row.importe, row.total);
        out.cashPaid += row.importe;
        out.cashCuota += row.cuotaPago;
        out.cash << row;
    }
    // The last invoice row, if no payment of it followed, is printed after the loop.
    if (waiting)
        out.cash << *waiting;
}

void readPendingSection(LibroIvaListing& out, SqliteDataSource& db, const LibroIvaListingOptions& o)
{
    const SqlCondition c = libroIvaListingCondition(o, false);
    // The pending window is the whole year that ends the day before inicioEjercicio.
    const QDate from = o.inicioEjercicio.addYears(-1);
    ValueList params = c.params;
    // The bounds come after the condition's parameters, in the order of their placeholders.
    params << Value(from) << Value(o.inicioEjercicio.addDays(-1));
    const QString date = dateColumn(o.orden);
    // The date, the invoice, the subject, then what is unpaid.
    const int sujeto = 1 + listedColumns().size();
    // Unpaid is the total less every payment recorded for the invoice, whatever its date. An
    // invoice with no payments keeps its whole total, through Ifnull.
    Statement q(db,
                QStringLiteral("SELECT ") + date + QStringLiteral(", ") + listedColumns().qualifiedList()
                    + QStringLiteral(", ") + kSujeto
                    + QStringLiteral(", LibroIva.TotalFact - Ifnull((SELECT Sum(Importe) FROM PagosIva WHERE "
                                     "PagosIva.Tipo=LibroIva.Tipo AND PagosIva.Fecha=LibroIva.Fecha AND "
                                     "PagosIva.NumDoc=LibroIva.NumDoc AND PagosIva.Registro=LibroIva.Registro),0)")
                    + kJoin + QStringLiteral("WHERE ") + c.text + QStringLiteral(" AND LibroIva.CriterioCaja='S' AND ")
                    + date + QStringLiteral(">=? AND ") + date
                    + QStringLiteral("<=? ORDER BY 1, %1, %2").arg(invoicePlace("NumDoc", 1)).arg(invoicePlace("Registro", 1)),
                params);
    while (q.step()) {
        const Row values = q.row();
        const books::Invoice invoice = readInvoice(values, 1);
        LibroIvaPendingRow row;
        row.fecha = values.at(0).toDate();
        row.documento = invoice.numDoc;
        row.sujeto = values.at(sujeto).toText();
        row.cuotaFactura = invoice.iva + invoice.recargo;
        row.total = invoice.totalFact;
        row.pendiente = Amount::fromValue(values.at(sujeto + 1));
        // Only an unpaid amount feeds the cash groups. A fully paid invoice is still listed, with
        // zero pending.
        if (!row.pendiente.isZero())
            row.cuotaPendiente = addCashShare(out, invoice, row.pendiente, row.total);
        out.pendingTotal += row.pendiente;
        out.pendingCuota += row.cuotaPendiente;
        out.pending << row;
    }
}

}  // namespace

bool libroIvaFiltersOnInvoiceDate(LibroIvaOrden orden)
{
    return orden != LibroIvaOrden::FechaAsiento;
}

SqlCondition libroIvaListingCondition(const LibroIvaListingOptions& o, bool withDate)
{
    // The condition always starts with the book, so every later part can begin with " AND ".
    SqlCondition c{QStringLiteral("LibroIva.Tipo=?"), {Value(o.tipo)}};
    const auto add = [&c](const QString& part, const Value& value) {
        c.text += QStringLiteral(" AND ") + part;
        c.params << value;
    };
    // Unpadded values: a blank-padded bound would leave out numbers that
    // only differ after the typed text.
    if (!o.desdeDocumento.trimmed().isEmpty())
        add(QStringLiteral("LibroIva.NumDoc>=?"), Value(o.desdeDocumento.trimmed()));
    // The kHastaDocumento default and a blank field both mean no upper document bound.
    if (o.hastaDocumento != kHastaDocumento && !o.hastaDocumento.trimmed().isEmpty())
        add(QStringLiteral("LibroIva.NumDoc<=?"), Value(o.hastaDocumento.trimmed()));
    if (!o.desdeSujeto.trimmed().isEmpty())
        add(QStringLiteral("LibroIva.CliProv>=?"), Value(o.desdeSujeto.trimmed()));
    add(QStringLiteral("LibroIva.CliProv<=?"), Value(o.hastaSujeto.trimmed()));
    // With normales ticked, unticked kinds are excluded and ordinary invoices stay. Otherwise only
    // the ticked kinds are listed, and none ticked gives "AND 0", an empty listing.
    if (o.normales) {
        if (!o.inversion)
            c.text += QStringLiteral(" AND LibroIva.Inversion<>'S'");
        if (!o.intracomun)
            c.text += QStringLiteral(" AND LibroIva.Intracomun<>'S'");
        if (!o.isp)
            c.text += QStringLiteral(" AND LibroIva.ISP<>'S'");
    } else {
        QStringList kinds;
        if (o.inversion)
            kinds << QStringLiteral("LibroIva.Inversion='S'");
        if (o.intracomun)
            kinds << QStringLiteral("LibroIva.Intracomun='S'");
        if (o.isp)
            kinds << QStringLiteral("LibroIva.ISP='S'");
        c.text += kinds.isEmpty() ? QStringLiteral(" AND 0") : QStringLiteral(" AND (") + kinds.join(" OR ") + u')';
    }
    // Without the date, the caller adds its own range: payment dates for the cash payment branch,
    // or last year for the pending section.
    if (withDate) {
        const QString date = dateColumn(o.orden);
        if (o.desde.isValid())
            add(date + QStringLiteral(">=?"), Value(o.desde));
        // hasta is always bound and desde only when valid, so an invalid start puts no lower limit
        // on the date.
        add(date + QStringLiteral("<=?"), Value(o.hasta));
    }
    return c;
}

QString libroIvaListingTitle(const LibroIvaListingOptions& o)
{
    // Book "R" is titled Repercutido and any other Soportado. Layout 6 is titled Resumen.
    return (o.layout == 6 ? QStringLiteral("Resumen") : QStringLiteral("Listado"))
           + QStringLiteral(" del Libro de I.V.A. ")
           + (o.tipo == QLatin1String("R") ? QStringLiteral("Repercutido") : QStringLiteral("Soportado"))
           + QStringLiteral(" (Del ") + dateToText(o.desde) + QStringLiteral(" al ") + dateToText(o.hasta) + u')';
}

// Rounds half away from zero. Amount 10.00, part 1.00 and whole 3.00 give 1000 × 100 / 300 =
// 333.33 cents, so 333 cents (3.33).
Amount prorate(Amount amount, Amount part, Amount whole)
{
    // A zero whole yields zero instead of dividing by zero.
    if (whole.isZero())
        return {};
    // Twelve-digit amounts times twelve-digit amounts need more than 64 bits.
    __extension__ using Wide = __int128;
    const Wide num = static_cast<Wide>(amount.cents()) * part.cents();
    const Wide den = whole.cents();
    const Wide absNum = num < 0 ? -num : num;
    const Wide absDen = den < 0 ? -den : den;
    // Works on magnitudes and then restores the sign, so -1.5 cents rounds to -2 just as 1.5
    // rounds to 2.
    const qint64 rounded = static_cast<qint64>((absNum * 2 + absDen) / (absDen * 2));
    return Amount::fromCents((num < 0) != (den < 0) ? -rounded : rounded);
}

LibroIvaListing computeLibroIvaListing(SqliteDataSource& db, const LibroIvaListingOptions& o, Progress& progress)
{
    LibroIvaListing out;
    InvoiceSection(out, o).run(db, progress);
    // A stopped invoice pass returns at once, skipping both cash sections.
    if (out.stopped)
        return out;
    readCashSection(out, db, o);
    // The pending section needs the range to end on 31 December and a valid fiscal-year start.
    out.hasPrevious = o.hasta.month() == 12 && o.hasta.day() == 31 && o.inicioEjercicio.isValid();
    if (out.hasPrevious)
        readPendingSection(out, db, o);
    return out;
}

}  // namespace lodrix
