/*
 * Tests the VAT book. LibroIvaTest saves invoices through VatInvoiceSave, then checks three
 * things: which book the list statement returns and in what order, the search condition, and
 * Borrar, which removes an invoice with its journal lines and payments either entirely or not at
 * all. LibroIvaListingTest writes LibroIva and PagosIva rows directly and checks
 * computeLibroIvaListing: selection by kind and range, rate lines, totals, summary groups,
 * cash-basis proration and previous-year pending amounts. It also checks the row layout of
 * writeLibroIvaListing. A table of prorate roundings and a generated year's summary compared with
 * plain SQL sums close the file.
 */
#include "bookguard.h"
#include "journalfixture.h"

#include "failingprompter.h"
#include "journal/libroiva.h"
#include "journal/libroivalisting.h"
#include "journal/libroivawriter.h"
#include "listing/recordinglistingsink.h"
#include "journal/vatinvoicesave.h"
#include "platform/progress.h"
#include "yeargen.h"

#include <QMap>

namespace lodrix::test {
namespace {

class LibroIvaTest : public JournalFixture {
protected:
    // A received invoice of `base` at 21 % saved with its generated lines
    // into entry `asiento` of 1 March.
    books::Invoice saveInvoice(const char* numDoc, qint64 base, const char* asiento = "??????", bool cash = false)
    {
        // With cash set, base is ignored and the invoice is always the 100.00 + 21.00 one with a
        // single 60.50 payment on 2 March. Otherwise the amounts are integer cents: a base of
        // 10000 gives 2100 of VAT and a total of 12100.
        books::Invoice r = cash ? cashInvoice(numDoc, {6050}) : invoice("S", numDoc, base, base * 21 / 100, base * 121 / 100);
        r.fAsiento = day(3, 1);
        r.asiento = QString::fromUtf8(asiento);
        // The save must finish for the test to go on with a stored invoice.
        EXPECT_TRUE(runAsking([&](const Answers& a) { return VatInvoiceSave(*company).Save(r, a); }).isDone());
        return r;
    }
    QStringList listed(const QString& cTipo, int column = 1)
    {
        QStringList docs;
        // Column 2 of each row the statement returns is read as the document number.
        for (const Row& r : db().QueryArray(libroIvaStatement(libroIvaWhere(cTipo), libroIvaOrder(column))))
            docs << r.value(2).toText();
        return docs;
    }
    int diarioLines() { return count(QStringLiteral("Diario")); }
};

TEST_F(LibroIvaTest, ListShowsOneBookOnlyAfterChoosingItAndNotInvoicesWithoutSubject)
{
    saveInvoice("F-1", 10000);
    saveInvoice("F-2", 20000);
    // F-2 now names a subject that is not in the chart, so it drops out of the list.
    test::writeFixtureRows(db(), QStringLiteral("UPDATE LibroIva SET CliProv='4000000099' WHERE NumDoc='F-2'"));
    // With no book chosen, nothing is listed.
    EXPECT_EQ(listed(QString()), QStringList());
    EXPECT_EQ(listed(QStringLiteral("S")), QStringList{QStringLiteral("F-1")});
    EXPECT_EQ(listed(QStringLiteral("R")), QStringList());
    // A quoted condition passed as the type matches no book and lists nothing.
    EXPECT_EQ(listed(QStringLiteral("S' OR '1'='1")), QStringList());
    // Puts the supplier back on every row, so F-2 again names a subject in the chart.
    test::writeFixtureRows(db(), QStringLiteral("UPDATE LibroIva SET CliProv='4000000001'"));
}

TEST_F(LibroIvaTest, SortByDocumentThenSubjectDateAndRegister)
{
    for (const char* doc : {"B-2", "A-9", "B-1"})
        saveInvoice(doc, 10000);
    // Column 3 sorts by document text; column 1 keeps the saving order, with B-2 first.
    EXPECT_EQ(listed(QStringLiteral("S"), 3), (QStringList{"A-9", "B-1", "B-2"}));
    EXPECT_EQ(listed(QStringLiteral("S"), 1), (QStringList{"B-2", "A-9", "B-1"}));
    EXPECT_EQ(libroIvaOrder(3), QStringLiteral("Numdoc,Sujeto,Fecha,Registro"));
    // An unknown column falls back to year and register order.
    EXPECT_EQ(libroIvaOrder(99), QStringLiteral("Year(Fecha),Registro"));
}

TEST_F(LibroIvaTest, SearchFoldsAccentsAndTakesWildcardsLiterally)
{
    saveInvoice("F-1", 10000);
    saveInvoice("F-2", 20000);
    test::writeFixtureRows(db(),
                           QStringLiteral("UPDATE LibroIva SET Concepto='Compra de piñas 10%' WHERE NumDoc='F-1'"));
    test::writeFixtureRows(db(),
                           QStringLiteral("UPDATE LibroIva SET Concepto='Compra de piñas 10x' WHERE NumDoc='F-2'"));
    const auto found = [&](const LibroIvaSearchFields& f) {
        const SqlCondition c = libroIvaSearchCondition(f);
        QStringList docs;
        for (const Row& r : db().QueryArray(QStringLiteral("SELECT NumDoc FROM LibroIva WHERE ") + c.text
                                                + QStringLiteral(" ORDER BY NumDoc"),
                                            c.params))
            docs << r.value(0).toText();
        return docs;
    };
    LibroIvaSearchFields f;
    f.conceptoContiene = QStringLiteral("PIÑAS 10%");
    // Case and accents fold, so "PIÑAS" finds "piñas"; % is matched as a plain character, so F-2's
    // "10x" is not found.
    EXPECT_EQ(found(f), QStringList{QStringLiteral("F-1")});
    f = {};
    f.conceptoEmpieza = QStringLiteral("compra");
    // A desdeBase of "150" keeps bases from 150.00 up: F-2 at 200.00 stays, F-1 at 100.00 does
    // not.
    f.desdeBase = QStringLiteral("150");
    EXPECT_EQ(found(f), QStringList{QStringLiteral("F-2")});
    f = {};
    f.desdeSujeto = QStringLiteral("4000000001");
    f.hastaSujeto = QStringLiteral("4000000001");
    // "100,00", written with a decimal comma, caps the base at 100.00; the equal subject bounds
    // select that single supplier.
    f.hastaBase = QStringLiteral("100,00");
    EXPECT_EQ(found(f), QStringList{QStringLiteral("F-1")});
    // With every field empty, the condition is empty.
    EXPECT_TRUE(libroIvaSearchCondition({}).isEmpty());
}

TEST_F(LibroIvaTest, BorrarRemovesItsLinesPaymentsAndRowWithOneAudit)
{
    // The 50.00 entry is saved first, and the cash invoice then goes into that same entry, so
    // Borrar must leave the entry's own two lines in place.
    const QString asiento = saveSimpleEntry(day(3, 1), 5000);
    const int before = diarioLines();
    const QStringList own = storedNumbers(day(3, 1), asiento);
    books::Invoice r = saveInvoice("F-1", 0, qPrintable(asiento), true);
    ASSERT_EQ(count(QStringLiteral("PagosIva")), 1);
    // Hand-edited lines go too; the entry's own lines keep their numbers.
    test::writeFixtureRows(
        db(), QStringLiteral("UPDATE Diario SET Enlace='i S ' WHERE NumDoc='F-1' AND Cuenta='4720000000'"));
    // After deletion the journal is back to its earlier line count, PagosIva and LibroIva are
    // empty, and exactly one delete audit, keyed by type, invoice date and document, plus one Log
    // line record it.
    ASSERT_EQ(Borrar(*company, r, books::invoiceVersion(db(), r.rowId)), BorrarResult::Done);
    EXPECT_EQ(diarioLines(), before);
    EXPECT_EQ(storedNumbers(day(3, 1), asiento), own);
    EXPECT_EQ(count(QStringLiteral("PagosIva")), 0);
    EXPECT_EQ(count(QStringLiteral("LibroIva")), 0);
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"), QStringLiteral("Tabla='LibroIva' AND Op='Del' AND "
                                                                    "Registro='S,01/03/2024,F-1'")),
              1);
    EXPECT_EQ(count(QStringLiteral("Log"), QStringLiteral("Info='Borrar apunte libroiva'")), 1);
    expectSoundBooks();
}

