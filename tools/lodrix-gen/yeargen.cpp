/*
 * Generates a year of journal entries for a company. YearPlanner draws each entry from a seeded
 * mt19937_64, so the same seed and options give the same entries. Entries are an opening entry,
 * then issued invoices, received invoices, payrolls and other movements, spread over the year.
 * fill() numbers each entry's lines and hands it to a writer until the requested line count is
 * reached. Below bulkFrom lines SavingWriter saves each entry through the journal's EntryModel.
 * Otherwise BulkWriter, inside one write transaction, drops the audit and sum triggers, writes
 * through books operations, and in finish() recomputes the sums and recreates the triggers.
 */
#include "yeargen.h"

#include "books/books.h"
#include "core/empresa.h"
#include "core/schema.h"
#include "core/transactionguard.h"
#include "core/utilfuncs.h"
#include "journal/entrymodel.h"
#include "journal/invoicelines.h"
#include "platform/error.h"

#include <QHash>
#include <algorithm>
#include <random>

namespace lodrix {

namespace {

// Party names are taken from here in turn, so with more parties than names each name repeats with
// its party number added.
const QStringList kNames = {
    QStringLiteral("Peña Hermanos, S.L."),        QStringLiteral("Distribuciones L'Àguila"),
    QStringLiteral("Cafetería Ñandú"),            QStringLiteral("José Martínez Ibáñez"),
    QStringLiteral("Muñoz y Cía. d'Alacant"),     QStringLiteral("Panadería La Española"),
    QStringLiteral("Construcciones Begoña, S.A."), QStringLiteral("Óptica Núñez"),
    QStringLiteral("Librería O'Donnell"),         QStringLiteral("Ferretería Güell"),
};
// The same four accounts are written into Config by setUpChart, so the invoice lines and the
// company's settings agree.
const InvoiceAccounts kAccounts{QStringLiteral("4720000000"), QStringLiteral("4770000000"),
                                QStringLiteral("4751000000"), QStringLiteral("4730000000")};

struct EntryPlan {
    QDate fecha;
    // A number starting with '?' means none is given yet; BulkWriter then assigns one per date,
    // while the opening keeps its own.
    QString asiento = QStringLiteral("??????");
    QList<JournalLine> lines;
};

// Ten digits: customer(7) is 4300000007 and customer(12345) is 4300012345; the 99999 limit on
// parties keeps the number in five digits.
QString customer(int i) { return QStringLiteral("43000%1").arg(i, 5, 10, QLatin1Char('0')); }
QString supplier(int i) { return QStringLiteral("40000%1").arg(i, 5, 10, QLatin1Char('0')); }

void setUpChart(SqliteDataSource& db, int parties)
{
    const QList<std::tuple<QString, QString, QString>> fixed = {
        {"1000000000", "Capital social", "H"},          {"2130000000", "Maquinaria", "D"},
        {"4310000000", "Efectos comerciales en cartera", "D"}, {"4010000000", "Proveedores, efectos a pagar", "H"},
        {"4650000000", "Remuneraciones pendientes de pago", "H"}, {"4720000000", "H.P. IVA soportado", "D"},
        {"4730000000", "H.P. retenciones y pagos a cuenta", "D"}, {"4751000000", "H.P. acreedora por retenciones", "H"},
        {"4760000000", "Organismos de la S.S. acreedores", "H"}, {"4770000000", "H.P. IVA repercutido", "H"},
        {"5720000000", "Bancos c/c", "D"},              {"6000000000", "Compras de mercaderías", "D"},
        {"6230000000", "Servicios de profesionales", "D"}, {"6290000000", "Otros servicios", "D"},
        {"6400000000", "Sueldos y salarios", "D"},      {"6420000000", "Seguridad Social a cargo de la empresa", "D"},
        {"7000000000", "Ventas de mercaderías", "H"}};
    const QString insert =
        QStringLiteral("INSERT OR REPLACE INTO Subcuentas(Codigo,Titulo,Tipo,Ctrl347,CPostal) VALUES(?,?,?,?,?)");
    // INSERT OR REPLACE lets these rows overwrite accounts of the same code that the new company's
    // chart may already hold.
    for (const auto& [code, title, nature] : fixed)
        db.Execute(insert, {Value(code), Value(title), Value(nature), Value(QString()), Value(QString())});
    for (int i = 1; i <= parties; ++i) {
        // i = 11 gives the first name followed by " 11".
        const QString name = kNames.at((i - 1) % kNames.size()) + QStringLiteral(" %1").arg(i);
        // A postal code of each province in turn: the 347 declares a party
        // in Spain in the province it begins with.
        const Value cpostal(QString::number((i - 1) % 52 + 1).rightJustified(2, QLatin1Char('0')) + QStringLiteral("001"));
        db.Execute(insert, {Value(customer(i)), Value(name), Value(QStringLiteral("D")), Value(QStringLiteral("S")), cpostal});
        db.Execute(insert, {Value(supplier(i)), Value(name), Value(QStringLiteral("H")), Value(QStringLiteral("S")), cpostal});
    }
    db.Execute(QStringLiteral("UPDATE Config SET IVASopor=?,IVAReper=?,IRPF=?,Retenciones=?,EfCobrar=?,EfPagar=?"),
               {Value(kAccounts.ivaSopor), Value(kAccounts.ivaReper), Value(kAccounts.irpf),
                Value(kAccounts.retenciones), Value(QStringLiteral("4310000000")), Value(QStringLiteral("4010000000"))});
}

JournalLine line(const QString& cuenta, bool debe, Amount importe, const QString& concepto)
{
    JournalLine l;
    l.Cuenta = cuenta;
    l.side = debe ? Side::Debit : Side::Credit;
    l.Debe = debe ? importe : Amount();
    l.Haber = debe ? Amount() : importe;
    // Concepts are cut to 50 characters, as everywhere in this file.
    l.Concepto = concepto.left(50);
    l.modif = true;
    return l;
}

class YearPlanner {
public:
    YearPlanner(const QDate& firstDay, const YearOptions& o) : rng_(o.seed), first_(firstDay), options_(o)
    {
        // About three lines per entry is assumed; the estimate only spreads dates, and fill()
        // stops on the real line count.
        estimatedEntries_ = std::max<qint64>(1, o.lines / 3);
    }

