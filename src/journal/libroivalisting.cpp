#include "journal/libroivalisting.h"

#include "platform/dates.h"
#include "platform/error.h"
#include "platform/progress.h"
#include "platform/sqlitedatasource.h"

#include <QStringList>
#include <cmath>
#include <optional>

namespace lodrix {

namespace {

constexpr int kRateLines = 5;

QString rateLineColumns()
{
    QStringList columns;
    for (int i = 1; i <= kRateLines; ++i)
        for (const char* name : {"Base", "TipoIva", "TipoRec", "Iva", "Rec"})
            columns << QStringLiteral("LibroIva.") + QString::fromLatin1(name) + QString::number(i);
    return columns.join(u',');
}

qint64 rateOf(const Value& v)
{
    return std::llround(v.toNumber() * 100.0);
}

// The five rate lines of a row read from `first` on: base, VAT rate,
// surcharge rate, VAT amount, surcharge amount.
struct RateLine {
    Amount base;
    qint64 tipoIva = 0;
    qint64 tipoRec = 0;
    Amount iva;
    Amount rec;
};

QList<RateLine> readRateLines(const Statement& q, int first)
{
    QList<RateLine> lines;
    for (int i = 0; i < kRateLines; ++i) {
        const int c = first + i * 5;
        lines << RateLine{Amount::fromValue(q.value(c)), rateOf(q.value(c + 1)), rateOf(q.value(c + 2)),
                          Amount::fromValue(q.value(c + 3)), Amount::fromValue(q.value(c + 4))};
    }
    return lines;
}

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
    return libroIvaFiltersOnInvoiceDate(orden) ? QStringLiteral("LibroIva.Fecha") : QStringLiteral("LibroIva.FAsiento");
}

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

const QString kJoin = QStringLiteral(" FROM LibroIva LEFT JOIN Subcuentas ON LibroIva.CliProv=Subcuentas.Codigo ");

// The invoice section and its summary groups.
class InvoiceSection {
public:
    InvoiceSection(LibroIvaListing& out, const LibroIvaListingOptions& o) : out_(out), o_(o) {}