TEST_F(LibroIvaTest, AFailedBorrarLeavesEverythingInPlace)
{
    books::Invoice r = saveInvoice("F-1", 0, "??????", true);
    const int lines = diarioLines();
    // The temporary trigger aborts any LibroIva delete; the journal lines and payments must then
    // still be there, so nothing of the deletion remains.
    db().Execute(QStringLiteral("CREATE TEMP TRIGGER injected BEFORE DELETE ON LibroIva BEGIN "
                                "SELECT RAISE(ABORT, 'disco lleno'); END"));
    EXPECT_EQ(Borrar(*company, r, books::invoiceVersion(db(), r.rowId)), BorrarResult::Failed);
    // The trigger is dropped first, so the Borrar below fails only because its row does not exist.
    db().Execute(QStringLiteral("DROP TRIGGER temp.injected"));
    EXPECT_EQ(diarioLines(), lines);
    EXPECT_EQ(count(QStringLiteral("PagosIva")), 1);
    EXPECT_EQ(count(QStringLiteral("LibroIva")), 1);
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"), QStringLiteral("Op='Del'")), 0);
    books::Invoice gone = r;
    // A row id shifted by 100 names no stored invoice.
    gone.rowId += 100;
    EXPECT_EQ(Borrar(*company, gone, books::invoiceVersion(db(), gone.rowId)), BorrarResult::Failed);
    expectSoundBooks();
}

}  // namespace
}  // namespace lodrix::test

