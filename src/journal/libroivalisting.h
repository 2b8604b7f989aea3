#pragma once
// The VAT book listing computed into plain rows: the invoices, the
// cash-basis invoices with their payments in the period, the previous
// year's pending cash-basis invoices and the summary by rate.

#include "accounts/listsearch.h"
#include "books/bookrecords.h"
#include "platform/amount.h"

#include <QDate>
#include <QList>
#include <QString>

namespace lodrix {

class Progress;
class SqliteDataSource;

enum class LibroIvaOrden { FechaAsiento, FechaFactura, Registro };

inline const QString kHastaDocumento = QStringLiteral("zzzzzzzzzzzzzzz");
inline const QString kHastaSujeto = QStringLiteral("9999999999");

struct LibroIvaListingOptions {
    QString tipo = QStringLiteral("S");
    QDate desde;  // none: from the first invoice
    QDate hasta;
    QString desdeDocumento;
    QString hastaDocumento = kHastaDocumento;  // the default sets no upper bound
    QString desdeSujeto;
    QString hastaSujeto = kHastaSujeto;
    bool normales = true;
    bool inversion = true;
    bool intracomun = true;
    bool isp = true;
    LibroIvaOrden orden = LibroIvaOrden::FechaAsiento;
    int layout = 1;  // 1-5 detailed, 6 summary only
    int numerarDesde = 1;
    QDate inicioEjercicio;  // the fiscal year's first day
};

// Conditions 1-4 (book, number, subject, kinds) and with the date, 1-5.
SqlCondition libroIvaListingCondition(const LibroIvaListingOptions& options, bool withDate);
// "Listado del Libro de I.V.A. Soportado (Del dd/mm/yyyy al dd/mm/yyyy)".
QString libroIvaListingTitle(const LibroIvaListingOptions& options);
// The date captions follow the date the period filters on.
bool libroIvaFiltersOnInvoiceDate(LibroIvaOrden orden);

// Rates are kept in hundredths of a percent so equal rates group exactly.
struct RateAmounts {
    qint64 rate = 0;
    Amount base;
    Amount cuota;
};

// One invoice as the listing prints it, taken from the books' invoice:
// its printed rows are line 1 and each further rate line with a base; the
// IRPF, the total and the mark go on the last. It keeps only what it
// prints: a year's invoices are held until the listing is written.
struct LibroIvaInvoiceRow {
    QString numero;  // the register, or the running number
    QDate fecha;  // the date the listing orders and filters on
    QString documento;
    QString cliProv;
    QString ventComp;
    QString concepto;
    QString nombre;  // the subaccount's company name, else its title
    QString nif;
    QList<books::RateLine> lines;
    Amount tipoIrpf;
    Amount irpf;
    Amount total;
    QString mark;
};

// A cash-basis invoice without payments in the period, or one payment.
struct LibroIvaCashRow {
    QDate fecha;
    QString documento;
    QString sujeto;
    Amount total;
    Amount cuotaFactura;  // VAT plus surcharge
    bool isPayment = false;
    QDate fechaPago;
    QString medioPago;
    QString cuenta;
    Amount importe;
    Amount cuotaPago;  // the prorated VAT plus surcharge
};

struct LibroIvaPendingRow {
    QDate fecha;
    QString documento;
    QString sujeto;
    Amount total;
    Amount cuotaFactura;
    Amount pendiente;
    Amount cuotaPendiente;
};

enum SummaryGroup {
    RegimenGeneral,
    Intracomunitarias,
    RecargoEquivalencia,
    RetencionesIrpf,
    CriterioCaja,
    CajaRecargo,
    CajaIrpf,
    SummaryGroupCount
};

struct LibroIvaListing {
    QList<LibroIvaInvoiceRow> invoices;
    Amount totalBase;
    Amount totalCuota;
    Amount totalIrpf;
    Amount totalFactura;
    bool stopped = false;  // cancelled: nothing past the invoices
    QList<LibroIvaCashRow> cash;
    Amount cashPaid;
    Amount cashCuota;
    bool hasPrevious = false;  // the period ends on a 31 December
    QList<LibroIvaPendingRow> pending;
    Amount pendingTotal;
    Amount pendingCuota;
    QList<RateAmounts> summary[SummaryGroupCount];  // rates in order of first appearance
};

// A share of an amount: amount x part / whole, rounded half away from zero;
// 0 when the whole is 0.
Amount prorate(Amount amount, Amount part, Amount whole);

// Reads the four sections; throws Error when a statement fails.
LibroIvaListing computeLibroIvaListing(SqliteDataSource& db, const LibroIvaListingOptions& options, Progress& progress);

}  // namespace lodrix