    EntryPlan opening()
    {
        // Debits of 50,000.00 and 30,000.00 against an 80,000.00 credit keep the opening balanced.
        EntryPlan e{first_, QStringLiteral("000000"), {}};
        const QString c = QStringLiteral("Asiento de apertura");
        e.lines = {line(QStringLiteral("5720000000"), true, Amount::fromCents(5000000), c),
                   line(QStringLiteral("2130000000"), true, Amount::fromCents(3000000), c),
                   line(QStringLiteral("1000000000"), false, Amount::fromCents(8000000), c)};
        return e;
    }

    EntryPlan next(qint64 index)
    {
        const int days = first_.daysTo(QDate(first_.year(), 12, 31));
        EntryPlan e;
        // With the year starting 1 January 2024, days is 365; for 3,000 lines the estimate is
        // 1,000 entries, and entry 500 gets 500 × 366 / 1000 = 183 days, 2 July. Entries past the
        // estimate stay on 31 December.
        e.fecha = first_.addDays(std::min<qint64>(days, index * (days + 1) / estimatedEntries_));
        // Out of 100: 30 issued invoices, 25 received, 7 payrolls and 38 other movements.
        const int kind = int(pick(0, 99));
        if (kind < 30)
            issued(e);
        else if (kind < 55)
            received(e);
        else if (kind < 62)
            payroll(e);
        else
            other(e);
        return e;
    }

private:
    // Both ends are included; chance(p) is true on p of the 100 values from 0 to 99.
    qint64 pick(qint64 lo, qint64 hi) { return lo + qint64(rng_() % quint64(hi - lo + 1)); }
    bool chance(int percent) { return pick(0, 99) < percent; }

    books::Invoice baseInvoice(const EntryPlan& e, const char* tipo, const QString& numDoc, const QString& party,
                     const QString& ventComp)
    {
        books::Invoice r;
        r.tipo = QString::fromLatin1(tipo);
        r.fecha = e.fecha;
        r.numDoc = numDoc;
        r.cliProv = party;
        r.ventComp = ventComp;
        // Issued invoices (tipo R) go to book E and received ones (tipo S) to book R.
        r.libro = QString::fromLatin1(tipo[0] == 'S' ? "R" : "E");
        return r;
    }

    // Amounts of one rate line; negative for a credit note.
    void setAmounts(books::Invoice& r, Amount base, double rate, double irpfRate, bool vatInTotal)
    {
        // A base of 100.00 at 21% VAT and 15% IRPF gives 21.00 and 15.00, and a total of 106.00;
        // without VAT in the total, it is 85.00.
        const Amount iva = base.percent(rate);
        const Amount irpf = base.percent(irpfRate);
        r.base = base;
        r.rates[0].base = base;
        r.rates[0].tipoIva = Amount::fromDouble(rate);
        r.iva = iva;
        r.rates[0].iva = iva;
        r.irpf = irpf;
        r.tipoIrpf = Amount::fromDouble(irpfRate);
        if (!irpf.isZero())
            r.baseIrpf = base;
        r.totalFact = base + (vatInTotal ? iva : Amount()) - irpf;
    }