namespace lodrix::test {
namespace {

// A rate line: base in cents, VAT and surcharge rates as whole percents.
struct Line {
    qint64 base;
    int tipoIva;
    int tipoRec = 0;
};

class LibroIvaListingTest : public JournalFixture {
protected:
    // A stored invoice of the rate lines with amounts at their rates; the
    // kind is "" or one of "Inversion", "Intracomun", "ISP".
    void addInvoice(const char* tipo, const char* numDoc, const QDate& fecha, const QList<Line>& lines,
                    const char* kind = "", bool cash = false, const QDate& fAsiento = {})
    {
        // Builds one INSERT whose column list and ? placeholders grow together. Each rate line i
        // adds Base i, TipoIva i, TipoRec i, Iva i and Rec i, with VAT and surcharge taken as
        // percents of the base. Registro counts up per fixture, zero-padded to six digits,
        // starting at "000001". VentComp is 6000000000 for both types.
        Amount base, iva, rec;
        QStringList columns{"Tipo", "Fecha", "NumDoc", "Registro", "CliProv", "VentComp", "Concepto", "FAsiento",
                            "CriterioCaja"};
        ValueList values{Value(QString::fromUtf8(tipo)), Value(fecha), Value(QString::fromUtf8(numDoc)),
                         Value(QStringLiteral("%1").arg(++registro_, 6, 10, QLatin1Char('0'))),
                         Value(QString::fromUtf8(tipo) == QLatin1String("S") ? QStringLiteral("4000000001")
                                                                             : QStringLiteral("4300000001")),
                         Value(QStringLiteral("6000000000")), Value(QStringLiteral("Factura")),
                         Value(fAsiento.isValid() ? fAsiento : fecha), Value(cash ? QStringLiteral("S") : QString())};
        for (int i = 0; i < lines.size(); ++i) {
            const Amount b = Amount::fromCents(lines.at(i).base);
            const Amount v = b.percent(lines.at(i).tipoIva);
            const Amount r = b.percent(lines.at(i).tipoRec);
            const QString n = QString::number(i + 1);
            columns << QStringLiteral("Base") + n << QStringLiteral("TipoIva") + n << QStringLiteral("TipoRec") + n
                    << QStringLiteral("Iva") + n << QStringLiteral("Rec") + n;
            values << b.toValue() << Value(lines.at(i).tipoIva) << Value(lines.at(i).tipoRec) << v.toValue()
                   << r.toValue();
            base += b;
            iva += v;
            rec += r;
        }
        columns << "Base" << "IVA" << "Recargo" << "TotalFact";
        // TotalFact is base + VAT + surcharge: a line of 10000 at 21 % with 5 % surcharge gives
        // 10000 + 2100 + 500 = 12600.
        values << base.toValue() << iva.toValue() << rec.toValue() << (base + iva + rec).toValue();
        // The kind column is written, as "S", only when a kind is named.
        if (*kind) {
            columns << QString::fromUtf8(kind);
            values << Value(QStringLiteral("S"));
        }
        test::writeFixtureRows(db(),
                               QStringLiteral("INSERT INTO LibroIva(") + columns.join(u',') +
                                   QStringLiteral(") VALUES(") +
                                   QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')',
                               values);
    }
    void addPayment(const char* numDoc, const QDate& fechaPago, qint64 cents)
    {
        // The payment copies the key columns from the LibroIva row with that document; Linea is
        // the table's row count plus one.
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO PagosIva(Tipo,Fecha,NumDoc,Registro,Linea,FechaPago,Importe,MedioPago,"
                           "Cuenta) SELECT Tipo,Fecha,NumDoc,Registro,(SELECT Count(*)+1 FROM PagosIva),?,?,"
                           "'C','ES00 0000' FROM LibroIva WHERE NumDoc=?"),
            {Value(fechaPago), Amount::fromCents(cents).toValue(), Value(QString::fromUtf8(numDoc))});
    }
    LibroIvaListingOptions options_for(const char* tipo) const
    {
        LibroIvaListingOptions o = options();
        o.tipo = QString::fromLatin1(tipo);
        return o;
    }
    // The listing covers 2024 from 1 January up to hasta, 31 December by default; tipo is left
    // unset.
    LibroIvaListingOptions options(const QDate& hasta = QDate(2024, 12, 31)) const
    {
        LibroIvaListingOptions o;
        o.desde = QDate(2024, 1, 1);
        o.hasta = hasta;
        o.inicioEjercicio = QDate(2024, 1, 1);
        return o;
    }
    LibroIvaListing list(const LibroIvaListingOptions& o)
    {
        TestProgressRunner progress;
        return computeLibroIvaListing(db(), o, progress);
    }
    static QStringList docs(const LibroIvaListing& l)
    {
        QStringList d;
        for (const LibroIvaInvoiceRow& r : l.invoices)
            d << r.documento;
        return d;
    }
    static QString group(const LibroIvaListing& l, SummaryGroup g)
    {
        QStringList parts;
        // The rate is held in hundredths, so 2100 prints as 21; amounts print with two decimals,
        // and entries are space-separated in summary order.
        for (const RateAmounts& r : l.summary[g])
            parts << QString::number(r.rate / 100) + u':' + r.base.toFixed() + u'/' + r.cuota.toFixed();
        return parts.join(u' ');
    }
    int registro_ = 0;
};

TEST_F(LibroIvaListingTest, KindsOfInvoiceSelectTheListedOnes)
{
    addInvoice("S", "N-1", day(2, 1), {{10000, 21}});
    addInvoice("S", "BI-1", day(2, 2), {{10000, 21}}, "Inversion");
    addInvoice("S", "OI-1", day(2, 3), {{10000, 21}}, "Intracomun");
    addInvoice("S", "SP-1", day(2, 4), {{10000, 21}}, "ISP");
    addInvoice("R", "R-1", day(2, 5), {{10000, 21}});
    struct Case {
        bool normales, inversion, intracomun, isp;
        QStringList expected;
    };
    // Each flag admits one kind, and "normales" admits the plain invoice; the issued R-1 appears
    // in none of the expected lists.
    for (const Case& c : QList<Case>{{true, true, true, true, {"N-1", "BI-1", "OI-1", "SP-1"}},
                                     {true, false, true, false, {"N-1", "OI-1"}},
                                     {false, false, true, false, {"OI-1"}},
                                     {false, false, false, false, {}}}) {
        LibroIvaListingOptions o = options();
        o.normales = c.normales;
        o.inversion = c.inversion;
        o.intracomun = c.intracomun;
        o.isp = c.isp;
        EXPECT_EQ(docs(list(o)), c.expected);
    }
    const LibroIvaListing all = list(options());
    EXPECT_EQ(all.invoices.at(1).mark, QStringLiteral("BI"));
    EXPECT_EQ(all.invoices.at(2).mark, QStringLiteral("OI"));
    EXPECT_EQ(all.invoices.at(3).mark, QStringLiteral("ISP"));
    // OI-1 alone forms the intra-EU group; the other three received invoices, 300.00 of base in
    // all, share the general group.
    EXPECT_EQ(group(all, Intracomunitarias), QStringLiteral("21:100.00/21.00"));
    EXPECT_EQ(group(all, RegimenGeneral), QStringLiteral("21:300.00/63.00"));
}

TEST_F(LibroIvaListingTest, RangesOfDocumentSubjectAndDate)
{
    addInvoice("S", "A-1", day(1, 10), {{10000, 21}});
    addInvoice("S", "A-10", day(2, 10), {{10000, 21}});
    addInvoice("S", "zzzzzzzzzzzzzzzz-1", day(3, 10), {{10000, 21}}, "", false, QDate(2024, 7, 1));
    LibroIvaListingOptions o = options();
    EXPECT_EQ(docs(list(o)).size(), 3);  // the default upper number sets no bound
    o.desdeDocumento = QStringLiteral("A-1");
    o.hastaDocumento = QStringLiteral("A-1");
    // Equal lower and upper document bounds match that one document and not A-10.
    EXPECT_EQ(docs(list(o)), QStringList{QStringLiteral("A-1")});
    o = options(QDate(2024, 6, 30));
    // The third invoice's entry date is 1 July, past the 30 June end.
    EXPECT_EQ(docs(list(o)), (QStringList{"A-1", "A-10"}));  // by entry date
    o.orden = LibroIvaOrden::Registro;
    EXPECT_EQ(docs(list(o)), (QStringList{"A-1", "A-10", "zzzzzzzzzzzzzzzz-1"}));  // by invoice date
    // In register order, the number column shows the stored registro.
    EXPECT_EQ(list(o).invoices.at(1).numero, QStringLiteral("000002"));
    o.orden = LibroIvaOrden::FechaAsiento;
    o.numerarDesde = 7;
    // numerarDesde 7 numbers the rows from 7, so the second row gets 8.
    EXPECT_EQ(list(o).invoices.at(1).numero, QStringLiteral("8"));
    o.hastaSujeto = QStringLiteral("3999999999");
    // 3999999999 is below both subjects, so nothing is listed.
    EXPECT_EQ(docs(list(o)), QStringList());
}

TEST_F(LibroIvaListingTest, RateLinesPrintedRowsTotalsAndSummary)
{
    addInvoice("S", "T-3", day(4, 1), {{10000, 21, 5}, {0, 10}, {5000, 10}, {2000, 4}});
    addInvoice("S", "T-0", day(4, 2), {{3000, 0}});
    const LibroIvaListing l = list(options());
    ASSERT_EQ(l.invoices.size(), 2);
    const LibroIvaInvoiceRow& three = l.invoices.at(0);
    ASSERT_EQ(three.lines.size(), 3);  // the line without base is left out
    // 21.00 of VAT plus 5.00 of surcharge on the 100.00 line.
    EXPECT_EQ((three.lines.at(0).iva + three.lines.at(0).rec).toFixed(), QStringLiteral("26.00"));
    // 170.00 of base + 21.00 + 5.00 + 5.00 + 0.80 = 201.80.
    EXPECT_EQ(three.total.toFixed(), QStringLiteral("201.80"));
    EXPECT_EQ(l.totalFactura, three.total + l.invoices.at(1).total);
    EXPECT_EQ(l.totalBase.toFixed(), QStringLiteral("200.00"));
    // 26.80 of VAT plus the 5.00 surcharge gives 31.80.
    EXPECT_EQ(l.totalCuota.toFixed(), QStringLiteral("31.80"));
    // Rates run in descending order, and T-0's 0 % line of 30.00 closes the general group.
    EXPECT_EQ(group(l, RegimenGeneral), QStringLiteral("21:100.00/21.00 10:50.00/5.00 4:20.00/0.80 0:30.00/0.00"));
    EXPECT_EQ(group(l, RecargoEquivalencia), QStringLiteral("5:100.00/5.00"));
    LibroIvaListingOptions resumen = options();
    resumen.layout = 6;
    // Layout 6 drops the 0 % rate from the general group.
    EXPECT_EQ(group(list(resumen), RegimenGeneral), QStringLiteral("21:100.00/21.00 10:50.00/5.00 4:20.00/0.80"));
}

TEST_F(LibroIvaListingTest, RunsWithoutAskingAnything)
{
    addInvoice("S", "T-1", day(4, 1), {{10000, 21}});
    // Any question raised while the listing is written would go to this prompter.
    FailingPrompter noQuestions;
    const LibroIvaListingOptions o = options();
    RecordingListingSink sink;
    writeLibroIvaListing(sink, list(o), o);
    EXPECT_FALSE(sink.rows().isEmpty());
}

TEST_F(LibroIvaListingTest, CashBasisPaymentsAreProratedIntoTheirGroup)
{
    addInvoice("S", "C-1", day(5, 1), {{100000, 21}}, "", true);
    // C-1's payment of 605.00 out of 1210.00 prorates its 210.00 of VAT to 105.00 and its 1000.00
    // of base to 500.00.
    addPayment("C-1", day(5, 20), 60500);
    addInvoice("S", "C-2", day(5, 2), {{100000, 21}}, "", true);
    addPayment("C-2", QDate(2025, 1, 5), 121000);  // outside the period
    addInvoice("S", "C-0", day(5, 3), {{0, 21}}, "", true);
    addPayment("C-0", day(5, 4), 100);  // a total of 0 prorates to 0
    const LibroIvaListing l = list(options());
    // Cash-basis invoices appear only in the cash rows, never among the ordinary invoices.
    EXPECT_TRUE(l.invoices.isEmpty());
    ASSERT_EQ(l.cash.size(), 3);
    EXPECT_TRUE(l.cash.at(0).isPayment);
    EXPECT_EQ(l.cash.at(0).documento, QStringLiteral("C-1"));
    EXPECT_EQ(l.cash.at(0).cuotaPago.toFixed(), QStringLiteral("105.00"));
    EXPECT_FALSE(l.cash.at(1).isPayment);  // C-2 once, without payment columns
    EXPECT_EQ(l.cash.at(1).documento, QStringLiteral("C-2"));
    EXPECT_EQ(l.cash.at(2).cuotaPago, Amount());
    EXPECT_EQ(group(l, CriterioCaja), QStringLiteral("21:500.00/105.00"));
    // 605.00 plus C-0's 1.00 gives 606.00; C-2's 2025 payment adds nothing.
    EXPECT_EQ(l.cashPaid.toFixed(), QStringLiteral("606.00"));
    EXPECT_EQ(l.cashCuota.toFixed(), QStringLiteral("105.00"));
}

TEST_F(LibroIvaListingTest, PreviousYearPendingOnlyToThirtyFirstDecember)
{
    addInvoice("S", "P-1", QDate(2023, 11, 1), {{100000, 21}}, "", true);
    addInvoice("S", "P-2", QDate(2023, 11, 2), {{100000, 21}}, "", true);
    addPayment("P-2", QDate(2023, 12, 1), 12100);
    // With a 30 June end there is no previous-year section.
    EXPECT_FALSE(list(options(QDate(2024, 6, 30))).hasPrevious);
    const LibroIvaListing l = list(options());
    ASSERT_TRUE(l.hasPrevious);
    ASSERT_EQ(l.pending.size(), 2);
    // P-1 is unpaid and owes its full 1210.00. P-2 owes 1210.00 - 121.00 = 1089.00, which carries
    // 210.00 × 1089 / 1210 = 189.00 of VAT.
    EXPECT_EQ(l.pending.at(0).pendiente.toFixed(), QStringLiteral("1210.00"));
    EXPECT_EQ(l.pending.at(1).pendiente.toFixed(), QStringLiteral("1089.00"));
    EXPECT_EQ(l.pending.at(1).cuotaPendiente.toFixed(), QStringLiteral("189.00"));
    EXPECT_EQ(l.pendingTotal.toFixed(), QStringLiteral("2299.00"));
    // The cash group adds the pending bases, 1000.00 + 900.00, and the pending cuotas, 210.00 +
    // 189.00.
    EXPECT_EQ(group(l, CriterioCaja), QStringLiteral("21:1900.00/399.00"));
}

TEST_F(LibroIvaListingTest, WriterPutsTotalAndMarkOnTheLastRateRowAndEmptyPaymentColumns)
{
    addInvoice("S", "T-3", day(4, 1), {{10000, 21}, {5000, 10}, {2000, 4}}, "Inversion");
    addInvoice("S", "C-1", day(5, 1), {{100000, 21}}, "", true);
    LibroIvaListingOptions o = options(QDate(2024, 6, 30));
    RecordingListingSink sink;
    writeLibroIvaListing(sink, list(o), o);
    const QList<ValueList> rows = sink.rows();
    ASSERT_GE(rows.size(), 4);
    // Apunte, Fecha, Documento, Proveedor, Concepto, Base, %IVA, %RE, Cuota, Total, mark
    EXPECT_EQ(rows.at(0).at(2).toText(), QStringLiteral("T-3"));
    EXPECT_TRUE(rows.at(0).at(9).isNil());
    EXPECT_TRUE(rows.at(1).at(2).isNil());
    // 170.00 + 21.00 + 5.00 + 0.80 = 196.80, with no surcharge.
    EXPECT_EQ(Amount::fromValue(rows.at(2).at(9)).toFixed(), QStringLiteral("196.80"));
    EXPECT_EQ(rows.at(2).at(10).toText(), QStringLiteral("BI"));
    // The cash invoice's row puts the document in column 1 and leaves the payment column empty.
    EXPECT_EQ(rows.at(3).at(1).toText(), QStringLiteral("C-1"));  // the cash-basis invoice once
    EXPECT_TRUE(rows.at(3).at(5).isNil());
    // The totals row excludes the cash-basis invoice.
    EXPECT_EQ(Amount::fromValue(sink.totals().at(0).values.at(9)).toFixed(), QStringLiteral("196.80"));
    EXPECT_TRUE(sink.groups().contains(QStringList{QStringLiteral("Facturas sujetas al criterio de caja")}));
    EXPECT_FALSE(sink.groups().contains(QStringList{QStringLiteral("Criterio de caja")}));
    EXPECT_EQ(sink.columns().at(0).title, QStringLiteral("Apunte"));
    EXPECT_EQ(sink.marginsWidenedBy, 0);
    EXPECT_EQ(libroIvaListingTitle(o), QStringLiteral("Listado del Libro de I.V.A. Soportado (Del 01/01/2024 al 30/06/2024)"));

    RecordingListingSink resumen;
    o.layout = 6;
    writeLibroIvaListing(resumen, list(o), o);
    EXPECT_EQ(resumen.groups(), (QList<QStringList>{{"Resumen"}, {"Régimen general"}}));
    EXPECT_EQ(resumen.totals().size(), 1);  // the group of three rates
    // The summary layout widens the margins by 20; the detailed one leaves them as they are.
    EXPECT_EQ(resumen.marginsWidenedBy, 20);
    EXPECT_TRUE(libroIvaListingTitle(o).startsWith(QStringLiteral("Resumen del Libro")));
}

TEST(Prorate, RoundsHalfAwayFromZeroAndNeverDividesByZero)
{
    struct Case {
        qint64 amount, part, whole, expected;
    };
    // Traced: 21000 × 60500 / 121000 = 10500; 100 / 3 = 33.33 gives 33; 0.5 rounds to 1 and -0.5
    // to -1; a zero whole gives 0. In the last case amount × part far exceeds the qint64 range,
    // yet the result equals the amount.
    for (const Case& c : QList<Case>{{21000, 60500, 121000, 10500},
                                     {100, 1, 3, 33},
                                     {100, 1, 200, 1},
                                     {-100, 1, 200, -1},
                                     {100, 50, 0, 0},
                                     {999999999999, 999999999999, 999999999999, 999999999999}})
        EXPECT_EQ(prorate(Amount::fromCents(c.amount), Amount::fromCents(c.part), Amount::fromCents(c.whole)).cents(),
                  c.expected)
            << c.amount << " " << c.part << " " << c.whole;
}

}  // namespace
}  // namespace lodrix::test

