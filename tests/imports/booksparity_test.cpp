#include "bookguard.h"
#include "importfixture.h"

#include "imports/dataimport.h"
#include "journal/vatinvoicecalc.h"
#include "journal/vatinvoicesave.h"
#include "platform/prompter.h"
#include "lifecycle/companycopier.h"
#include "platform/codec.h"
#include "platform/dates.h"
#include "platform/progress.h"
#include "tax/modelo303.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace lodrix::test {
namespace {

// The same invoices written into the books by every path that writes
// invoices: the VAT books' save, the import of a text file and of a JSON
// file, and the copy of a company. Each path first posts invoice C-1 with a
// depreciation in its entry, then C-1 again with withholding (its lines grow
// and the depreciation line, with the row that posted it, moves), and four
// more: a surcharge, a reverse charge, a credit note and a cash-basis
// invoice. The books must come out the same each time, and sound.
struct InvoiceCase {
    const char* tipo;
    const char* numDoc;
    qint64 base;       // cents
    qint64 tipoRec;    // hundredths of a percent
    qint64 tipoIrpf;   // hundredths of a percent
    bool intra = false;
    bool cashBasis = false;
};

const InvoiceCase kFirst{"S", "C-1", 10000, 0, 0};
const InvoiceCase kGrown{"S", "C-1", 10000, 0, 1500};
const QList<InvoiceCase> kOthers{
    {"R", "V-1", 20000, 520, 0},               // surcharge
    {"S", "C-2", 30000, 0, 0, true},           // reverse charge: intra-EU
    {"R", "V-2", -5000, 0, 0},                 // credit note
    {"S", "C-3", 4000, 0, 0, false, true},     // cash basis, paid half in the second quarter, half in the third
    {"R", "V-3", 10000, 0, 0, false, true},    // the same, issued
};

// A cash-basis invoice's payments: half its total in May, half in August.
QList<books::Payment> payments(const books::Invoice& r)
{
    const Amount half = Amount::fromCents(r.totalFact.cents() / 2);
    return {{QDate(2024, 5, 15), half, QStringLiteral("T"), QStringLiteral("Banco")},
            {QDate(2024, 8, 15), r.totalFact - half, QStringLiteral("T"), QStringLiteral("Banco")}};
}

class BooksParityTest : public ImportFixture {
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        if (HasFatalFailure())
            return;
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('6810000000','Amortización','D'),"
                                    "('2810000000','Amortización acumulada','H')"));
    }

    // The invoice as the VAT books' form hands it to its save.
    static books::Invoice formInvoice(const InvoiceCase& c)
    {
        books::Invoice r = invoice(c.tipo, c.numDoc, c.base, 0, 0);
        r.fAsiento = day(3, 1);
        r.asiento = QStringLiteral("??????");
        r.claveFactura = QStringLiteral("F1");
        r.claveRegimen = QStringLiteral("01");
        if (c.intra) {
            r.intracomun = QStringLiteral("S");
            r.claveRegimen = QStringLiteral("09");
        }
        if (c.cashBasis)
            r.claveRegimen = QStringLiteral("07");
        VatAmounts a = amountsOf(r);
        a.lines[0].tipoRec = Amount::fromCents(c.tipoRec);
        a.tipoIrpf = Amount::fromCents(c.tipoIrpf);
        a.baseIrpf = c.tipoIrpf ? a.sumBases() : Amount();
        Calcular(a, {VatField::Base, 0}, Amount(), c.intra, {});
        putAmounts(r, a);
        deriveInvoiceColumns(r);
        if (c.cashBasis)
            r.payments = payments(r);
        return r;
    }

    // The chart, the control subaccounts and the fixed asset of the
    // fixture's company, in another company.
    void prepare(TEMPRESA& target)
    {
        for (const Row& r : db().QueryArray(QStringLiteral("SELECT Codigo,Titulo,Tipo,Ctrl347 FROM Subcuentas")))
            target.database()->Execute(QStringLiteral("INSERT OR REPLACE INTO Subcuentas(Codigo,Titulo,Tipo,Ctrl347) "
                                                     "VALUES(?,?,?,?)"),
                                      r);
        target.database()->Execute(QStringLiteral("UPDATE Config SET IVASopor=?,IVAReper=?,IRPF=?,Retenciones=?,"
                                                 "EfCobrar=?,EfPagar=?,PartPend=?"),
                                  db().QueryRow(QStringLiteral("SELECT IVASopor,IVAReper,IRPF,Retenciones,EfCobrar,"
                                                               "EfPagar,PartPend FROM Config")));
        target.configTable()->Refresh();
    }

    // The asset whose depreciation was posted on the entry's expense line.
    static void addDepreciationRow(SqliteDataSource& d)
    {
        d.Execute(QStringLiteral("INSERT INTO Inmovilizado(CtaInmovilizado,CtaAmortizacion,CtaGasto) "
                                 "VALUES('2130000001','2810000000','6810000000')"));
        test::writeFixtureRows(
            d, QStringLiteral("INSERT INTO Amortizaciones(CtaInmovilizado,Periodo,Fecha,Asiento,Apunte,Cuota,"
                              "Amortizado) SELECT '2130000001',1,Fecha,Asiento,Apunte,10,10 FROM Diario WHERE "
                              "Cuenta='6810000000'"));
    }

    bool saveInvoice(books::Invoice& r)
    {
        return runAsking([&](const Answers& a) { return VatInvoiceSave(*company).Save(r, a); }).isDone();
    }

    // The VAT books' save on the fixture's company.
    void throughTheForm()
    {
        books::Invoice first = formInvoice(kFirst);
        ASSERT_TRUE(saveInvoice(first));
        EntryModel m(*company);
        m.Load(day(3, 1), first.asiento);
        addLine(m, "6810000000", "D", 1000, "Amortización");
        addLine(m, "2810000000", "H", 1000, "Amortización");
        ASSERT_TRUE(showOutcome(m.BtnSaveClick()));
        addDepreciationRow(db());
        for (const InvoiceCase& c : kOthers) {
            books::Invoice r = formInvoice(c);
            ASSERT_TRUE(saveInvoice(r)) << c.numDoc;
        }
        books::Invoice grown = formInvoice(kGrown);
        grown.rowId = first.rowId;
        grown.registro = first.registro;
        grown.asiento = first.asiento;
        grown.apunte = first.apunte;
        ASSERT_TRUE(saveInvoice(grown));
    }

    // One file line: the program's own text layout, the invoice's figures on
    // its first line.
    static QString textLine(const QString& asiento, const char* cuenta, const char* dh, qint64 cents,
                            const QString& concepto, const books::Invoice* r = nullptr)
    {
        QStringList f{dateToText(day(3, 1)), asiento, QString::fromLatin1(cuenta), QString::fromLatin1(dh), concepto,
                      Amount::fromCents(cents).toFixed()};
        if (r) {
            f << r->tipo + r->libro << r->numDoc << r->cliProv;
            f << r->rates[0].base.toFixed() << QStringLiteral("21")
              << QString::number(r->rates[0].tipoRec.toDouble())
              << (r->rates[0].iva + r->rates[0].rec).toFixed()
              << QString::number(r->tipoIrpf.toDouble()) << QString();
        }
        return f.join(u';') + QStringLiteral("\r\n");
    }
    static QJsonObject jsonLine(const QString& asiento, const char* cuenta, const char* dh, qint64 cents,
                                const QString& concepto, const books::Invoice* r = nullptr)
    {
        QJsonObject o{{QStringLiteral("Fecha"), day(3, 1).toString(Qt::ISODate)},
                      {QStringLiteral("Asiento"), asiento},
                      {QStringLiteral("Subcuenta"), QString::fromLatin1(cuenta)},
                      {QStringLiteral("Concepto"), concepto},
                      {QString::fromLatin1(dh) == QLatin1String("D") ? QStringLiteral("Debe") : QStringLiteral("Haber"),
                       Amount::fromCents(cents).toDouble()}};
        if (r) {
            const QJsonArray lineas{QJsonObject{{QStringLiteral("Base"), r->rates[0].base.toDouble()},
                                                {QStringLiteral("TipoIva"), 21},
                                                {QStringLiteral("TipoRec"), r->rates[0].tipoRec.toDouble()},
                                                {QStringLiteral("Iva"), r->rates[0].iva.toDouble()},
                                                {QStringLiteral("Rec"), r->rates[0].rec.toDouble()}}};
            o.insert(QStringLiteral("Factura"),
                     QJsonObject{{QStringLiteral("Tipo"), r->tipo},
                                 {QStringLiteral("Numero"), r->numDoc},
                                 {QStringLiteral("Libro"), r->libro},
                                 {QStringLiteral("ClaveRegimen"), r->claveRegimen},
                                 {QStringLiteral("Fecha"), r->fecha.toString(Qt::ISODate)},
                                 {QStringLiteral("Subcuenta"), r->ventComp},
                                 {QStringLiteral("Sujeto"), r->cliProv},
                                 {QStringLiteral("Concepto"), r->concepto},
                                 {QStringLiteral("Intracomunitaria"), r->intracomun == u"S"},
                                 {QStringLiteral("TipoIRPF"), r->tipoIrpf.toDouble()},
                                 {QStringLiteral("IRPF"), r->irpf.toDouble()},
                                 {QStringLiteral("Total"), r->totalFact.toDouble()},
                                 {QStringLiteral("Lineas"), lineas}});
        }
        return o;
    }

    // The two files of a path: C-1 with the depreciation, then the others
    // and C-1 grown, each invoice an entry of its own (the grown one last:
    // its entry keeps no line of its own, and would take a number).
    static QList<QByteArray> files(bool json)
    {
        QList<QList<std::pair<const InvoiceCase*, bool>>> plan{{{&kFirst, true}}, {}};
        for (const InvoiceCase& c : kOthers)
            plan[1].append({&c, false});
        plan[1].append({&kGrown, false});
        QList<QByteArray> out;
        // Numbered on from one file to the next: an entry of the second
        // under a number of the first would be a change of it.
        int n = 0;
        for (const auto& file : plan) {
            QString text;
            QJsonArray elements;
            for (const auto& [c, depreciation] : file) {
                const QString asiento = QStringLiteral("%1").arg(++n, 6, 10, QLatin1Char('0'));
                const books::Invoice r = formInvoice(*c);
                const qint64 base = r.base.cents();
                const char* side = (r.isReceived() == (base > 0)) ? "D" : "H";
                const qint64 amount = base < 0 ? -base : base;
                const QString concepto = r.concepto;
                if (json)
                    elements << jsonLine(asiento, c->numDoc[0] == 'C' ? "6000000000" : "7000000000", side, amount,
                                         concepto, &r);
                else
                    text += textLine(asiento, c->numDoc[0] == 'C' ? "6000000000" : "7000000000", side, amount,
                                     concepto, &r);
                if (depreciation) {
                    const QString what = QStringLiteral("Amortización");
                    if (json)
                        elements << jsonLine(asiento, "6810000000", "D", 1000, what)
                                 << jsonLine(asiento, "2810000000", "H", 1000, what);
                    else
                        text += textLine(asiento, "6810000000", "D", 1000, what)
                                + textLine(asiento, "2810000000", "H", 1000, what);
                }
            }
            out << (json ? QJsonDocument(elements).toJson() : toWindows1252(text));
        }
        return out;
    }

    // A new company of the fixture's year, with its chart, open.
    std::unique_ptr<TEMPRESA> another(const char* code)
    {
        EXPECT_TRUE(createTestCompany(QString::fromLatin1(code), QStringLiteral("Otra"), 2024));
        auto target = std::make_unique<TEMPRESA>();
        EXPECT_TRUE(openCompany(*target, QString::fromLatin1(code), true));
        prepare(*target);
        return target;
    }

    void throughAnImport(TEMPRESA& target, bool json)
    {
        const QList<QByteArray> bytes = files(json);
        const QString name = json ? QStringLiteral("diario.json") : QStringLiteral("diario.txt");
        for (int i = 0; i < bytes.size(); ++i) {
            RecordingMonitor m;
            DataImport import(target, ImportSettings{}, m);
            import.importJournal(bytes.at(i), name);
            ASSERT_GT(import.postedEntries(), 0) << m.journal.join(u'\n').toStdString();
            QStringList notes;
            for (const ImportErrorRow& e : import.aError)
                if (!e.note)
                    notes << QString::number(e.line) + QLatin1Char(' ') + e.text;
            EXPECT_EQ(notes, QStringList());
            if (i == 0)
                addDepreciationRow(*target.database());
        }
    }

    void throughTheCopy(TEMPRESA& target)
    {
        auto source = openCopySource(company->code());
        ASSERT_NE(source, nullptr);
        TestProgressRunner progress;
        CompanyCopier copier(target, *source, progress);
        CopyRequest request;
        request.items.fill(false);
        for (CopyItem item : {CopyItem::Diario, CopyItem::Cartera, CopyItem::Inmovilizado})
            request.items[int(item)] = true;
        const CopyOutcome outcome = copier.run(request);
        source->CLOSE();
        EXPECT_TRUE(outcome.committed) << outcome.failure.toStdString();
        EXPECT_EQ(outcome.errors, QStringList());
    }

    // The book tables' rows as text, compared by content: a pointer to a
    // journal line is the line's place in its entry (the VAT books' save and
    // the imports renumber an entry's lines by their own rules), the 347
    // mark is whether the line is marked (the journal's save writes a blank
    // where the imports leave it empty), and the invoice columns a path
    // does not carry are left out.
    static QMap<QString, QStringList> books(SqliteDataSource& d, const QStringList& invoiceColumnsLeftOut = {})
    {
        const auto place = [](const char* fecha) {
            return QStringLiteral("CASE WHEN EXISTS(SELECT 1 FROM Diario d WHERE d.Fecha=t.%1 AND d.Asiento=t.Asiento "
                                  "AND d.Apunte=t.Apunte) THEN (SELECT count(*) FROM Diario d WHERE d.Fecha=t.%1 AND "
                                  "d.Asiento=t.Asiento AND d.Apunte<=t.Apunte) ELSE t.Apunte END")
                .arg(QString::fromLatin1(fecha));
        };
        QStringList invoiceColumns;
        for (const Row& c : d.QueryArray(QStringLiteral("SELECT name FROM pragma_table_info('LibroIva')"))) {
            const QString name = c.value(0).toText();
            if (name == u"Apunte")
                invoiceColumns << place("FAsiento");
            else if (!invoiceColumnsLeftOut.contains(name))
                invoiceColumns << QStringLiteral("t.") + name;
        }
        const QList<std::pair<QString, QString>> queries{
            {QStringLiteral("Diario"),
             QStringLiteral("SELECT Fecha,Asiento,Cuenta,DH,Concepto,Debe,Haber,Punteo,Enlace,Ctrl347='S',NumDoc FROM "
                            "Diario ORDER BY Fecha,Asiento,Apunte")},
            {QStringLiteral("LibroIva"),
             QStringLiteral("SELECT ") + invoiceColumns.join(u',') + QStringLiteral(" FROM LibroIva t ORDER BY Tipo,NumDoc")},
            {QStringLiteral("PagosIva"), QStringLiteral("SELECT * FROM PagosIva ORDER BY Tipo,NumDoc,Linea")},
            {QStringLiteral("Cartera"), QStringLiteral("SELECT * FROM Cartera ORDER BY Tipo,NumDoc,NEfecto")},
            {QStringLiteral("Amortizaciones"),
             QStringLiteral("SELECT CtaInmovilizado,Periodo,Fecha,Asiento,") + place("Fecha")
                 + QStringLiteral(",Cuota,Amortizado FROM Amortizaciones t ORDER BY CtaInmovilizado,Periodo")}};
        QMap<QString, QStringList> out;
        for (const auto& [table, sql] : queries) {
            QStringList& rows = out[table];
            for (const Row& r : d.QueryArray(sql)) {
                QStringList cells;
                for (const Value& v : r)
                    cells << (v.isNumber() ? Amount::fromValue(v).toFixed() : v.toDisplayText());
                rows << cells.join(u'|');
            }
        }
        return out;
    }
};