    void post(EntryPlan& e, const books::Invoice& r, const QString& title, std::optional<books::Bill> bill)
    {
        books::Invoice invoice = r;
        invoice.concepto = (r.numDoc + QLatin1Char(' ') + title).left(50);
        bool firstLine = true;
        // The invoice is attached to the first line only, so fill() counts each invoice once. The
        // bill goes on the total line with that line's amount.
        for (const InvoiceLine& g : invoiceLines(invoice, kAccounts)) {
            JournalLine l;
            l.modif = true;
            applyInvoiceLine(l, g, invoice);
            if (g.kind == InvoiceLine::Kind::Total) {
                l.Ctrl347 = 1;
                if (bill) {
                    bill->importe = g.importe;
                    l.setLink(LinkPart::BillMark, kBillMark);
                    l.setLink(LinkPart::BillType, bill->tipo.at(0));
                    l.efecto = bill;
                }
            }
            if (firstLine)
                l.iva = invoice;
            firstLine = false;
            e.lines << l;
        }
    }

    books::Bill bill(const EntryPlan& e, const char* tipo, const QString& numDoc, const QString& party,
                     const QString& title)
    {
        books::Bill b;
        b.tipo = QString::fromLatin1(tipo);
        b.fecha = e.fecha;
        b.numDoc = numDoc;
        b.nEfecto = QStringLiteral("1");
        b.vto = e.fecha.addDays(30);
        b.tipoEfecto = QStringLiteral("R");
        b.sujeto = party;
        b.concepto = (QStringLiteral("Recibo ") + numDoc + QLatin1Char(' ') + title).left(50);
        b.pagado = chance(50) ? QStringLiteral("S") : QString();
        return b;
    }

    void issued(EntryPlan& e)
    {
        // Only valid because generateYear makes thirdParties at least 1.
        const int who = int(pick(1, options_.thirdParties));
        const QString numDoc = QStringLiteral("F-%1").arg(++issuedCount_);
        books::Invoice r = baseInvoice(e, "R", numDoc, customer(who), QStringLiteral("7000000000"));
        const bool creditNote = chance(5);
        // Credit notes are never intra-community; intra invoices carry no VAT and no IRPF.
        const bool intra = !creditNote && chance(5);
        Amount base = Amount::fromCents(pick(1000, 500000));
        if (creditNote) {
            base = -base;
            r.tipoFacRectif = QStringLiteral("I");
            r.claveFactura = QStringLiteral("R1");
        }
        if (intra)
            r.intracomun = QStringLiteral("S");
        const double rate = intra ? 0.0 : std::array<double, 3>{21, 10, 4}[pick(0, 2)];
        setAmounts(r, base, rate, !intra && chance(10) ? 15.0 : 0.0, true);
        const QString title = kNames.at((who - 1) % kNames.size());
        std::optional<books::Bill> b;
        // A receivable bill is drawn for 30% of the issued invoices, never for a credit note.
        if (!creditNote && chance(30))
            b = bill(e, "C", numDoc, customer(who), title);
        post(e, r, title, b);
    }

    void received(EntryPlan& e)
    {
        const int who = int(pick(1, options_.thirdParties));
        const QString numDoc = QStringLiteral("A%1/%2").arg(who).arg(++receivedCount_);
        const bool professional = chance(8);
        books::Invoice r = baseInvoice(e, "S", numDoc, supplier(who),
                             professional ? QStringLiteral("6230000000") : QStringLiteral("6000000000"));
        const bool creditNote = chance(4);
        const bool intra = !creditNote && !professional && chance(8);
        // Cash basis is only drawn for invoices that are neither intra-community nor credit notes,
        // and those never get a bill.
        const bool cash = !intra && !creditNote && chance(8);
        Amount base = Amount::fromCents(pick(1000, 300000));
        if (creditNote)
            base = -base;
        if (intra)
            r.intracomun = QStringLiteral("S");
        setAmounts(r, base, 21.0, professional ? 15.0 : 0.0, !intra);
        if (cash) {
            r.claveRegimen = QStringLiteral("07");
            r.criterioCaja = QStringLiteral("S");
            const Amount total = r.totalFact;
            const int parts = int(pick(1, 3));
            Amount paid;
            for (int k = 1; k <= parts; ++k) {
                // Each part is a whole-cent share and the last takes the rest: 100.00 in 3 parts
                // is 33.33, 33.33 and 33.34.
                const Amount part = k == parts ? total - paid : Amount::fromCents(total.cents() / parts);
                paid += part;
                // Paid within the year: a payment's VAT is its own year's, and the
                // year's company takes no payment of another.
                const QDate fechaPago = std::min(e.fecha.addDays(15 * k), QDate(e.fecha.year(), 12, 31));
                r.payments << books::Payment{fechaPago, part, QStringLiteral("T"), QStringLiteral("Bancos c/c")};
            }
        }
        const QString title = kNames.at((who - 1) % kNames.size());
        std::optional<books::Bill> b;
        if (!creditNote && !cash && chance(20))
            b = bill(e, "P", numDoc, supplier(who), title);
        post(e, r, title, b);
    }

