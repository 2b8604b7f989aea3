/*
 * Sets up a company for the journal tests. SetUp inserts eleven subaccounts, points the settings
 * row's VAT, withholding and bill control accounts at them, and then refreshes the settings table.
 * Helpers add entry lines the way the grid passes them, save a balanced two-line entry, read
 * apunte numbers back from the model or from Diario, and dump every table a save may touch so
 * tests can compare before and after. ScriptedForms stands in for the invoice, bill and deletion
 * windows: it answers from queues the test fills and records each request. pay and search run
 * engine calls with an Outcome and then show it.
 */
#pragma once
// A company with a small chart, the control accounts of the settings row
// and forms that answer from the test, for the journal engine's tests.

#include "books/books.h"
#include "companyfixture.h"
#include "journal/carterapago.h"
#include "journal/entrymodel.h"
#include "journal/invariants.h"
#include "platform/prompter.h"

#include <QQueue>
#include <ostream>

// Readable strings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace lodrix::test {

// The windows' calls: the text of a refusal shown through the prompter.
inline std::optional<BillLink> pay(TEMPRESA& company, const PagoEfecto& pago)
{
    // PagarEfecto fills the Outcome and showOutcome then displays it, so a refusal reaches
    // whichever prompter the test has installed.
    Outcome paid;
    std::optional<BillLink> link = PagarEfecto(company, pago, paid);
    showOutcome(paid);
    return link;
}

// find receives the Outcome by reference and returns the line it found, if any; the outcome is
// shown afterwards, in the same way pay shows it.
template <typename Find>
std::optional<QString> search(Find&& find)
{
    Outcome found;
    std::optional<QString> line = find(found);
    showOutcome(found);
    return line;
}

// Answers the invoice and bill forms with records the test queued.
class ScriptedForms : public JournalForms {
public:
    // The request is recorded before the queue is checked, so a test can inspect what was asked
    // even when no answer is queued and nullopt comes back.
    std::optional<books::Invoice> editInvoice(const InvoiceRequest& request) override
    {
        invoiceRequests << request;
        if (invoices.isEmpty())
            return std::nullopt;
        // The form edits the record it was shown: a stored invoice keeps its row.
        books::Invoice answer = invoices.dequeue();
        // Only an answer with rowId 0 gets the shown record's rowId and registro, so a queued
        // answer that sets its own rowId keeps it.
        if (!request.isNew && answer.rowId == 0) {
            answer.rowId = request.record.rowId;
            answer.registro = request.record.registro;
        }
        return answer;
    }
    std::optional<BillAnswer> editBill(const BillRequest& request) override
    {
        billRequests << request;
        // When no bill answer is queued, the result is nullopt.
        return bills.isEmpty() ? std::nullopt : std::optional<BillAnswer>(bills.dequeue());
    }
    std::optional<books::Invoice> confirmInvoiceDeletion(const books::Invoice& invoice) override
    {
        deletionsAsked << invoice;
        // Every call is recorded in deletionsAsked; confirmDeletion decides whether the invoice
        // comes back unchanged or nullopt does.
        if (!confirmDeletion)
            return std::nullopt;
        return invoice;
    }

    // Answers are consumed in queue order, one per call.
    QQueue<books::Invoice> invoices;
    QQueue<BillAnswer> bills;
    bool confirmDeletion = true;
    // The request logs grow with every call, and this class never clears them.
    QList<InvoiceRequest> invoiceRequests;
    QList<BillRequest> billRequests;
    QList<books::Invoice> deletionsAsked;
};