namespace lodrix::test {
namespace {

// The summary of a generated year against sums the database makes itself.
TEST_F(LibroIvaListingTest, GeneratedYearSummaryEqualsSqlSumsPerRate)
{
    YearOptions year;
    year.lines = 1500;
    year.seed = 5;
    generateYear(*company, year);
    for (const char* tipo : {"S", "R"}) {
        const LibroIvaListingOptions o = options_for(tipo);
        const LibroIvaListing l = list(o);
        // Listed amounts are keyed by rate in hundredths, with base and cuota cents summed over
        // the general and intra-EU groups.
        QMap<qint64, QPair<qint64, qint64>> listed;
        for (SummaryGroup g : {RegimenGeneral, Intracomunitarias})
            for (const RateAmounts& r : l.summary[g]) {
                listed[r.rate].first += r.base.cents();
                listed[r.rate].second += r.cuota.cents();
            }
        QMap<qint64, QPair<qint64, qint64>> summed;
        // Each row has five rate slots. Each query groups one slot by its rounded rate and leaves
        // out cash-basis rows, zero-base slots and entry dates outside the period.
        for (int i = 1; i <= 5; ++i) {
            const QString n = QString::number(i);
            for (const Row& r : db().QueryArray(
                     QStringLiteral("SELECT Round(TipoIva%1*100), Sum(Round(Base%1*100)), Sum(Round(Iva%1*100)) FROM "
                                    "LibroIva WHERE Tipo=? AND Ifnull(CriterioCaja,'')<>'S' AND Base%1<>0 AND "
                                    "FAsiento BETWEEN ? AND ? GROUP BY 1")
                         .arg(n),
                     {Value(QString::fromLatin1(tipo)), Value(o.desde), Value(o.hasta)})) {
                summed[r.value(0).toInt()].first += r.value(1).toInt();
                summed[r.value(0).toInt()].second += r.value(2).toInt();
            }
        }
        // A non-empty sum keeps the equality below from passing between two empty maps.
        EXPECT_FALSE(summed.isEmpty());
        EXPECT_EQ(listed, summed) << tipo;
        // The invoice total is checked against an SQL sum of TotalFact over the same rows.
        EXPECT_EQ(l.totalFactura.cents(),
                  db().QueryValue(QStringLiteral("SELECT Sum(Round(TotalFact*100)) FROM LibroIva WHERE Tipo=? AND "
                                                 "Ifnull(CriterioCaja,'')<>'S' AND FAsiento BETWEEN ? AND ?"),
                                  Value(0), {Value(QString::fromLatin1(tipo)), Value(o.desde), Value(o.hasta)})
                      .toInt());
    }
}

}  // namespace
}  // namespace lodrix::test
