/*
 * Reads the invoices of the VAT book for a tax period, with their subaccount and payments, and
 * builds the listings around them. periodRowsSql and periodRowsParams belong together, and
 * readTaxInvoice reads each row in the column order that taxInvoiceColumns lays out. foreignId and
 * foreignIdFalta give the id reported for a party identified by a document other than the NIF. The
 * writeLeftOut functions list the company's missing data and the invoices left out of a file.
 * TaxCheckListing prints each invoice's rate lines, with a subtotal per book and a grand total,
 * through beginBook, add and endBook for each book, then end.
 */
#include "tax/taxinvoice.h"

#include "books/bookcolumns.h"
#include "journal/invoicereading.h"
#include "listing/listingsink.h"
#include "platform/sqlitedatasource.h"
#include "tax/euvatnumber.h"

#include <QStringList>

#include <iterator>

namespace lodrix {

namespace {

// The subaccount's columns, read after the invoice's.
const char* const kSubaccountColumns[] = {"TipoNIF", "NIF", "Titulo", "RazonSocial", "Pais"};

// A zero amount shows as an empty cell, not as 0.00.
Value amountOrBlank(Amount a)
{
    return a.isZero() ? Value() : a.toValue();
}

// The place from 1 of an invoice column in the select list, for ORDER BY.
int invoiceColumnPlace(const char* name)
{
    // ORDER BY counts select-list places from 1, hence the plus one.
    return books::invoiceColumns().indexOf(QLatin1String(name)) + 1;
}

}  // namespace



QString taxInvoiceColumns(bool payments)
{
    // This order must match readTaxInvoice: the invoice columns, then the five subaccount columns,
    // then the payment columns.
    QStringList c{books::invoiceColumns().qualifiedList()};
    for (const char* name : kSubaccountColumns)
        c << QStringLiteral("Subcuentas.") + QLatin1String(name);
    if (payments)
        c << books::paymentColumns().qualifiedList();
    return c.join(u',');
}

QString periodRowsSql(bool ordered, bool paidBefore)
{
    // Two parts, so the entry dates use their index; the second takes the
    // payments of invoices entered outside the range. What was paid before
    // a payment is looked up among the invoice's own payments.
    const QString columns = taxInvoiceColumns(true)
                            + (paidBefore ? QStringLiteral(
                                   ",(SELECT Ifnull(Sum(P.Importe),0) FROM PagosIva P WHERE P.Tipo=PagosIva.Tipo"
                                   " AND P.Fecha=PagosIva.Fecha AND P.NumDoc=PagosIva.NumDoc AND P.Registro=PagosIva.Registro"
                                   " AND (P.FechaPago<PagosIva.FechaPago OR (P.FechaPago=PagosIva.FechaPago AND"
                                   " P.Linea<PagosIva.Linea)))")
                                          : QString());
    // The place of the first payment column. With 20 invoice columns it is 20 + 5 + 1 = 26.
    const qsizetype paymentDate = books::invoiceColumns().size() + qsizetype(std::size(kSubaccountColumns)) + 1;
    const QString payments = QStringLiteral(
        " PagosIva.Tipo=LibroIva.Tipo AND PagosIva.Fecha=LibroIva.Fecha AND PagosIva.NumDoc=LibroIva.NumDoc"
        " AND PagosIva.Registro=LibroIva.Registro");
    // Book, entry date, register, number, then the payment's date.
    const QString order = QStringLiteral(" ORDER BY %1,%2,%3,%4,%5")
                              .arg(invoiceColumnPlace("Libro"))
                              .arg(invoiceColumnPlace("FAsiento"))
                              .arg(invoiceColumnPlace("Registro"))
                              .arg(invoiceColumnPlace("NumDoc"))
                              .arg(paymentDate);
    // LEFT JOIN PagosIva keeps invoices without payments, with nil payment columns. The second
    // part leaves out invoices entered inside the range, so no row appears twice. ORDER BY sorts
    // the whole UNION ALL.
    return QStringLiteral("SELECT ") + columns
           + QStringLiteral(" FROM LibroIva LEFT JOIN Subcuentas ON LibroIva.CliProv=Subcuentas.Codigo LEFT JOIN PagosIva ON")
           + payments + QStringLiteral(" WHERE LibroIva.FAsiento>=? AND LibroIva.FAsiento<=? UNION ALL SELECT ") + columns
           // The payments first (CROSS JOIN keeps that order), rather than
           // each invoice of the book looking up its payments.
           + QStringLiteral(" FROM PagosIva CROSS JOIN LibroIva ON") + payments
           + QStringLiteral(" LEFT JOIN Subcuentas ON LibroIva.CliProv=Subcuentas.Codigo"
                            " WHERE PagosIva.FechaPago>=? AND PagosIva.FechaPago<=?"
                            " AND NOT (LibroIva.FAsiento>=? AND LibroIva.FAsiento<=?)")
           + (ordered ? order : QString());
}

ValueList periodRowsParams(const QDate& from, const QDate& to)
{
    // Six placeholders in SQL order: the entry range, the payment range, then the entry range
    // again for the exclusion.
    return {Value(from), Value(to), Value(from), Value(to), Value(from), Value(to)};
}

TaxInvoice readTaxInvoice(const Statement& q, bool payments)
{
    // Column by column from the statement: a period's rows are many, and
    // each needs no list of its values.
    TaxInvoice t;
    int i = 0;
    // Each value is read at the index its column has in taxInvoiceColumns, and i runs on into the
    // subaccount columns.
    for (const books::BookColumn<books::Invoice>& c : books::invoiceColumns().columns())
        c.set(t.invoice, q.value(i++));
    const Value tipoNif = q.value(i++);
    // A nil or blank type counts as 1, which lacksCountry treats as needing no country.
    t.tipoNif = tipoNif.isNil() || tipoNif.toText().trimmed().isEmpty() ? 1 : tipoNif.toInt();
    t.nif = q.value(i++).toText();
    t.titulo = q.value(i++).toText();
    t.razonSocial = q.value(i++).toText();
    t.pais = q.value(i++).toText();
    if (payments) {
        for (const books::BookColumn<books::Payment>& c : books::paymentColumns().columns())
            c.set(t.payment, q.value(i++));
        // The paid-before column exists only when the SQL was built with paidBefore, so the column
        // count shows whether to read it.
        if (i < q.columnCount())
            t.paidBefore = Amount::fromValue(q.value(i++));
    }
    return t;
}

QString lacksCountry(qint64 tipoNif, const QString& pais, bool customer)
{
    // A type of 1 or less, or any country given, means nothing is lacking, and an empty text comes
    // back.
    if (tipoNif <= 1 || !pais.trimmed().isEmpty())
        return {};
    return (customer ? QStringLiteral("Falta el país del cliente") : QStringLiteral("Falta el país del proveedor"))
           + QStringLiteral(", identificado con un documento distinto del NIF.");
}

namespace {

MemberStateVat vatNumberOf(const TaxInvoice& t)
{
    // Only type 2 ids go through memberStateVat. Any other type gets an empty result, so foreignId
    // falls back to the NIF as stored.
    return t.tipoNif == 2 ? memberStateVat(t.nif, t.pais, t.invoice.fecha, t.issued()) : MemberStateVat{};
}

}  // namespace

QString foreignId(const TaxInvoice& t)
{
    const QString vat = vatNumberOf(t).number;
    return vat.isEmpty() ? t.nif : vat;
}

QString foreignIdFalta(const TaxInvoice& t)
{
    return vatNumberOf(t).falta;
}

void writeHolderGaps(ListingSink& sink, const QStringList& holder)
{
    if (holder.isEmpty())
        return;
    // A heading, then one row per missing item, placed in the fourth of the four columns
    // beginLeftOutPage sets up.
    sink.AddGroup({QStringLiteral("Sin estos datos de la empresa no se puede generar el fichero")});
    for (const QString& f : holder)
        sink.AddRow({Value(), Value(), Value(), Value(f)});
}

void beginLeftOutPage(ListingSink& sink, const QString& title, const QString& why)
{
    sink.NewPage(title);
    sink.AddColumn(QStringLiteral("Factura"), QStringLiteral("C"), Value(15));
    sink.AddColumn(QStringLiteral("Fecha"), QStringLiteral("D"), Value(10));
    sink.AddColumn(QStringLiteral("Declarado"), QStringLiteral("C"), Value(40));
    // The fourth column is headed by the reason, and every row's missing item goes under it.
    sink.AddColumn(why, QStringLiteral("C"), Value(80));
}

void writeLeftOutGroup(ListingSink& sink, const QString& heading, const QList<LeftOutInvoice>& invoices)
{
    if (invoices.isEmpty())
        return;
    sink.AddGroup({heading});
    for (const LeftOutInvoice& l : invoices)
        for (qsizetype i = 0; i < l.faltan.size(); ++i)
            sink.AddRow({i == 0 ? Value(l.numDoc) : Value(), i == 0 ? Value(l.fecha) : Value(),
                         i == 0 ? Value(l.declarado) : Value(), Value(l.faltan[i])});
}

void writeLeftOut(ListingSink& sink, const QStringList& holder, const QList<LeftOutInvoice>& invoices)
{
    // With nothing to report, no page is opened at all.
    if (holder.isEmpty() && invoices.isEmpty())
        return;
    beginLeftOutPage(sink, kTituloFaltan);
    writeHolderGaps(sink, holder);
    writeLeftOutGroup(sink, QStringLiteral("Facturas que se dejarán fuera del fichero"), invoices);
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
    // Twelve columns; the rows of add and totals must give twelve values in this same order.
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
    // Restarts the entry numbering and the book's sums for each book.
    number_ = 0;
    book_ = {};
}

void TaxCheckListing::add(const TaxInvoice& t)
{
    const books::Invoice& f = t.invoice;
    const QList<books::RateLine> lines = taxLines(f, readInvoice(f));
    // The invoice total is summed before any row is printed, so it can go on the last rate line.
    // Three rate lines give three numbered rows, with the total only on the third.
    Amount total;
    for (const books::RateLine& l : lines)
        total += l.base + l.iva + l.rec;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const books::RateLine& l = lines[k];
        const bool last = k == lines.size() - 1;
        sink_.AddRow({Value(qint64(++number_)), Value(t.titulo), Value(t.nif), Value(f.fAsiento), Value(f.fecha),
                      Value(f.numDoc), amountOrBlank(l.base), amountOrBlank(l.tipoIva), amountOrBlank(l.iva),
                      amountOrBlank(l.tipoRec), amountOrBlank(l.rec), last ? amountOrBlank(total) : Value()});
        book_.base += l.base;
        book_.iva += l.iva;
        book_.rec += l.rec;
    }
    // Added once per invoice, not once per line.
    book_.total += total;
}

ValueList TaxCheckListing::totals(const Sums& s) const
{
    // Only the amount columns are filled: base seventh, VAT ninth, surcharge eleventh and total
    // twelfth.
    return {Value(), Value(), Value(), Value(), Value(), Value(), s.base.toValue(), Value(), s.iva.toValue(),
            Value(), s.rec.toValue(), s.total.toValue()};
}

void TaxCheckListing::endBook()
{
    sink_.AddTotal(QStringLiteral("Subtotal"), totals(book_));
    // Folds the book into the grand total, then clears it, so a second endBook adds nothing more.
    all_.add(book_);
    book_ = {};
}

void TaxCheckListing::end()
{
    // Sums only the books closed by endBook; a book that was begun but not closed is left out.
    sink_.AddTotal(QStringLiteral("Total"), totals(all_));
}

}  // namespace lodrix
