#include "lifecycle/yearend.h"

#include "core/empresa.h"
#include "core/transactionguard.h"
#include "journal/carteraposting.h"
#include "journal/records.h"
#include "platform/amount.h"
#include "platform/sqlitedatasource.h"

#include <QHash>

namespace lodrix {

namespace {

// The four key columns first.
const QStringList kBillColumns = {
    QStringLiteral("Tipo"),     QStringLiteral("Fecha"),   QStringLiteral("NumDoc"),  QStringLiteral("NEfecto"),
    QStringLiteral("Vto"),      QStringLiteral("TipoEfecto"), QStringLiteral("Sujeto"), QStringLiteral("Banco"),
    QStringLiteral("Concepto"), QStringLiteral("Importe"), QStringLiteral("Estado"),  QStringLiteral("FAsiento"),
    QStringLiteral("Asiento"),  QStringLiteral("Apunte"),   QStringLiteral("CtaEfectos"),
};
constexpr int kBillKey = 4;

const QString kInvoiceKey = QStringLiteral("Tipo=? AND Fecha=? AND NumDoc=? AND Registro=?");

QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(u',');
}

QString assignments(const QStringList& columns)
{
    QStringList set;
    for (const QString& c : columns)
        set << c + QStringLiteral("=?");
    return set.join(u',');
}

ValueList keyOf(const Row& row, int size)
{
    ValueList key;
    for (int i = 0; i < size; ++i)
        key << row.value(i);
    return key;
}

// A bill's line stays in this year's journal: a bill posted to the bills
// account with "Generar asiento" takes the subaccount it sits on with it, so
// that the next company collects or pays it there.
ValueList carriedBill(TEMPRESA& company, const Row& row)
{
    ValueList values;
    TEfecto bill;
    for (qsizetype i = 0; i < kBillColumns.size(); ++i) {
        values << row.value(int(i));
        bill.set(kBillColumns.at(i), row.value(int(i)));
    }
    const qsizetype held = kBillColumns.indexOf(QStringLiteral("CtaEfectos"));
    if (values.at(held).toText().trimmed().isEmpty())
        values[held] = Value(postedBillsSubaccount(company, toBill(bill)));
    return values;
}

ValueList valuesOf(const Row& row, qsizetype count)
{
    ValueList values;
    for (qsizetype i = 0; i < count; ++i)
        values << row.value(int(i));
    return values;
}

// Every column of LibroIva but CSV, the key first: the receipt code belongs
// to the company that sent the invoice to the tax agency.
QStringList invoiceColumns(SqliteDataSource& db)
{
    QStringList columns = {QStringLiteral("Tipo"), QStringLiteral("Fecha"), QStringLiteral("NumDoc"),
                           QStringLiteral("Registro")};
    for (const Row& r : db.QueryArray(QStringLiteral("PRAGMA table_info(LibroIva)"))) {
        const QString name = r.value(1).toText();
        if (!columns.contains(name, Qt::CaseInsensitive) && name.compare(QLatin1String("CSV"), Qt::CaseInsensitive) != 0)
            columns << name;
    }
    return columns;
}

}  // namespace

int YearEndClosing::carryOverBills(TEMPRESA& next)
{
    if (!next.ACCEDER())
        return -1;
    next.SAVELOG(QStringLiteral("Traspasar efectos pendientes en cartera"));
    say(QStringLiteral("Traspasar efectos pendientes en cartera..."));
    const QString columns = kBillColumns.join(u',');
    const QList<Row> bills = db_.QueryArray(QStringLiteral("SELECT ") + columns
                                            + QStringLiteral(",Pagado FROM Cartera ORDER BY Tipo,Fecha,NumDoc,NEfecto"));
    const QString key = QStringLiteral(" WHERE Tipo=? AND Fecha=? AND NumDoc=? AND NEfecto=?");
    SqliteDataSource& n = *next.ODATABASE;
    int changed = 0;
    inWriteTransaction(n, [&] {
        for (const Row& bill : bills) {
            const ValueList billKey = keyOf(bill, kBillKey);
            const Row there = n.QueryRow(QStringLiteral("SELECT Pagado FROM Cartera") + key, billKey);
            const bool paid = bill.value(int(kBillColumns.size())).toText() == u"S";
            // A bill the next company has paid is its own business from then on.
            if (!there.isEmpty() && there.value(0).toText() == u"S")
                continue;
            if (there.isEmpty() && paid)
                continue;
            if (paid)
                n.Execute(QStringLiteral("DELETE FROM Cartera") + key, billKey);
            else if (there.isEmpty())
                n.Execute(QStringLiteral("INSERT INTO Cartera(") + columns + QStringLiteral(") VALUES(")
                              + placeholders(kBillColumns.size()) + u')',
                          carriedBill(company_, bill));
            else
                n.Execute(QStringLiteral("UPDATE Cartera SET ") + assignments(kBillColumns) + key,
                          carriedBill(company_, bill) + billKey);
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
    const QStringList columns = invoiceColumns(db_);
    const int total = int(columns.indexOf(QStringLiteral("TotalFact")));
    const QList<Row> invoices = db_.QueryArray(
        QStringLiteral("SELECT ") + columns.join(u',')
        + QStringLiteral(" FROM LibroIva WHERE ClaveRegimen='07' OR (Length(ClaveOper)=1 AND "
                         "InStr('Z12345678',ClaveOper)>0) ORDER BY Tipo,Fecha,NumDoc,Registro"));
    const QString payments = QStringLiteral("Tipo,Fecha,NumDoc,Registro,Linea,FechaPago,Importe,MedioPago,Cuenta");
    SqliteDataSource& n = *next.ODATABASE;
    int changed = 0;
    inWriteTransaction(n, [&] {
        for (const Row& invoice : invoices) {
            const ValueList key = keyOf(invoice, 4);
            const QList<Row> paidRows = db_.QueryArray(
                QStringLiteral("SELECT ") + payments + QStringLiteral(" FROM PagosIva WHERE ") + kInvoiceKey, key);
            Amount paid;
            for (const Row& p : paidRows)
                paid += Amount::fromValue(p.value(6));
            const bool pending = (paid - Amount::fromValue(invoice.value(total))).abs() > Amount::fromCents(1);
            if (!pending) {
                n.Execute(QStringLiteral("DELETE FROM PagosIva WHERE ") + kInvoiceKey, key);
                n.Execute(QStringLiteral("DELETE FROM LibroIva WHERE ") + kInvoiceKey, key);
                changed += n.Changes();
                continue;
            }
            const ValueList values = valuesOf(invoice, columns.size());
            n.Execute(QStringLiteral("UPDATE LibroIva SET ") + assignments(columns) + QStringLiteral(" WHERE ") + kInvoiceKey,
                      values + key);
            if (n.Changes() == 0)
                n.Execute(QStringLiteral("INSERT INTO LibroIva(") + columns.join(u',') + QStringLiteral(") VALUES(")
                              + placeholders(columns.size()) + u')',
                          values);
            for (const Row& p : paidRows)
                n.Execute(QStringLiteral("REPLACE INTO PagosIva(") + payments + QStringLiteral(") VALUES(")
                              + placeholders(9) + u')',
                          valuesOf(p, 9));
            ++changed;
        }
    });
    return changed;
}

}  // namespace lodrix