class JournalFixture : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // When the base company setup failed fatally, the chart and settings below are skipped.
        if (HasFatalFailure())
            return;
        // Tipo gives each subaccount's usual side; Ctrl347 is "S" only on the customer and the
        // supplier.
        for (const auto& [code, title, tipo, ctrl347] :
             std::initializer_list<std::tuple<const char*, const char*, const char*, const char*>>{
                 {"4300000001", "Cliente Peña", "D", "S"},
                 {"4000000001", "Proveedor L'Olivar", "H", "S"},
                 {"6000000000", "Compras de mercaderías", "D", ""},
                 {"7000000000", "Ventas de mercaderías", "H", ""},
                 {"4720000000", "H.P. IVA soportado", "D", ""},
                 {"4770000000", "H.P. IVA repercutido", "H", ""},
                 {"4751000000", "H.P. acreedora por retenciones", "H", ""},
                 {"4730000000", "H.P. retenciones y pagos a cuenta", "D", ""},
                 {"5720000000", "Bancos", "D", ""},
                 {"4310000000", "Efectos comerciales en cartera", "D", ""},
                 {"4010000000", "Proveedores, efectos a pagar", "H", ""}})
            db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo,Ctrl347) VALUES(?,?,?,?)"),
                         {Value(QString::fromUtf8(code)), Value(QString::fromUtf8(title)),
                          Value(QString::fromUtf8(tipo)), Value(QString::fromUtf8(ctrl347))});
        // IVASopor and IVAReper point at the 472 and 477 subaccounts above, IRPF and Retenciones
        // at the 4751 and 473 ones, and EfCobrar and EfPagar at 431 and 401.
        db().Execute(QStringLiteral("UPDATE Config SET IVASopor='4720000000',IVAReper='4770000000',"
                                    "IRPF='4751000000',Retenciones='4730000000',EfCobrar='4310000000',"
                                    "EfPagar='4010000000'"));
        // Refreshes after the UPDATE, so the company's settings table reads the new control
        // accounts rather than the row as it stood before.
        company->configTable()->Refresh();
    }

    // Every date the fixture builds falls in 2024.
    static QDate day(int month, int d) { return QDate(2024, month, d); }
    static Amount eur(qint64 cents) { return Amount::fromCents(cents); }

    // Appends a line as the grid hands it over.
    static void addLine(EntryModel& m, const char* cuenta, const char* dh, qint64 cents, const char* concepto = "Línea")
    {
        // A dh of "D" fills debe and any other text fills haber; the line is saved at index
        // lineCount, after the existing lines.
        LineCells c;
        c.cuenta = QString::fromUtf8(cuenta);
        c.dh = QString::fromUtf8(dh);
        c.concepto = QString::fromUtf8(concepto);
        (c.dh == QLatin1String("D") ? c.debe : c.haber) = Amount::fromCents(cents);
        m.SaveLin(m.lineCount(), 1, c);
    }
    static void insertLine(EntryModel& m, int row, const char* cuenta, const char* dh, qint64 cents)
    {
        // Saves at the given row, passing 2 to SaveLin where addLine passes 1, with the concept
        // "Insertada".
        LineCells c;
        c.cuenta = QString::fromUtf8(cuenta);
        c.dh = QString::fromUtf8(dh);
        c.concepto = QStringLiteral("Insertada");
        (c.dh == QLatin1String("D") ? c.debe : c.haber) = Amount::fromCents(cents);
        m.SaveLin(row, 2, c);
    }

    // A saved two-line entry of `cents` on the date; returns its number.
    QString saveSimpleEntry(const QDate& date, qint64 cents)
    {
        // The debit to 6000000000 and the credit to 5720000000 have the same amount, so the entry
        // balances. The save must succeed, and its number is read from the model's state after
        // saving.
        EntryModel m(*company);
        m.Load(date, QStringLiteral("??????"));
        addLine(m, "6000000000", "D", cents);
        addLine(m, "5720000000", "H", cents);
        EXPECT_TRUE(showOutcome(m.BtnSaveClick()));
        return m.state().asiento;
    }

    QStringList numbers(const EntryModel& m) const
    {
        QStringList n;
        // Apunte numbers are collected in the model's line order.
        for (const JournalLine& l : m.lines())
            n << l.Apunte;
        return n;
    }
    QStringList storedNumbers(const QDate& date, const QString& asiento)
    {
        // These are read from the Diario table in Apunte order, for the entry identified by date
        // and number.
        QStringList n;
        for (const Row& r : db().QueryArray(
                 QStringLiteral("SELECT Apunte FROM Diario WHERE Fecha=? AND Asiento=? ORDER BY Apunte"),
                 {Value(date), Value(asiento)}))
            n << r.value(0).toText();
        return n;
    }

    // Every row of every table a save may touch, for "nothing changed" checks.
    QString contents()
    {
        QString all;
        // Each table's name is followed by its rows in rowid order, with values in display text
        // joined by '|', so any changed row alters the string.
        for (const char* table : {"Diario", "LibroIva", "PagosIva", "Cartera", "RegistroDatos", "Log", "Config",
                                  "Amortizaciones", "Inmovilizado"}) {
            all += QString::fromLatin1(table) + QLatin1Char('\n');
            for (const Row& r : db().QueryArray(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table)
                                                + QStringLiteral(" ORDER BY rowid"))) {
                QStringList values;
                for (const Value& v : r)
                    values << v.toDisplayText();
                all += values.join(QLatin1Char('|')) + QLatin1Char('\n');
            }
        }
        return all;
    }

    void expectSoundBooks()
    {
        // The findings are joined one per line into the failure message.
        const QStringList findings = checkBookInvariants(db());
        EXPECT_TRUE(findings.isEmpty()) << findings.join(QLatin1Char('\n')).toStdString();
    }

    static books::Invoice invoice(const char* tipo, const char* numDoc, qint64 base, qint64 iva, qint64 total,
                        qint64 irpf = 0)
    {
        books::Invoice r;
        // "S" builds a received invoice from supplier 4000000001 to purchases 6000000000; any
        // other type builds one from customer 4300000001 to sales 7000000000.
        const bool received = QString::fromUtf8(tipo) == QLatin1String("S");
        r.tipo = QString::fromUtf8(tipo);
        r.fecha = QDate(2024, 3, 1);
        r.numDoc = QString::fromUtf8(numDoc);
        r.cliProv = received ? QStringLiteral("4000000001") : QStringLiteral("4300000001");
        r.ventComp = received ? QStringLiteral("6000000000") : QStringLiteral("7000000000");
        r.concepto = QStringLiteral("Factura ") + QString::fromUtf8(numDoc);
        r.base = Amount::fromCents(base);
        // A single rate line at 21.00 % carries the whole base and VAT. The VAT and the total are
        // not derived here, so callers must pass consistent amounts.
        r.rates[0].base = Amount::fromCents(base);
        r.rates[0].tipoIva = Amount::fromCents(2100);
        r.iva = Amount::fromCents(iva);
        r.rates[0].iva = Amount::fromCents(iva);
        r.irpf = Amount::fromCents(irpf);
        r.totalFact = Amount::fromCents(total);
        return r;
    }

    // A received cash-basis invoice of 100.00 + 21.00, paid in parts from
    // 2 March on, one a day.
    static books::Invoice cashInvoice(const char* numDoc, const QList<qint64>& paymentCents)
    {
        books::Invoice r = invoice("S", numDoc, 10000, 2100, 12100);
        r.claveRegimen = QStringLiteral("07");
        // Payments fall on consecutive days from 2 March, by "T" from "Banco": for example {6050,
        // 6050} gives 60.50 on 2 March and 60.50 on 3 March.
        for (int i = 0; i < paymentCents.size(); ++i)
            r.payments << books::Payment{QDate(2024, 3, 2 + i), Amount::fromCents(paymentCents.at(i)), QStringLiteral("T"),
                                QStringLiteral("Banco")};
        return r;
    }
};

}  // namespace lodrix::test