// The 303 of each quarter of the year, box by box.
QList<QStringList> returns303(SqliteDataSource& d)
{
    QList<QStringList> quarters;
    for (int q = 0; q < 4; ++q) {
        const QDate from(2024, 3 * q + 1, 1);
        const QDate to = from.addMonths(3).addDays(-1);
        const Result303 result = compute303(select303(d, from, to), from, to);
        QStringList boxes{result.error};
        for (int n = 1; n <= 75; ++n)
            boxes << result.boxes[n].toFixed();
        quarters << boxes;
    }
    return quarters;
}

TEST_F(BooksParityTest, EveryPathWritesTheSameBooks)
{
    throughTheForm();
    ASSERT_FALSE(HasFatalFailure());
    expectSoundBooks();
    const QMap<QString, QStringList> expected = books(db());
    ASSERT_EQ(expected.value(QStringLiteral("LibroIva")).size(), 6);
    ASSERT_EQ(expected.value(QStringLiteral("PagosIva")).size(), 4);
    ASSERT_EQ(expected.value(QStringLiteral("Amortizaciones")).size(), 1);
    const QList<QStringList> expected303 = returns303(db());

    // What each path does not carry, as its layout has no place for it: the
    // text layout has no regime key (and so no cash basis), neither file
    // layout has payments. The copy carries everything.
    struct Path {
        const char* name;
        const char* code;
        std::function<void(TEMPRESA&)> run;
        QStringList leftOut;
        bool payments;
    };
    const QList<Path> paths{
        {"text import", "002", [&](TEMPRESA& t) { throughAnImport(t, false); }, {"ClaveRegimen", "CriterioCaja"}, false},
        {"JSON import", "003", [&](TEMPRESA& t) { throughAnImport(t, true); }, {}, false},
        {"company copy", "004", [&](TEMPRESA& t) { throughTheCopy(t); }, {}, true}};
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        std::unique_ptr<TEMPRESA> target = another(path.code);
        path.run(*target);
        QMap<QString, QStringList> want = books(db(), path.leftOut);
        if (!path.payments)
            want[QStringLiteral("PagosIva")].clear();
        const QMap<QString, QStringList> got = books(*target->database(), path.leftOut);
        for (auto it = want.cbegin(); it != want.cend(); ++it)
            EXPECT_EQ(got.value(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(checkBookInvariants(*target->database()), QStringList());
        if (path.payments) {
            EXPECT_EQ(returns303(*target->database()), expected303);
        }
        target->CLOSE();
    }
}

}  // namespace
}  // namespace lodrix::test