    void payroll(EntryPlan& e)
    {
        const Amount gross = Amount::fromCents(pick(120000, 450000));
        const Amount ssWorker = gross.percent(6.35);
        const Amount ssCompany = gross.percent(30);
        const Amount irpf = gross.percent(15);
        const QString c = QStringLiteral("Nómina de ") + CMES(e.fecha).trimmed().toLower() + QStringLiteral(" - Ibáñez");
        // Balanced: the debits, gross plus company social security, equal the credits, because net
        // pay is gross less worker social security and IRPF.
        e.lines = {line(QStringLiteral("6400000000"), true, gross, c), line(QStringLiteral("6420000000"), true, ssCompany, c),
                   line(QStringLiteral("4760000000"), false, ssWorker + ssCompany, c),
                   line(QStringLiteral("4751000000"), false, irpf, c),
                   line(QStringLiteral("4650000000"), false, gross - ssWorker - irpf, c)};
    }

    void other(EntryPlan& e)
    {
        const Amount amount = Amount::fromCents(pick(500, 200000));
        if (chance(50)) {
            const QString c = QStringLiteral("Gastos d'oficina y teléfono");
            e.lines = {line(QStringLiteral("6290000000"), true, amount, c),
                       line(QStringLiteral("5720000000"), false, amount, c)};
        } else {
            const int who = int(pick(1, options_.thirdParties));
            const QString c = QStringLiteral("Cobro de ") + kNames.at((who - 1) % kNames.size());
            e.lines = {line(QStringLiteral("5720000000"), true, amount, c), line(customer(who), false, amount, c)};
        }
    }

    // Seeded once from the options; every draw in the planner comes from this generator in order.
    std::mt19937_64 rng_;
    QDate first_;
    YearOptions options_;
    qint64 estimatedEntries_ = 1;
    // Issued invoices are numbered F-1, F-2 and so on across the year; received ones take the
    // supplier and this count.
    qint64 issuedCount_ = 0;
    qint64 receivedCount_ = 0;
};

void numberLines(EntryPlan& e)
{
    QString n;
    // Each line's number follows the one before it, starting from empty for the first line.
    for (JournalLine& l : e.lines)
        l.Apunte = n = books::appendedLineNumber(n);
}

// Through the journal's own save: numbering, log, audit, invoices and bills.
class SavingWriter {
public:
    explicit SavingWriter(TEMPRESA& company) : company_(company) {}
    void write(EntryPlan& e)
    {
        EntryModel m(company_);
        // The new entry's number starts with '?', so the save gives it its number, as in the
        // journal window; a failed save ends the run with the entry's date.
        m.Load(e.fecha, e.asiento);
        m.state().asiento = e.asiento;
        m.lines() = e.lines;
        m.recomputeTotals();
        m.setModificado(true);
        if (!m.BtnSaveClick().isDone())
            throw Error(QStringLiteral("LODRIX-GEN"), QStringLiteral("No se ha podido guardar un asiento del ")
                                                          + e.fecha.toString(Qt::ISODate));
    }

private:
    TEMPRESA& company_;
};

// The same rows written by the books' own operations, without audit rows,
// with the change-log triggers set aside while it runs: all of it inside
// one write transaction.
class BulkWriter {
public:
    explicit BulkWriter(TEMPRESA& company) : db_(*company.database()), books_(db_, noAudit_)
    {
        // Drops the change-log triggers of each audited table, for example Diario_Append,
        // Diario_Update and Diario_Delete.
        for (const char* table : kAudited)
            for (const char* event : {"_Append", "_Update", "_Delete"})
                db_.Execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + QString::fromLatin1(table)
                            + QString::fromLatin1(event));
        // A million lines summed once at the end cost far less than a
        // million updates of their month's row.
        for (const QString& trigger : journalSumsTriggerNames())
            db_.Execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + trigger);
        // Received invoices continue from the highest register number in the book; an empty book
        // gives 0.
        registro_ = db_.QueryValue(QStringLiteral("SELECT Max(Registro) FROM LibroIva WHERE Upper(Tipo)='S'"), {})
                        .toText()
                        .toLongLong();
    }

