#pragma once
// The typed values of the books: a journal line and its entry, an invoice
// of the VAT books with its rate lines and payments, a bill of the
// portfolio and the line pointer of a depreciation row.

#include "books/bookcodes.h"
#include "platform/amount.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

namespace lodrix {

// Regime key "07" or operation key "Z", "1".."8" (an empty key is none).
bool isCashBasisKeys(const QString& claveRegimen, const QString& claveOper);

// The books' own names, kept apart from the many local entries, lines and
// invoices of the code that reads them.
namespace books {

// An entry is known by its date and number.
struct EntryKey {
    QDate fecha;
    QString asiento;
    bool operator==(const EntryKey&) const = default;
};

// One row of Diario without its entry key.
struct Line {
    qint64 rowId = 0;  // 0: not stored yet
    QString apunte;
    QString cuenta;
    Side side = Side::Debit;
    QString concepto;
    Amount debe;
    Amount haber;
    bool ctrl347 = false;  // counts for the return 347
    QString tick = noTick();
    QString enlace;  // invoice kind, bill mark, book type, bill type
    QString numDoc;

    QChar link(LinkPart part) const { return linkCode(enlace, part); }
    bool operator==(const Line&) const = default;
};

struct Entry {
    EntryKey key;
    QList<Line> lines;
};

// One of the five rates of an invoice: its base and quotas.
struct RateLine {
    Amount base;
    Amount tipoIva;  // percent, hundredths
    Amount tipoRec;
    Amount iva;
    Amount rec;
    bool isEmpty() const { return base.isZero() && tipoIva.isZero() && tipoRec.isZero() && iva.isZero() && rec.isZero(); }
    bool operator==(const RateLine&) const = default;
};
inline constexpr int kRateLines = 5;

// One cash-basis payment of an invoice (a PagosIva row, numbered by its
// position from 1).
struct Payment {
    QDate fechaPago;
    Amount importe;
    QString medioPago;
    QString cuenta;
    bool operator==(const Payment&) const = default;
};

// The key an invoice's payments are stored under.
struct InvoiceKey {
    QString tipo;
    QDate fecha;
    QString numDoc;
    QString registro;
    bool operator==(const InvoiceKey&) const = default;
};

// One row of LibroIva (without the operation date and the receipt code,
// which only their own setters write) with its payments.
struct Invoice {
    qint64 rowId = 0;  // 0: not stored yet
    QString tipo = QStringLiteral(" ");  // "S" received, "R" issued
    QDate fecha;
    QString numDoc;
    QString registro;
    QString libro;
    QString inversion;
    QString intracomun;
    QString igic;
    QString isp;
    QString criterioCaja;
    QString claveFactura;
    QString claveRegimen;
    QString claveOper;
    QString cliProv;
    QString ventComp;
    QDate fAsiento;
    QString asiento;
    QString apunte;
    QString concepto;
    Amount base;
    Amount iva;
    Amount recargo;
    Amount baseIrpf;
    Amount tipoIrpf;
    Amount irpf;
    Amount totalFact;
    std::array<RateLine, kRateLines> rates{};
    int numFacturas = 0;
    QString priFactura;
    QString ultFactura;
    QString tipoFacRectif;
    QString numFacRectif;
    QDate fechaFacRectif;
    Amount baseFacRectif;
    Amount ivaFacRectif;
    Amount recFacRectif;
    Amount baseCoste;
    QString inmueble;
    QString situInmueble;
    QString refCatastral;
    QString tipoOper;
    QString estado;
    int plazoOper = 0;
    QString descri;
    QString domicOper;
    QString poblaOper;
    QString cpOper;
    QString otrasFras;
    QString tipoOperacion;

    QList<Payment> payments;

    bool isReceived() const { return tipo.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0; }
    // Regime key "07" or operation key "Z", "1".."8".
    bool isCashBasis() const;
    InvoiceKey key() const { return {tipo, fecha, numDoc, registro}; }
    bool operator==(const Invoice&) const = default;
};

// One row of Cartera.
struct Bill {
    qint64 rowId = 0;  // 0: not stored yet
    QString tipo = QStringLiteral(" ");  // "C" to collect, "P" to pay
    QDate fecha;
    QString numDoc;
    QString nEfecto;
    QDate vto;
    QString tipoEfecto;
    QString sujeto;
    QString banco;
    QString concepto;
    Amount importe;
    QString estado;
    QDate fAsiento;
    QString asiento;
    QString apunte;
    QString pagado;
    QString nRemesa;
    QString pRemesa;
    QString ctaEfectos;

    bool operator==(const Bill&) const = default;
};

// The journal line a depreciation row (asset, period) was posted on.
struct DepreciationPointer {
    QString asset;  // CtaInmovilizado
    int period = 0;
    QDate fecha;
    QString asiento;
    QString apunte;
    Amount amortizado;
    bool operator==(const DepreciationPointer&) const = default;
};

}  // namespace books
}  // namespace lodrix
