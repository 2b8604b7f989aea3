#pragma once
// An invoice of the VAT books as the returns read it: its columns, its
// subaccount's and one payment's, and the check listing of the returns
// 340 and of the immediate-supply file.

#include "platform/amount.h"

#include <QDate>
#include <QList>
#include <QString>

namespace lodrix {

class ListingSink;
class Statement;

struct TaxRateLine {
    Amount base;
    qint64 tipoIva = 0;  // hundredths of a percent
    qint64 tipoRec = 0;
    Amount iva;
    Amount rec;
};

struct TaxInvoice {
    QString tipo;  // "R" issued, "S" received
    QDate fAsiento;
    QDate fecha;
    QString numDoc;
    QString registro;
    QString libro;
    QString inversion;
    QString intracomun;
    QString criterioCaja;
    QString igic;
    QDate fechaOper;
    QString claveFactura;
    QString claveRegimen;
    QString concepto;
    TaxRateLine lines[5];
    Amount base;
    Amount iva;
    Amount recargo;
    Amount totalFact;
    QString tipoOper;
    QString estado;
    qint64 plazoOper = 0;
    QString descri;
    QString domicOper;
    QString poblaOper;
    QString cpOper;
    QString otrasFras;
    QString tipoFacRectif;
    QString numFacRectif;
    QDate fechaFacRectif;
    Amount baseFacRectif;
    Amount ivaFacRectif;
    Amount recFacRectif;
    QString priFactura;
    QString ultFactura;
    Amount baseCoste;
    QString situInmueble;
    QString refCatastral;
    QString tipoOperacion;
    QString claveOper;
    QString isp;
    Amount irpf;  // withheld, already taken off TotalFact
    // The subaccount.
    qint64 tipoNif = 1;
    QString nif;
    QString titulo;
    QString razonSocial;
    QString pais;
    // The payment of this row, when the selection joins them.
    QDate fechaPago;
    Amount importePago;
    QString medioPago;
    QString cuentaPago;

    bool issued() const { return tipo == QLatin1String("R"); }
    bool cashBasis() const { return criterioCaja == QLatin1String("S"); }
    // The rate lines a return counts: line 1, then each further line up to
    // the first whose base is 0.
    int lineCount() const;
};

// The select list that readTaxInvoice expects (each column under its own
// name); `payments` adds the payment's columns from "PagosIva".
QString taxInvoiceColumns(bool payments);
TaxInvoice readTaxInvoice(const Statement& q, bool payments);

// The rows of the invoices entered in a range and of the payments dated in
// it (one per invoice and payment), by book, entry date and register; its
// six parameters are the range three times (periodRowsParams). Unordered
// for a reader that sums them, which spares sorting the whole period.
QString periodRowsSql(bool ordered = true);
ValueList periodRowsParams(const QDate& from, const QDate& to);

// The check listing: columns "Apunte" to "Total Fra.", one group per book
// with its "Subtotal", and "Total" at the end.
class TaxCheckListing {
public:
    explicit TaxCheckListing(ListingSink& sink);
    void beginBook(const QString& heading);
    // A row for rate line 1 and one for each further line with a base; the
    // invoice total on the last.
    void add(const TaxInvoice& invoice);
    void endBook();
    void end();

private:
    struct Sums {
        Amount base, iva, rec, total;
        void add(const Sums& o);
    };
    ValueList totals(const Sums& s) const;
    ListingSink& sink_;
    int number_ = 0;
    Sums book_;
    Sums all_;
};

}  // namespace lodrix
