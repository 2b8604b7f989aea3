#include "lifecycle/yearend.h"

#include "books/books.h"
#include "core/empresa.h"
#include "core/transactionguard.h"
#include "journal/carteraposting.h"
#include "platform/amount.h"
#include "platform/sqlitedatasource.h"

#include <QMap>

#include <optional>

namespace lodrix {

namespace {

// Every row of the table the condition (and its order) picks, typed.
template <class Record>
QList<Record> readAll(SqliteDataSource& db, const books::ColumnMap<Record>& map, const QString& condition)
{
    QList<Record> records;
    for (const Row& r : db.QueryArray(map.selectStatement(condition))) {
        Record record;
        record.rowId = r.value(0).toInt();
        map.read(record, r, 1);
        records << record;
    }
    return records;
}

// A bill's line stays in this year's journal: a bill posted to the bills
// account with "Generar asiento" takes the subaccount it sits on with it, so
// that the next company collects or pays it there. The rest of `into` (its
// payment and remittance) is the next company's own.
void carryBill(TEMPRESA& company, const books::Bill& bill, books::Bill& into)
{
    into.tipo = bill.tipo;
    into.fecha = bill.fecha;
    into.numDoc = bill.numDoc;
    into.nEfecto = bill.nEfecto;
    into.vto = bill.vto;
    into.tipoEfecto = bill.tipoEfecto;
    into.sujeto = bill.sujeto;
    into.banco = bill.banco;
    into.concepto = bill.concepto;
    into.importe = bill.importe;
    into.estado = bill.estado;
    into.fAsiento = bill.fAsiento;
    into.asiento = bill.asiento;
    into.apunte = bill.apunte;
    into.ctaEfectos = bill.ctaEfectos.trimmed().isEmpty() ? postedBillsSubaccount(company, bill) : bill.ctaEfectos;
}

// An invoice's payments by their line number.
QMap<int, books::Payment> paymentsByLine(SqliteDataSource& db, const books::InvoiceKey& key)
{
    const books::ColumnMap<books::Payment>& map = books::paymentColumns();
    QMap<int, books::Payment> payments;
    for (const Row& r : db.QueryArray(QStringLiteral("SELECT Linea,") + map.list()
                                          + QStringLiteral(" FROM PagosIva WHERE Tipo=? AND Fecha=? AND NumDoc=? AND "
                                                           "Registro=?"),
                                      {Value(key.tipo), Value(key.fecha), Value(key.numDoc), Value(key.registro)})) {
        books::Payment p;
        map.read(p, r, 1);
        payments.insert(int(r.value(0).toInt()), p);
    }
    return payments;
}

// The payments the next company keeps: each carried one takes the place of
// the one of its line number, the next company's others stay.
QList<books::Payment> carriedPayments(const QMap<int, books::Payment>& carried, QMap<int, books::Payment> there)
{
    for (auto p = carried.begin(); p != carried.end(); ++p)
        there.insert(p.key(), p.value());
    return there.values();
}

QList<qint64> rowIds(SqliteDataSource& db, const QString& sql, const ValueList& key)
{
    QList<qint64> ids;
    for (const Row& r : db.QueryArray(sql, key))
        ids << r.value(0).toInt();
    return ids;
}

}  // namespace

int YearEndClosing::carryOverBills(TEMPRESA& next)
{
    if (!next.ACCEDER())
        return -1;
    next.SAVELOG(QStringLiteral("Traspasar efectos pendientes en cartera"));
    say(QStringLiteral("Traspasar efectos pendientes en cartera..."));
    const QList<books::Bill> bills =
        readAll(db_, books::billColumns(), QStringLiteral("1 ORDER BY Tipo,Fecha,NumDoc,NEfecto"));
    SqliteDataSource& n = *next.database();
    // The carried rows are the previous year's, not the next company's own writes.
    books::NoAudit noAudit;
    books::Books nextBooks(n, noAudit);
    int changed = 0;
    inWriteTransaction(n, [&] {
        for (const books::Bill& bill : bills) {
            const QList<qint64> ids =
                rowIds(n, QStringLiteral("SELECT rowid FROM Cartera WHERE Tipo=? AND Fecha=? AND NumDoc=? AND NEfecto=?"),
                       {Value(bill.tipo), Value(bill.fecha), Value(bill.numDoc), Value(bill.nEfecto)});
            const std::optional<books::Bill> there = ids.isEmpty() ? std::nullopt : nextBooks.bill(ids.first());
            const bool paid = bill.pagado == u"S";
            // A bill the next company has paid is its own business from then on.
            if (there && there->pagado == u"S")
                continue;
            if (!there && paid)
                continue;
            if (paid) {
                for (const qint64 id : ids)
                    nextBooks.deleteBill(id);
            } else if (!there) {
                books::Bill carried;
                carryBill(company_, bill, carried);
                nextBooks.writeBill(carried);
            } else {
                for (const qint64 id : ids) {
                    books::Bill carried = *nextBooks.bill(id);
                    carryBill(company_, bill, carried);
                    nextBooks.writeBill(carried);
                }
            }
            ++changed;
        }
    });
    return changed;
}

int YearEndClosing::carryOverCashInvoices(TEMPRESA& next)
{
    if (!next.ACCEDER())
        return -1;
    next.SAVELOG(QStringLiteral("Traspasar facturas de 'criterio de caja' pendientes"));
    say(QStringLiteral("Traspasar facturas de 'criterio de caja' pendientes..."));
    // Every column but the receipt code, which belongs to the company that
    // sent the invoice to the tax agency.
    const books::ColumnMap<books::Invoice>& map = books::invoiceColumns();
    struct Carried {
        books::Invoice invoice;
        QDate fechaOper;
    };
    QList<Carried> invoices;
    for (const Row& r : db_.QueryArray(
             QStringLiteral("SELECT rowid,") + map.list()
             + QStringLiteral(",FechaOper FROM LibroIva WHERE ClaveRegimen='07' OR (Length(ClaveOper)=1 AND "
                              "InStr('Z12345678',ClaveOper)>0) ORDER BY Tipo,Fecha,NumDoc,Registro"))) {
        Carried c;
        map.read(c.invoice, r, 1);
        c.fechaOper = r.value(map.size() + 1).toDate();
        invoices << c;
    }
    SqliteDataSource& n = *next.database();
    books::NoAudit noAudit;
    books::Books nextBooks(n, noAudit);
    int changed = 0;
    inWriteTransaction(n, [&] {
        for (Carried& c : invoices) {
            books::Invoice& invoice = c.invoice;
            const QMap<int, books::Payment> carried = paymentsByLine(db_, invoice.key());
            Amount paid;
            for (const books::Payment& p : carried)
                paid += p.importe;
            const bool pending = (paid - invoice.totalFact).abs() > Amount::fromCents(1);
            if (!pending) {
                changed += nextBooks.deleteInvoices(invoice.key());
                continue;
            }
            const QList<qint64> ids =
                rowIds(n, QStringLiteral("SELECT rowid FROM LibroIva WHERE Tipo=? AND Fecha=? AND NumDoc=? AND Registro=?"),
                       {Value(invoice.tipo), Value(invoice.fecha), Value(invoice.numDoc), Value(invoice.registro)});
            for (const qint64 id : ids.isEmpty() ? QList<qint64>{0} : ids) {
                invoice.rowId = id;
                invoice.payments = carriedPayments(carried, paymentsByLine(n, invoice.key()));
                nextBooks.writeInvoice(invoice);
                nextBooks.setOperationDate(invoice.rowId, c.fechaOper);
            }
            ++changed;
        }
    });
    return changed;
}

}  // namespace lodrix