    void run(SqliteDataSource& db, Progress& progress)
    {
        const SqlCondition c = libroIvaListingCondition(o_, true);
        const QString where = QStringLiteral("WHERE ") + c.text + QStringLiteral(" AND Ifnull(LibroIva.CriterioCaja,'')<>'S'");
        progress.setMaximum(db.QueryValue(QStringLiteral("SELECT Count(*)") + kJoin + where, Value(0), c.params).toInt());
        Statement q(db,
                    QStringLiteral("SELECT LibroIva.Registro, ") + dateColumn(o_.orden)
                        + QStringLiteral(", LibroIva.NumDoc, LibroIva.CliProv, LibroIva.VentComp, LibroIva.Concepto, "
                                         "Subcuentas.Titulo, Subcuentas.RazonSocial, Subcuentas.Nif, LibroIva.Inversion, "
                                         "LibroIva.Intracomun, LibroIva.ISP, LibroIva.TipoIRPF, "
                                         "LibroIva.IRPF, LibroIva.Base, LibroIva.IVA, LibroIva.Recargo, "
                                         "LibroIva.TotalFact, ")
                        + rateLineColumns() + kJoin + where + QStringLiteral(" ORDER BY ") + order(),
                    c.params);
        qint64 count = 0;
        while (q.step()) {
            if (++count % 100 == 0 && !progress.step(count)) {
                out_.stopped = true;
                return;
            }
            if (progress.cancelled()) {
                out_.stopped = true;
                return;
            }
            readInvoice(q);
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
        return QStringLiteral("LibroIva.Registro");
    }

    void readInvoice(const Statement& q)
    {
        LibroIvaInvoiceRow row;
        row.numero = o_.orden == LibroIvaOrden::Registro ? q.value(0).toText() : QString::number(number_);
        row.fecha = q.value(1).toDate();
        row.documento = q.value(2).toText();
        row.cliProv = q.value(3).toText();
        row.ventComp = q.value(4).toText();
        row.concepto = q.value(5).toText();
        const QString razon = q.value(7).toText().trimmed();
        row.nombre = razon.isEmpty() ? q.value(6).toText() : razon;
        row.nif = q.value(8).toText();
        row.mark = kindMark(o_.tipo, q.value(9).toText(), q.value(10).toText(), q.value(11).toText());
        const bool intracomun = q.value(10).toText() == QLatin1String("S");
        row.tipoIrpf = rateOf(q.value(12));
        row.irpf = Amount::fromValue(q.value(13));
        row.total = Amount::fromValue(q.value(17));
        const QList<RateLine> lines = readRateLines(q, 18);
        for (int i = 0; i < lines.size(); ++i) {
            const RateLine& l = lines.at(i);
            if (i == 0 || !l.base.isZero())
                row.lines << LibroIvaLine{l.base, l.tipoIva, l.tipoRec, l.iva + l.rec};
            summarise(l, intracomun);
        }
        if (!row.irpf.isZero())
            addTo(out_.summary[RetencionesIrpf], row.tipoIrpf, Amount::fromValue(q.value(14)), row.irpf);
        out_.totalBase += Amount::fromValue(q.value(14));
        out_.totalCuota += Amount::fromValue(q.value(15)) + Amount::fromValue(q.value(16));
        out_.totalIrpf += row.irpf;
        out_.totalFactura += row.total;
        out_.invoices << row;
        ++number_;
    }

    void summarise(const RateLine& l, bool intracomun)
    {
        if (l.base.isZero() || (o_.layout == 6 && l.tipoIva == 0))
            return;
        addTo(out_.summary[intracomun ? Intracomunitarias : RegimenGeneral], l.tipoIva, l.base, l.iva);
        if (l.tipoRec != 0)
            addTo(out_.summary[RecargoEquivalencia], l.tipoRec, l.base, l.rec);
    }

    LibroIvaListing& out_;
    const LibroIvaListingOptions& o_;
    int number_ = o_.numerarDesde;
};

// The invoice columns both cash-basis statements read before the rate lines.
const QString kCashInvoiceColumns =
    QStringLiteral("LibroIva.NumDoc, LibroIva.Registro, LibroIva.CliProv||' '||Ifnull(Subcuentas.Titulo,''), "
                   "LibroIva.IVA, LibroIva.Recargo, LibroIva.TotalFact, LibroIva.BaseIRPF, LibroIva.TipoIRPF, "
                   "LibroIva.IRPF, ");
constexpr int kCashRateLines = 9;  // first rate-line column after the date and kCashInvoiceColumns

// Prorates an invoice's rate lines and IRPF by part / whole into the cash
// groups; returns the prorated VAT plus surcharge.
Amount addCashShare(LibroIvaListing& out, const Statement& q, int first, Amount part, Amount whole)
{
    // The whole total needs no division: the amounts go as they are.
    const auto share = [&](Amount a) { return part == whole ? a : prorate(a, part, whole); };
    Amount cuota;
    for (const RateLine& l : readRateLines(q, first + kCashRateLines)) {
        if (l.base.isZero() && l.iva.isZero())
            continue;
        const Amount base = share(l.base);
        const Amount iva = share(l.iva);
        const Amount rec = share(l.rec);
        if (l.tipoIva != 0)
            addTo(out.summary[CriterioCaja], l.tipoIva, base, iva);
        if (l.tipoRec != 0)
            addTo(out.summary[CajaRecargo], l.tipoRec, base, rec);
        cuota += iva + rec;
    }
    const Amount baseIrpf = Amount::fromValue(q.value(first + 6));
    const Amount irpf = Amount::fromValue(q.value(first + 8));
    if (!baseIrpf.isZero() || !irpf.isZero())
        addTo(out.summary[CajaIrpf], rateOf(q.value(first + 7)), share(baseIrpf), share(irpf));
    return cuota;
}

void readCashSection(LibroIvaListing& out, SqliteDataSource& db, const LibroIvaListingOptions& o)
{
    const SqlCondition withDate = libroIvaListingCondition(o, true);
    const SqlCondition noDate = libroIvaListingCondition(o, false);
    ValueList params = withDate.params + noDate.params;
    QString paid = QStringLiteral(" AND PagosIva.FechaPago<=?");
    if (o.desde.isValid()) {
        paid += QStringLiteral(" AND PagosIva.FechaPago>=?");
        params << Value(o.hasta) << Value(o.desde);
    } else {
        params << Value(o.hasta);
    }
    const QString date = dateColumn(o.orden);
    Statement q(db,
                QStringLiteral("SELECT 'F' AS Kind, ") + date + QStringLiteral(" AS D, ") + kCashInvoiceColumns
                    + rateLineColumns()
                    + QStringLiteral(", NULL AS FechaPago, NULL AS Importe, NULL AS MedioPago, NULL AS Cuenta")
                    + kJoin + QStringLiteral("WHERE ") + withDate.text
                    + QStringLiteral(" AND LibroIva.CriterioCaja='S' UNION ALL SELECT 'P', ") + date
                    + QStringLiteral(", ") + kCashInvoiceColumns + rateLineColumns()
                    + QStringLiteral(", PagosIva.FechaPago, PagosIva.Importe, PagosIva.MedioPago, PagosIva.Cuenta "
                                     "FROM PagosIva JOIN LibroIva ON LibroIva.Tipo=PagosIva.Tipo AND "
                                     "LibroIva.Fecha=PagosIva.Fecha AND LibroIva.NumDoc=PagosIva.NumDoc AND "
                                     "LibroIva.Registro=PagosIva.Registro LEFT JOIN Subcuentas ON "
                                     "LibroIva.CliProv=Subcuentas.Codigo WHERE ")
                    + noDate.text + QStringLiteral(" AND LibroIva.CriterioCaja='S'") + paid
                    + QStringLiteral(" ORDER BY 2, 3, 4, 1, 37"),
                params);
    constexpr int kPayment = 2 + kCashRateLines + kRateLines * 5;
    std::optional<LibroIvaCashRow> waiting;  // an invoice row, printed unless a payment of it follows
    QString waitingKey;
    while (q.step()) {
        LibroIvaCashRow row;
        row.fecha = q.value(1).toDate();
        row.documento = q.value(2).toText();
        row.sujeto = q.value(4).toText();
        const Amount total = Amount::fromValue(q.value(7));
        row.total = total;
        row.cuotaFactura = Amount::fromValue(q.value(5)) + Amount::fromValue(q.value(6));
        const QString key = q.value(1).toText() + u'\x1f' + row.documento + u'\x1f' + q.value(3).toText();
        if (q.value(0).toText() == QLatin1String("F")) {
            if (waiting)
                out.cash << *waiting;
            waiting = row;
            waitingKey = key;
            continue;
        }
        if (waiting && waitingKey != key)
            out.cash << *waiting;
        waiting.reset();
        row.isPayment = true;
        row.fechaPago = q.value(kPayment).toDate();
        row.importe = Amount::fromValue(q.value(kPayment + 1));
        row.medioPago = q.value(kPayment + 2).toText();
        row.cuenta = q.value(kPayment + 3).toText();
        row.cuotaPago = addCashShare(out, q, 2, row.importe, total);
        out.cashPaid += row.importe;
        out.cashCuota += row.cuotaPago;
        out.cash << row;
    }
    if (waiting)
        out.cash << *waiting;
}

void readPendingSection(LibroIvaListing& out, SqliteDataSource& db, const LibroIvaListingOptions& o)
{
    const SqlCondition c = libroIvaListingCondition(o, false);
    const QDate from = o.inicioEjercicio.addYears(-1);
    ValueList params = c.params;
    params << Value(from) << Value(o.inicioEjercicio.addDays(-1));
    const QString date = dateColumn(o.orden);
    Statement q(db,
                QStringLiteral("SELECT ") + date + QStringLiteral(", ") + kCashInvoiceColumns + rateLineColumns()
                    + QStringLiteral(", LibroIva.TotalFact - Ifnull((SELECT Sum(Importe) FROM PagosIva WHERE "
                                     "PagosIva.Tipo=LibroIva.Tipo AND PagosIva.Fecha=LibroIva.Fecha AND "
                                     "PagosIva.NumDoc=LibroIva.NumDoc AND PagosIva.Registro=LibroIva.Registro),0)")
                    + kJoin + QStringLiteral("WHERE ") + c.text + QStringLiteral(" AND LibroIva.CriterioCaja='S' AND ")
                    + date + QStringLiteral(">=? AND ") + date + QStringLiteral("<=? ORDER BY 1, 2, 3"),
                params);
    constexpr int kPendiente = 1 + kCashRateLines + kRateLines * 5;
    while (q.step()) {
        LibroIvaPendingRow row;
        row.fecha = q.value(0).toDate();
        row.documento = q.value(1).toText();
        row.sujeto = q.value(3).toText();
        row.cuotaFactura = Amount::fromValue(q.value(4)) + Amount::fromValue(q.value(5));
        row.total = Amount::fromValue(q.value(6));
        row.pendiente = Amount::fromValue(q.value(kPendiente));
        if (!row.pendiente.isZero())
            row.cuotaPendiente = addCashShare(out, q, 1, row.pendiente, row.total);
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
    SqlCondition c{QStringLiteral("LibroIva.Tipo=?"), {Value(o.tipo)}};
    const auto add = [&c](const QString& part, const Value& value) {
        c.text += QStringLiteral(" AND ") + part;
        c.params << value;
    };
    // Unpadded values: a blank-padded bound would leave out numbers that
    // only differ after the typed text.
    if (!o.desdeDocumento.trimmed().isEmpty())
        add(QStringLiteral("LibroIva.NumDoc>=?"), Value(o.desdeDocumento.trimmed()));
    if (o.hastaDocumento != kHastaDocumento && !o.hastaDocumento.trimmed().isEmpty())
        add(QStringLiteral("LibroIva.NumDoc<=?"), Value(o.hastaDocumento.trimmed()));
    if (!o.desdeSujeto.trimmed().isEmpty())
        add(QStringLiteral("LibroIva.CliProv>=?"), Value(o.desdeSujeto.trimmed()));
    add(QStringLiteral("LibroIva.CliProv<=?"), Value(o.hastaSujeto.trimmed()));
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
    if (withDate) {
        const QString date = dateColumn(o.orden);
        if (o.desde.isValid())
            add(date + QStringLiteral(">=?"), Value(o.desde));
        add(date + QStringLiteral("<=?"), Value(o.hasta));
    }
    return c;
}

QString libroIvaListingTitle(const LibroIvaListingOptions& o)
{
    return (o.layout == 6 ? QStringLiteral("Resumen") : QStringLiteral("Listado"))
           + QStringLiteral(" del Libro de I.V.A. ")
           + (o.tipo == QLatin1String("R") ? QStringLiteral("Repercutido") : QStringLiteral("Soportado"))
           + QStringLiteral(" (Del ") + dateToText(o.desde) + QStringLiteral(" al ") + dateToText(o.hasta) + u')';
}

Amount prorate(Amount amount, Amount part, Amount whole)
{
    if (whole.isZero())
        return {};
    // Twelve-digit amounts times twelve-digit amounts need more than 64 bits.
    __extension__ using Wide = __int128;
    const Wide num = static_cast<Wide>(amount.cents()) * part.cents();
    const Wide den = whole.cents();
    const Wide absNum = num < 0 ? -num : num;
    const Wide absDen = den < 0 ? -den : den;
    const qint64 rounded = static_cast<qint64>((absNum * 2 + absDen) / (absDen * 2));
    return Amount::fromCents((num < 0) != (den < 0) ? -rounded : rounded);
}

LibroIvaListing computeLibroIvaListing(SqliteDataSource& db, const LibroIvaListingOptions& o, Progress& progress)
{
    LibroIvaListing out;
    InvoiceSection(out, o).run(db, progress);
    if (out.stopped)
        return out;
    readCashSection(out, db, o);
    out.hasPrevious = o.hasta.month() == 12 && o.hasta.day() == 31 && o.inicioEjercicio.isValid();
    if (out.hasPrevious)
        readPendingSection(out, db, o);
    return out;
}

}  // namespace lodrix
