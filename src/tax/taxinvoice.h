#pragma once
// An invoice of the VAT books as the returns read it: the books' row, its
// subaccount's columns and one payment's, and the check listing of the
// returns 340 and of the immediate-supply file.

#include "books/bookrecords.h"
#include "platform/amount.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace lodrix {

class ListingSink;
class Statement;

// A row of the VAT books as the returns read it: the books' invoice (its
// rate lines hold the rates as Amount, a percent in hundredths), with what
// the row does not carry: its subaccount and, in a period row, the one
// payment the selection joins.
struct TaxInvoice {
    books::Invoice invoice;  // without payments
    // The subaccount.
    qint64 tipoNif = 1;
    QString nif;
    QString titulo;
    QString razonSocial;
    QString pais;
    // The payment of this row, when the selection joins them, and what the
    // invoice's payments before it paid (earlier dates, or the same date and
    // an earlier line): the share of the VAT a payment accrues is what the
    // invoice paid up to it less what it had paid before, so its payments
    // together accrue its VAT to the cent.
    books::Payment payment;
    Amount paidBefore;
    // The tickets an invoice replacing them (F3) groups, the first and the
    // last, each with its own date as its book holds it; one the book does
    // not hold is not named. Read by the immediate-supply selection.
    struct Ticket {
        QString numero;
        QDate fecha;
    };
    QList<Ticket> tickets;

    bool issued() const { return invoice.tipo == QLatin1String("R"); }
    bool cashBasis() const { return invoice.criterioCaja == QLatin1String("S"); }
};

// The select list that readTaxInvoice expects (each column under its own
// name); `payments` adds the payment's columns from "PagosIva". A period's
// rows may add what was paid before the payment (periodRowsSql).
QString taxInvoiceColumns(bool payments);
TaxInvoice readTaxInvoice(const Statement& q, bool payments);

// The rows of the invoices entered in a range and of the payments dated in
// it (one per invoice and payment), by book, entry date and register; its
// six parameters are the range three times (periodRowsParams). Unordered
// for a reader that sums them, which spares sorting the whole period;
// `paidBefore` adds what each payment's invoice paid before it, for a
// reader that accrues the payments' shares.
QString periodRowsSql(bool ordered = true, bool paidBefore = false);
ValueList periodRowsParams(const QDate& from, const QDate& to);

// A party identified by a document other than a Spanish NIF (a type
// above 1) fits the agency's files only with its country: what they say
// of one without it, empty when it has one.
QString lacksCountry(qint64 tipoNif, const QString& pais, bool customer);

// The id of a party identified by a document other than a Spanish NIF, as
// the SII request and the 340 carry it: a VAT number of another member
// state (type 2) with its state's code in front, any other as typed.
QString foreignId(const TaxInvoice& invoice);
// Why such a party is left out of those files: its VAT number carries
// another member state's code. Empty when nothing is wrong.
QString foreignIdFalta(const TaxInvoice& invoice);

// An invoice a data file leaves out, and why.
struct LeftOutInvoice {
    QString numDoc;
    QDate fecha;
    QString declarado;
    QStringList faltan;
};

inline const QString kTituloFaltan = QStringLiteral("Facturas que no se incluirán en el fichero por faltarles datos");
// The page after a check listing that names what the holder lacks (no
// file can be written) and what each invoice left out lacks. Nothing when
// both are empty.
void writeLeftOut(ListingSink& sink, const QStringList& holder, const QList<LeftOutInvoice>& invoices);
// The group of that page naming what the holder lacks, under a page of four
// columns whose last says what is missing; nothing when it lacks nothing.
void writeHolderGaps(ListingSink& sink, const QStringList& holder);
// A page of four columns (invoice, date, party, and what is missing or
// why), then one group naming each invoice and its reasons.
void beginLeftOutPage(ListingSink& sink, const QString& title, const QString& why = QStringLiteral("Falta"));
void writeLeftOutGroup(ListingSink& sink, const QString& heading, const QList<LeftOutInvoice>& invoices);

// The check listing: columns "Apunte" to "Total Fra.", one group per book
// with its "Subtotal", and "Total" at the end.
class TaxCheckListing {
public:
    explicit TaxCheckListing(ListingSink& sink);
    void beginBook(const QString& heading);
    // A row for each line the returns count (taxLines); the invoice's total
    // as they count it on the last.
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