    void write(EntryPlan& e)
    {
        // A per-date counter starting at 1: the first generated entry on a date gets 1, the second
        // 2; the opening's 000000 is kept.
        const books::EntryKey key{
            e.fecha, e.asiento.startsWith(QLatin1Char('?')) ? sixDigits(++lastNumber_[e.fecha]) : e.asiento};
        // Balanced, as the journal's save asks: the entry is new, so the
        // lines' own sums tell it.
        books::EntryEdit entry = books_.editEntry(key, books::BalancePolicy::Balanced, {}, books::EntryStart::Empty);
        for (JournalLine& l : e.lines) {
            books::Line line = l.stored();
            entry.add(line, books::LineNumbering::AsNumbered);
            if (l.iva) {
                // Only received invoices get a register number, one after another.
                if (l.iva->isReceived())
                    l.iva->registro = sixDigits(++registro_);
                books_.insertGeneratedYearInvoice(*l.iva, key, l.Apunte);
            }
            if (l.efecto)
                books_.placeBill(*l.efecto, key, l.Apunte);
        }
        entry.commit();
    }

    // Sums are refilled from all lines before their triggers come back, so the triggers only track
    // later changes. generateYear calls this inside the same transaction.
    void finish()
    {
        for (const char* table : kAudited)
            for (const QString& sql : triggerStatements(companyTable(QString::fromLatin1(table))))
                db_.Execute(sql);
        refillJournalSums(db_);
        for (const QString& sql : journalSumsTriggerStatements())
            db_.Execute(sql);
    }

private:
    static constexpr const char* kAudited[] = {"Diario", "LibroIva", "PagosIva", "Cartera"};

    SqliteDataSource& db_;
    books::NoAudit noAudit_;
    books::Books books_;
    QHash<QDate, qint64> lastNumber_;
    qint64 registro_ = 0;
};

template <class Writer>
YearResult fill(Writer& writer, YearPlanner& planner, const YearOptions& options)
{
    YearResult result;
    auto account = [&](EntryPlan& e) {
        numberLines(e);
        writer.write(e);
        ++result.entries;
        result.lines += e.lines.size();
        for (const JournalLine& l : e.lines) {
            result.invoices += l.iva ? 1 : 0;
            result.bills += l.efecto ? 1 : 0;
        }
    };
    EntryPlan opening = planner.opening();
    account(opening);
    // The loop stops once the line count reaches the request, so the total can pass it by up to
    // one entry; the opening's three lines count too.
    for (qint64 i = 0; result.lines < options.lines; ++i) {
        EntryPlan e = planner.next(i);
        account(e);
    }
    return result;
}

}  // namespace

int defaultThirdParties(qint64 lines)
{
    // 1,450 parties per million lines, between 40 and 99,999: a million lines give 1,450, and
    // 10,000 lines give 14, raised to 40.
    return int(std::clamp<qint64>(lines * 1450 / 1000000, 40, 99999));
}

YearResult generateYear(TEMPRESA& company, const YearOptions& requested)
{
    YearOptions options = requested;
    if (options.thirdParties <= 0)
        options.thirdParties = defaultThirdParties(options.lines);
    setUpChart(*company.database(), options.thirdParties);
    // The chart just written changed Config's accounts, so the company's cached settings are
    // reloaded before entries use them.
    if (company.configTable())
        company.configTable()->Refresh();
    YearPlanner planner(company.firstDay(), options);
    // Fewer lines than bulkFrom go through the journal's save one entry at a time.
    if (options.lines < options.bulkFrom) {
        SavingWriter writer(company);
        return fill(writer, planner, options);
    }
    YearResult result;
    // The whole bulk run, trigger restoring included, is one write transaction.
    inWriteTransaction(*company.database(), [&] {
        BulkWriter writer(company);
        result = fill(writer, planner, options);
        writer.finish();
    });
    return result;
}

}  // namespace lodrix
