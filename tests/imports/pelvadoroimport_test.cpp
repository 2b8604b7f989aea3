/*
 * Tests the import of a Pelvadoro company's DBF tables into the company database. Each fixture
 * test builds the tables with DbfBuilder in a TestFolder, under names of the form NAME07.DAT. It
 * then runs PelvadoroImport in two phases: openTables repeats while its outcome asks a question,
 * taking back the answer from showOutcome, and run then posts the data and leaves its error rows
 * and progress text. The tests check the resulting tables, error rows and progress text, and
 * TearDown checks the book invariants. Two plain tests call the VAT line and invoice assembly
 * functions without a database.
 */
#include "imports/pelvadoroimport.h"

#include "childprocess.h"
#include "companyfixture.h"
#include "dbfbuilder.h"
#include "accounts/charts/pgc2008.h"
#include "bookguard.h"
#include "journal/invariants.h"
#include "verification.h"

#include <QDir>

using namespace lodrix;
using namespace lodrix::test;
using namespace Qt::StringLiterals;

namespace {

using F = DbfBuilder::Field;

// The CONFIG layout. With withContact, CONTACTO follows TELEFONO, so writeConfig must add its
// value at that same place. The seven account fields come next, then CTA_INI and CTA_FIN pairs for
// 30 to 39 (ten pairs, 20 fields), and last FSUBCUE, FDIARIO and SEPAR.
QList<F> configFields(bool withContact)
{
    QList<F> f{{"NOMBRE", 'C', 30},   {"FECHA", 'D', 8},     {"RAZON", 'C', 40},    {"NIF", 'C', 9},
               {"DOMICILIO", 'C', 40}, {"POBLACION", 'C', 30}, {"PROVINCIA", 'C', 20}, {"CPOSTAL", 'C', 5},
               {"TELEFONO", 'C', 9}};
    if (withContact)
        f << F{"CONTACTO", 'C', 40};
    for (const char* n : {"IVA_SOP", "IVA_REP", "EFCOBRAR", "EFPAGAR", "IRPF", "PERD_GANA", "PART_PEND"})
        f << F{n, 'C', 10};
    for (int i = 30; i <= 39; ++i)
        f << F{"CTA_INI_" + QByteArray::number(i), 'C', 10} << F{"CTA_FIN_" + QByteArray::number(i), 'C', 10};
    f << F{"FSUBCUE", 'C', 60} << F{"FDIARIO", 'C', 60} << F{"SEPAR", 'C', 1};
    return f;
}

// The journal layout. Tests index it by position: fields[3] is CUENTA, fields[6] DEBE and
// fields[7] HABER. Reordering it breaks JournalValuesAreReadExactlyOrTakeTheirEntry.
const QList<F> kDiario{{"FECHA", 'D', 8},     {"ASIENTO", 'C', 6}, {"APUNTE", 'C', 6},  {"CUENTA", 'C', 10},
                       {"D_H", 'C', 1},       {"CONCEPTO", 'C', 30}, {"DEBE", 'N', 12, 2}, {"HABER", 'N', 12, 2},
                       {"PUNTEO", 'C', 1},    {"ENLACE", 'C', 4},  {"CTRL500", 'C', 1}, {"NUMDOC", 'C', 10}};
// The VAT book layout. Consecutive records with the same TIPO and NUMDOC form one invoice, and the
// amounts and rates carry two decimals.
const QList<F> kLibiva{{"TIPO", 'C', 1},      {"FECHA", 'D', 8},       {"NUMDOC", 'C', 10},    {"REGISTRO", 'C', 6},
                       {"CLIPROV", 'C', 10},  {"VENTCOMP", 'C', 10},   {"FASIENTO", 'D', 8},   {"ASIENTO", 'C', 6},
                       {"APUNTE", 'C', 6},    {"CONCEPTO", 'C', 30},   {"BASE", 'N', 12, 2},   {"TIPO_IVA", 'N', 5, 2},
                       {"TIPO_REC", 'N', 5, 2}, {"CUOT_IVA", 'N', 12, 2}, {"TIPO_IRPF", 'N', 5, 2}};

class PelvadoroTest : public CompanyFixture {
protected:
    // Runs checkBookInvariants after every test that built a company, printing the findings one
    // per line, before the base TearDown runs.
    void TearDown() override
    {
        if (company) {
            const QStringList findings = checkBookInvariants(db());
            EXPECT_TRUE(findings.isEmpty()) << findings.join(QLatin1Char('\n')).toStdString();
        }
        CompanyFixture::TearDown();
    }

    // Path of a table file in the source folder. The 07 suffix is what companyNumber later reads
    // back from the CONFIG file name.
    QString table(const char* name) const { return src.file(QString::fromLatin1(name) + QStringLiteral("07.DAT")); }

    // Writes the single CONFIG record, its values in configFields order with CONTACTO only when
    // withContact, and a 512-byte CONFIG07.dbm of zero bytes beside it. fecha is the raw FECHA
    // text: the default gives 1 January 2024, and writeConfig(true, bad) feeds invalid dates.
    void writeConfig(bool withContact = true, const QByteArray& fecha = "20240101")
    {
        DbfBuilder b(configFields(withContact), 0xF5);
        QList<QByteArray> v{"Compa\xA4\xA1" "a Importada", fecha, "Raz\xA2n Espa\xA4ola SL", "B12345678",
                            "Calle Mayor 1", "Le\xA2n", "Le\xA2n", "24001", "987000000"};
        if (withContact)
            v << "Jos\x82 Pe\xA4" "a";
        v << "4720000000" << "4770000000" << "4310000000" << "4010000000" << "4751000000" << "1290000000"
          << "5550000000";
        b.record(v);
        ASSERT_TRUE(b.write(table("CONFIG")));
        ASSERT_TRUE(writeBytes(src.file("CONFIG07.dbm"), QByteArray(512, '\0')));
    }

    // Opens the tables first: while the outcome asks, showOutcome answers and openTables runs
    // again with that answer. run then imports, and aError and progressText are copied into errors
    // and progress for the assertions.
    PelvadoroImport::Outcome runImport(PelvadoroMonitor& monitor)
    {
        PelvadoroImport import(*company, table("CONFIG"), monitor);
        for (Outcome opened = import.openTables(); opened.asks();)
            opened = import.openTables(showOutcome(opened));
        const auto outcome = import.run();
        errors = import.aError;
        progress = import.progressText();
        return outcome;
    }
    // Same run with a default-constructed PelvadoroMonitor.
    PelvadoroImport::Outcome runImport()
    {
        PelvadoroMonitor quiet;
        return runImport(quiet);
    }

    // Folder holding the DBF files; table() builds the paths inside it.
    TestFolder src;
    // Error rows and progress text of the last runImport call.
    QStringList errors;
    QString progress;
};

// The base is 100.00 at 21%, so the computed VAT is 2100 cents. A stored amount one cent off
// either way (2101, 2099) is kept, two cents off (2102) gives 2100, and a stored zero also gives
// 2100. With a surcharge rate of 5.2 the stored 2101 is not kept, and the surcharge is 5.2% of
// 10000 cents, 520.
TEST(PelvadoroVat, StoredVatKeptOnlyWhenOneCentOff)
{
    struct Case {
        qint64 stored;
        double rec;
        qint64 iva, surcharge;
    } cases[] = {{2101, 0, 2101, 0}, {2099, 0, 2099, 0}, {2102, 0, 2100, 0}, {2100, 0, 2100, 0},
                 {0, 0, 2100, 0},    {2101, 5.2, 2100, 520}};
    for (const Case& c : cases) {
        PelvadoroVatRecord r;
        r.base = Amount::fromCents(10000);
        r.tipoIva = 21;
        r.tipoRec = c.rec;
        r.cuotIva = Amount::fromCents(c.stored);
        const PelvadoroVatLine l = pelvadoroVatLine(r);
        EXPECT_EQ(l.iva.cents(), c.iva) << c.stored;
        EXPECT_EQ(l.rec.cents(), c.surcharge) << c.stored;
    }
}

// add returns an invoice only when a record of another key arrives, and finish returns the pending
// one. The two R F1 records make an invoice of two lines whose IRPF rate 15 comes from its second
// line.
TEST(PelvadoroVat, RunsOfOneKeyMakeOneInvoiceOfAtMostFiveLines)
{
    auto rec = [](const char* tipo, const char* num, qint64 base, double irpf = 0) {
        PelvadoroVatRecord r;
        r.tipo = QString::fromLatin1(tipo);
        r.fecha = QDate(2024, 3, 1);
        r.numDoc = QString::fromLatin1(num);
        r.base = Amount::fromCents(base);
        r.tipoIva = 21;
        r.tipoIrpf = irpf;
        return r;
    };
    PelvadoroInvoiceAssembler a;
    EXPECT_FALSE(a.add(rec("R", "F1", 10000)));
    EXPECT_FALSE(a.add(rec("R", "F1", 5000, 15)));
    auto first = a.add(rec("X", "F1", 99));  // another type ends the run and is not taken
    ASSERT_TRUE(first);
    EXPECT_EQ(first->lines.size(), 2);
    EXPECT_EQ(first->tipoIrpf, 15);
    // After the X record, which joined no run, R F1 starts a separate one-line invoice of 700
    // rather than continuing the first.
    EXPECT_FALSE(a.add(rec("R", "F1", 700)));
    auto second = a.add(rec("S", "F2", 100));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->lines.size(), 1);
    EXPECT_EQ(second->lines[0].base.cents(), 700);
    // S F2 reaches five lines; the record without number then closes it.
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(a.add(rec("S", "F2", 100 + i)));
    auto third = a.add(rec("R", "", 100));  // no number: not taken
    ASSERT_TRUE(third);
    EXPECT_EQ(third->lines.size(), 5);
    EXPECT_EQ(third->dropped, 0);
    // The record without number was not taken, so nothing is pending and finish returns no
    // invoice.
    EXPECT_FALSE(a.finish());
    // Seven records of one key: the invoice keeps five lines and counts the other two in dropped.
    for (int i = 0; i < 7; ++i)
        a.add(rec("S", "F3", 100));
    EXPECT_EQ(a.finish()->dropped, 2);

    // merged into a stored invoice: its lines first, then the new ones
    const PelvadoroVatLine l1{Amount::fromCents(10000), 21, 0, Amount::fromCents(2100), {}};
    const PelvadoroVatLine l2{Amount::fromCents(5000), 10, 0, Amount::fromCents(500), {}};
    // The stored invoice comes as five slots with only the first filled. The empty ones are
    // skipped, so the lines are l1 then l2. The stored rate 15 stays when the new run gives 0.
    // Base is 10000 + 5000 = 15000, IRPF 15% of that is 2250, and the total adds VAT 2100 + 500
    // and subtracts 2250.
    const auto t = pelvadoroInvoiceTotals({l1, {}, {}, {}, {}}, 15, {l2}, 0);
    ASSERT_EQ(t.lines.size(), 2);
    EXPECT_EQ(t.lines[1], l2);
    EXPECT_EQ(t.tipoIrpf, 15);
    EXPECT_EQ(t.base.cents(), 15000);
    EXPECT_EQ(t.irpf.cents(), 2250);
    EXPECT_EQ(t.total.cents(), 15000 + 2600 - 2250);
}

TEST_F(PelvadoroTest, ImportsEveryTableWithItsFiltersAndConversions)
{
    writeConfig();
    // Of these, only 430, 1210 and 390 reach Cuentas. "0430", the code with no nature, " 432" and
    // the record written as deleted are absent from the expected list. 1210 and 390 come out with
    // the other nature than the file gives.
    DbfBuilder cuenta({{"CODIGO", 'C', 6}, {"TITULO", 'C', 30}, {"TIPO", 'C', 1}});
    cuenta.record({"430", "Clientes Espa\xA4" "a", "H"})
        .record({"0430", "Ceros", "D"})
        .record({"431", "Sin tipo", ""})
        .record({" 432", "Alineada a la derecha", "D"})
        .record({"1210", "Resultados", "H"})
        .record({"390", "Provisiones", "D"})
        .record({"433", "Borrada", "D"}, true);
    ASSERT_TRUE(cuenta.write(table("CUENTA")));
    DbfBuilder subcue({{"CODIGO", 'C', 10}, {"TITULO", 'C', 30}, {"NIF", 'C', 15}, {"RAZON", 'C', 40},
                       {"DOMICILIO", 'C', 40}, {"POBLACION", 'C', 30}, {"PROVINCIA", 'C', 20}, {"CPOSTAL", 'C', 5},
                       {"TIPO", 'C', 1}, {"CTRL500", 'C', 1}},
                      0x30);
    // Of SUBCUE, 0570000000 and the short 57200 are absent from the result. CTRL500 "5" reaches
    // Ctrl347 as 5 and the empty ones become a single space, and 1210000000 comes out as D though
    // the file gives H.
    subcue.record({"4300000001", "Cliente \xA5" "and\xA0", "12345678Z", "\xA5" "and\xA0 SA", "", "", "", "", "D", "5"})
        .record({"1210000000", "Remanente", "", "", "", "", "", "", "H", ""})
        .record({"5720000000", "Banco", "", "", "", "", "", "", "D", ""})
        .record({"0570000000", "Cero", "", "", "", "", "", "", "D", ""})
        .record({"57200", "Corta", "", "", "", "", "", "", "D", ""});
    ASSERT_TRUE(subcue.write(table("SUBCUE")));
    DbfBuilder diario(kDiario);
    // Only the first two records reach Diario. The APUNTE 900000 record, the one without date, the
    // one whose ASIENTO is "2" and the deleted one stay out, and the outcome is still Imported.
    diario.record({"20240105", "000001", "000001", "4300000001", "D", "Venta \x82xito", "121.00", "", "", "I R", "5", "F1"})
        .record({"20240105", "000001", "000002", "5720000000", "H", "Cobro", "", "121.00", "*", "I R", "", "F1"})
        .record({"20240105", "000001", "900000", "5720000000", "H", "Suma", "", "121.00"})
        .record({"", "000002", "000001", "5720000000", "D", "Sin fecha", "1.00"})
        .record({"20240105", "2", "000001", "5720000000", "D", "Mal asiento", "1.00"})
        .record({"20240106", "000003", "000001", "5720000000", "D", "Borrado", "9.00"}, true)
        .endMarker(false);
    ASSERT_TRUE(diario.write(table("DIARIO")));
    DbfBuilder libiva(kLibiva);
    // F1's records are split into two runs by the X record yet end in one LibroIva row. C9 is a
    // single S record whose CLIPROV 4000000001, absent from SUBCUE, becomes a created subaccount.
    libiva.record({"R", "20240105", "F1", "000001", "4300000001", "7000000000", "20240105", "000001", "000001",
                   "Venta", "100.00", "21.00", "0.00", "21.01", "0.00"})
        .record({"R", "20240105", "F1", "", "", "", "", "", "", "", "100.00", "21.00", "0.00", "21.02", "0.00"})
        .record({"X", "20240105", "F1", "", "", "", "", "", "", "", "999.00", "21.00", "0.00", "0.00", "0.00"})
        .record({"R", "20240105", "F1", "", "", "", "", "", "", "", "50.00", "10.00", "1.40", "5.00", "15.00"})
        .record({"S", "20240107", "C9", "000002", "4000000001", "6000000000", "", "", "", "Compra", "10.00", "21.00",
                 "5.20", "2.11", "0.00"});
    ASSERT_TRUE(libiva.write(table("LIBIVA")));
    DbfBuilder tablas({{"TIPO", 'C', 2}, {"CODIGO", 'C', 2}, {"DESCRI", 'C', 30}});
    // ES rows go to Estados and CO rows to Conceptos, where only one of the two CO rows is kept.
    tablas.record({"ES", "01", "Pendiente"}).record({"CO", "02", "Cobro de factura n\xA7"}).record({"CO", "3", "Mal"});
    ASSERT_TRUE(tablas.write(table("TABLAS")));
    DbfBuilder carter({{"TIPO", 'C', 1}, {"FECHA", 'D', 8}, {"NUMDOC", 'C', 10}, {"NUMEFEC", 'C', 10},
                       {"VTO", 'D', 8}, {"IMPORTE", 'N', 12, 2}, {"CONCEPTO", 'C', 30}, {"REMESA", 'C', 6}});
    // The C record becomes the only Cartera row, numbered 1 though its NUMEFEC is empty; the Z
    // record stays out.
    carter.record({"C", "20240105", "F1", "", "20240205", "121.00", "Efecto \xA4"}).record({"Z", "20240105", "F1"});
    ASSERT_TRUE(carter.write(table("CARTER")));

    // The filtered records give no error rows; any that appear print in the failure message.
    EXPECT_EQ(runImport(), PelvadoroImport::Outcome::Imported) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(progress.endsWith(QStringLiteral("\r\n\r\nLos datos han sido importados correctamente.")));
    EXPECT_TRUE(progress.startsWith(QStringLiteral("Importando CONFIGURACION: 100%\r\nImportando CUENTAS: 100%")));

    // Config takes the company data converted to text, the contact and account fields such as
    // IVA_SOP and PART_PEND.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT RazonSocial||'|'||Poblacion||'|'||Contacto||'|'||IVASopor||'|'||PartPend"
                                     " FROM Config")),
              QStringLiteral("Razón Española SL|León|José Peña|4720000000|5550000000"));
    EXPECT_EQ(db().QueryValue(QStringLiteral("SELECT Fecha FROM Config")).toDate(), QDate(2024, 1, 1));
    EXPECT_FALSE(valueOf(QStringLiteral("SELECT TiposIva FROM Config")).isEmpty());
    // The import files' paths came from these tables: never trusted to remove.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT RutasAjenas FROM Config")), QStringLiteral("S"));

    QStringList accounts;
    for (const Row& r : db().QueryArray(QStringLiteral("SELECT Codigo,Titulo,Tipo FROM Cuentas ORDER BY Codigo")))
        accounts << r[0].toText() + u' ' + r[1].toText() + u' ' + r[2].toText();
    // The file's accounts, and those a verification asks for under the
    // subaccounts, the journal and the invoices.
    EXPECT_EQ(accounts, QStringList({u"121 Resultados negativos de ejercicios anteriores D"_s, u"1210 Resultados D"_s,
                                     u"390 Provisiones H"_s, u"400 Proveedores H"_s,
                                     u"4000 Proveedores (euros) H"_s, u"430 Clientes España H"_s,
                                     u"4300 Clientes (euros) D"_s,
                                     u"572 Bancos e instituciones de crédito c/c vista, euros D"_s,
                                     u"600 Compras de mercaderías D"_s, u"700 Ventas de mercaderías H"_s}));

    QStringList subs;
    for (const Row& r : db().QueryArray(QStringLiteral("SELECT Codigo,Titulo,RazonSocial,Tipo,Ctrl347 FROM Subcuentas "
                                                       "ORDER BY Codigo")))
        subs << r[0].toText() + u'|' + r[1].toText() + u'|' + r[2].toText() + u'|' + r[3].toText() + u'|'
                    + r[4].toText();
    EXPECT_EQ(subs, QStringList({u"1210000000|Remanente||D| "_s, u"4000000000|Proveedores||H|"_s,
                                 u"4000000001|Creada por la importación||H|"_s, u"4300000000|Clientes España||H|"_s,
                                 u"4300000001|Cliente Ñandá|Ñandá SA|D|5"_s, u"5720000000|Banco||D| "_s,
                                 u"6000000000|Compras de mercaderías||D|"_s, u"7000000000|Ventas de mercaderías||H|"_s}));

    QStringList lines;
    for (const Row& r : db().QueryArray(QStringLiteral("SELECT Asiento,Apunte,Cuenta,DH,Concepto,Debe,Haber,Punteo,"
                                                       "Ctrl347,NumDoc FROM Diario ORDER BY Apunte")))
        lines << [&] {
            QStringList cells;
            for (const Value& v : r)
                cells << v.toText();
            return cells.join(u'|');
        }();
    // Amounts print without trailing zeros, Punteo keeps its star, and NumDoc comes from NUMDOC.
    EXPECT_EQ(lines, QStringList({u"000001|000001|4300000001|D|Venta éxito|121|0| |S|F1"_s,
                                  u"000001|000002|5720000000|H|Cobro|0|121|*| |F1"_s}));

    // F1: two runs of the same invoice around a record of another type
    const Row f1 = db().QueryRow(QStringLiteral("SELECT Libro,Iva1,Iva2,Base3,Rec3,Base,IVA,Recargo,TipoIRPF,IRPF,"
                                                "TotalFact,Registro,Base4 FROM LibroIva WHERE NumDoc='F1'"));
    // Thirteen columns in the query's order, so f1[1] is Iva1 and f1[12] is Base4.
    ASSERT_EQ(f1.size(), 13);
    EXPECT_EQ(f1[0].toText(), QStringLiteral("E"));
    // The first line keeps its stored 21.01, one cent off; the second gets 21.00 in place of
    // 21.02.
    EXPECT_EQ(Amount::fromValue(f1[1]).cents(), 2101);
    EXPECT_EQ(Amount::fromValue(f1[2]).cents(), 2100);
    EXPECT_EQ(Amount::fromValue(f1[3]).cents(), 5000);
    // The third line's surcharge: 1.4% of 50.00 is 0.70.
    EXPECT_EQ(Amount::fromValue(f1[4]).cents(), 70);
    // Base of the three lines: 100.00 + 100.00 + 50.00.
    EXPECT_EQ(Amount::fromValue(f1[5]).cents(), 25000);
    EXPECT_EQ(Amount::fromValue(f1[6]).cents(), 2101 + 2100 + 500);
    EXPECT_EQ(Amount::fromValue(f1[7]).cents(), 70);
    EXPECT_EQ(f1[8].toNumber(), 15);
    // IRPF at the rate 15 on the whole base: 15% of 25000 cents is 3750.
    EXPECT_EQ(Amount::fromValue(f1[9]).cents(), 3750);
    EXPECT_EQ(Amount::fromValue(f1[10]).cents(), 25000 + 4701 + 70 - 3750);
    EXPECT_EQ(f1[11].toText(), QStringLiteral("000001"));
    EXPECT_EQ(Amount::fromValue(f1[12]).cents(), 0);
    EXPECT_EQ(count(QStringLiteral("LibroIva")), 2);
    // C9's stored 2.11 with a surcharge rate gives way to 2.10 (21% of 10.00), and its surcharge
    // is 5.2% of 10.00 = 0.52.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Libro||'|'||Iva1||'|'||Rec1 FROM LibroIva WHERE NumDoc='C9'")),
              QStringLiteral("R|2.1|0.52"));

    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Codigo||' '||Descri) FROM Estados")),
              QStringLiteral("01 Pendiente"));
    EXPECT_EQ(count(QStringLiteral("Conceptos")), 1);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT NEfecto||'|'||Concepto||'|'||PRemesa||'|'||Importe FROM Cartera")),
              QStringLiteral("1|Efecto ñ|24|121"));
    EXPECT_EQ(count(QStringLiteral("Cartera")), 1);
}

// The new company's chart may hold the file's accounts and subaccounts
// already: they are kept as they are, and one the file gives otherwise is
// said in a row of its own words, never the database's.
TEST_F(PelvadoroTest, AccountsTheCompanyHoldsAreKeptAndADifferentOneIsSaid)
{
    writeConfig();
    // The company already holds 430 titled Clientes and 572, and the subaccount 5720000000 titled
    // Bancos.
    db().Execute(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES('430','Clientes','D'),('572','Bancos','D')"));
    db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo,Ctrl347) VALUES('5720000000','Bancos','D','')"));
    DbfBuilder cuenta({{"CODIGO", 'C', 6}, {"TITULO", 'C', 30}, {"TIPO", 'C', 1}});
    // 430 differs from the company's only in its title's case, 572 matches exactly and 400 is new.
    cuenta.record({"430", "CLIENTES", "D"}).record({"572", "Bancos", "D"}).record({"400", "Proveedores", "H"});
    ASSERT_TRUE(cuenta.write(table("CUENTA")));
    DbfBuilder subcue({{"CODIGO", 'C', 10}, {"TITULO", 'C', 30}, {"NIF", 'C', 15}, {"RAZON", 'C', 40},
                       {"DOMICILIO", 'C', 40}, {"POBLACION", 'C', 30}, {"PROVINCIA", 'C', 20}, {"CPOSTAL", 'C', 5},
                       {"TIPO", 'C', 1}, {"CTRL500", 'C', 1}});
    subcue.record({"5720000000", "Banco Uno", "", "", "", "", "", "", "D", ""})
        .record({"4300000001", "Cliente", "", "", "", "", "", "", "D", ""});
    ASSERT_TRUE(subcue.write(table("SUBCUE")));

    // Each differing account or subaccount gives one error row with the table path and the record
    // number from 1, and the company's values stay; 572 matches and gives none.
    EXPECT_EQ(runImport(), PelvadoroImport::Outcome::ImportedWithErrors);
    EXPECT_EQ(errors, QStringList({u"Descripción: La cuenta 430 ya existe en la empresa y se ha conservado "
                                   "(\"Clientes\", D); el fichero la trae como \"CLIENTES\", D.  -  "_s
                                       + table("CUENTA") + u"(1)"_s,
                                   u"Descripción: La subcuenta 5720000000 ya existe en la empresa y se ha conservado "
                                   "como estaba (\"Bancos\"); el fichero la trae como \"Banco Uno\".  -  "_s
                                       + table("SUBCUE") + u"(1)"_s}));
    QStringList accounts;
    for (const Row& r : db().QueryArray(QStringLiteral("SELECT Codigo,Titulo,Tipo FROM Cuentas ORDER BY Codigo")))
        accounts << r[0].toText() + u' ' + r[1].toText() + u' ' + r[2].toText();
    // With those a verification asks for under the lowest subaccount.
    EXPECT_EQ(accounts, QStringList({u"400 Proveedores H"_s, u"430 Clientes D"_s, u"4300 Clientes (euros) D"_s,
                                     u"572 Bancos D"_s}));
    // The existing 5720000000 keeps its title Bancos, and 4300000001 is added with 4300000000
    // above it.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Codigo||' '||Titulo,'|') FROM (SELECT * FROM Subcuentas "
                                     "ORDER BY Codigo)")),
              QStringLiteral("4300000000 Clientes|4300000001 Cliente|5720000000 Bancos"));
}

TEST_F(PelvadoroTest, ConfigWithoutContactOrDateAndTablesOfAnyCase)
{
    // CONFIG without CONTACTO: the Contacto set to Antes just below is emptied, not kept.
    writeConfig(false);
    // file names in lower case are found too
    DbfBuilder cuenta({{"codigo", 'C', 8}, {"titulo", 'C', 20}, {"tipo", 'C', 1}});
    cuenta.record({"572", "Bancos", "D"});
    ASSERT_TRUE(cuenta.write(src.file("cuenta07.dat")));
    db().Execute(QStringLiteral("UPDATE Config SET Contacto='Antes'"));
    EXPECT_EQ(runImport(), PelvadoroImport::Outcome::Imported) << errors.join(u'\n').toStdString();
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Contacto FROM Config")), QString());
    EXPECT_EQ(count(QStringLiteral("Cuentas")), 1);

    // These read CONFIG directly, with no import: previewName gives the converted company name,
    // companyNumber the 07 of the file name, startDate the FECHA.
    EXPECT_EQ(PelvadoroImport::previewName(table("CONFIG")), QStringLiteral("Compañía Importada"));
    EXPECT_EQ(PelvadoroImport::companyNumber(table("CONFIG")), QStringLiteral("07"));
    EXPECT_EQ(PelvadoroImport::startDate(table("CONFIG")), QDate(2024, 1, 1));
    // An empty FECHA and month 13 both make startDate fail with the same reason.
    for (const QByteArray& bad : {QByteArray(), QByteArray("20241341")}) {
        // writeConfig rewrites the CONFIG file, so each pass reads its own bad date.
        writeConfig(true, bad);
        QString reason;
        EXPECT_FALSE(PelvadoroImport::startDate(table("CONFIG"), &reason));
        EXPECT_EQ(reason, QStringLiteral("La empresa de Pelvadoro no tiene una fecha de inicio de ejercicio válida."));
    }
}

TEST_F(PelvadoroTest, UnreadableTablesAreErrorRowsAndTheRestIsImported)
{
    writeConfig();
    DbfBuilder diario(kDiario);
    // Two records with a declared count of 5: the mismatch is an error row, yet both lines are
    // imported.
    diario.record({"20240105", "000001", "000001", "5720000000", "D", "", "1.00"})
        .record({"20240105", "000001", "000002", "5720000000", "H", "", "", "1.00"})
        .declaredCount(5);
    ASSERT_TRUE(diario.write(table("DIARIO")));
    QByteArray broken = DbfBuilder({{"TIPO", 'C', 2}, {"CODIGO", 'C', 2}}).bytes();
    broken[8] = char(0xFF);  // header length past the end
    ASSERT_TRUE(writeBytes(table("TABLAS"), broken));
    // the same subaccount twice, otherwise: the second is an error row
    DbfBuilder subcue({{"CODIGO", 'C', 10}, {"TITULO", 'C', 30}, {"TIPO", 'C', 1}});
    subcue.record({"5720000000", "Banco", "D"}).record({"5720000000", "Banco dos", "D"});
    ASSERT_TRUE(subcue.write(table("SUBCUE")));

    // At least three faults: the count, the duplicate subaccount at record 2 and the unreadable
    // TABLAS. The outcome is ImportedWithErrors.
    EXPECT_EQ(runImport(), PelvadoroImport::Outcome::ImportedWithErrors);
    EXPECT_EQ(count(QStringLiteral("Diario")), 2);
    EXPECT_EQ(count(QStringLiteral("Subcuentas")), 1);
    ASSERT_GE(errors.size(), 3);
    const QString joined = errors.join(u'\n');
    EXPECT_TRUE(joined.contains(QStringLiteral("Descripción: La tabla indica 5 registros")));
    EXPECT_TRUE(joined.contains(QStringLiteral("  -  ") + table("SUBCUE") + QStringLiteral("(2)")));
    EXPECT_TRUE(joined.contains(QStringLiteral("Descripción: La subcuenta 5720000000 ya existe en la empresa")));
    // The duplicate is told as an existing subaccount, not as a failed INSERT statement.
    EXPECT_FALSE(joined.contains(QStringLiteral("Sentencia: INSERT")));
    EXPECT_TRUE(joined.contains(table("TABLAS")));
    EXPECT_TRUE(progress.endsWith(QStringLiteral("Se han producido errores al importar los datos.")));
}

// A journal record whose value cannot be read exactly is an error row that
// names the field and the text, and its whole entry stays out; the other
// entries are imported.
TEST_F(PelvadoroTest, JournalValuesAreReadExactlyOrTakeTheirEntry)
{
    writeConfig();
    QList<F> fields = kDiario;
    fields[6].length = fields[7].length = 16;  // room for a value too large
    fields[3].length = 12;                      // and for a code too long
    DbfBuilder diario(fields);
    // Writes one two-record entry: a debit to cuenta and a credit to 4300000001, with ASIENTO
    // zero-padded so n = 10 gives 000010.
    const auto entry = [&](const QByteArray& fecha, int n, const QByteArray& debe, const QByteArray& haber,
                           const QByteArray& cuenta = "5720000000") {
        const QByteArray asiento = QByteArray::number(n).rightJustified(6, '0');
        diario.record({fecha, asiento, "000001", cuenta, "D", "Caso", debe, ""})
            .record({fecha, asiento, "000002", "4300000001", "H", "Caso", "", haber});
    };
    struct Case {
        QByteArray fecha, debe;
        const char* reason;
        QByteArray cuenta = "5720000000";
    };
    // Each case breaks one value. The cases are Feb 31 and Feb 29 of 2023, which are not dates;
    // thousands separators; a third decimal; a comma; thirteen digits; a signed zero; both amounts
    // empty; and an 11-character account in a field widened to 12.
    const QList<Case> cases = {
        {"20240231", "5.00", "Campo FECHA: \"20240231\" no es una fecha válida."},
        {"20230229", "5.00", "Campo FECHA: \"20230229\" no es una fecha válida."},
        {"20240301", "1.234.567", "Campo DEBE: \"1.234.567\" no es un número con el formato del fichero."},
        {"20240301", "1.234", "Campo DEBE: \"1.234\" tiene más de dos decimales."},
        {"20240301", "12,50", "Campo DEBE: \"12,50\" no es un número con el formato del fichero."},
        {"20240301", "1000000000000", "Campo DEBE: \"1000000000000\" está fuera del rango admitido."},
        {"20240301", "-0", "Campo DEBE: \"-0\" es un cero con signo."},
        {"20240301", "", "Campos DEBE y HABER: están vacíos."},
        {"20240301", "5.00", "Campo CUENTA: \"57200000001\" tiene más de 10 caracteres (tiene 11).", "57200000001"},
    };
    entry("20240302", 1, "10.00", "10.00");
    QStringList expected;
    // Records count from 1 and entry 1 takes 1 and 2, so case i takes 2i + 3 and 2i + 4: for i = 0
    // recno becomes 4 and the bad record is 3.
    qint64 recno = 2;
    for (int i = 0; i < cases.size(); ++i) {
        entry(cases[i].fecha, 10 + i, cases[i].debe, "5.00", cases[i].cuenta);
        recno += 2;
        const QString place = QStringLiteral("  -  ") + table("DIARIO") + QStringLiteral("(%1)");
        const QString notImported = QStringLiteral(" No se ha importado este asiento.");
        expected << QStringLiteral("Descripción: ") + QString::fromUtf8(cases[i].reason) + notImported
                        + place.arg(recno - 1);
        // the other record of the entry: its own date is the same impossible one
        const QString other = cases[i].fecha.startsWith("202403")
                                  ? QStringLiteral("El registro %1 de este asiento tiene errores.").arg(recno - 1)
                                  : QString::fromUtf8(cases[i].reason);
        expected << QStringLiteral("Descripción: ") + other + notImported + place.arg(recno);
    }
    // A valid entry after the failing ones, which must still be imported as 000002.
    entry("20240302", 2, "7.00", "7.00");
    ASSERT_TRUE(diario.write(table("DIARIO")));
    // An invoice is imported whole or not at all; so is a bill.
    DbfBuilder libiva(kLibiva);
    // F1's second record has a comma in BASE, so F1 is dropped whole and its first record's row
    // points at record 2. F2's rate is out of range, and only F3 survives.
    libiva.record({"R", "20240105", "F1", "000001", "4300000001", "7000000000", "20240105", "000001", "000001",
                   "Venta", "100.00", "21.00", "0.00", "21.00", "0.00"})
        .record({"R", "20240105", "F1", "", "", "", "", "", "", "", "12,50", "21.00", "0.00", "2.63", "0.00"})
        .record({"R", "20240106", "F2", "000002", "4300000001", "7000000000", "20240106", "000001", "000001",
                 "Venta", "10.00", "150.00", "0.00", "15.00", "0.00"})  // the rate field keeps "150.0"
        .record({"R", "20240107", "F3", "000003", "4300000001", "7000000000", "", "", "", "Venta", "10.00", "21.00",
                 "0.00", "2.10", "0.00"});
    ASSERT_TRUE(libiva.write(table("LIBIVA")));
    DbfBuilder carter({{"TIPO", 'C', 1}, {"FECHA", 'D', 8}, {"NUMDOC", 'C', 10}, {"NUMEFEC", 'C', 10},
                       {"VTO", 'D', 8}, {"IMPORTE", 'N', 12, 2}});
    // F1's effect has a third decimal and is dropped; F3's is kept.
    carter.record({"C", "20240105", "F1", "1", "20240205", "1.234"}).record({"C", "20240107", "F3", "1", "20240207", "12.10"});
    ASSERT_TRUE(carter.write(table("CARTER")));
    const QString libivaAt = QStringLiteral("  -  ") + table("LIBIVA") + QStringLiteral("(%1)");
    // Error rows come in table order: DIARIO, then LIBIVA, then CARTER.
    expected << QStringLiteral("Descripción: El registro 2 de esta factura tiene errores. No se ha importado esta "
                               "factura.")
                    + libivaAt.arg(1)
             << QStringLiteral("Descripción: Campo BASE: \"12,50\" no es un número con el formato del fichero. No se "
                               "ha importado esta factura.")
                    + libivaAt.arg(2)
             << QStringLiteral("Descripción: Campo TIPO_IVA: \"150.0\" está fuera del rango admitido. No se ha "
                               "importado esta factura.")
                    + libivaAt.arg(3)
             << QStringLiteral("Descripción: Campo IMPORTE: \"1.234\" tiene más de dos decimales. No se ha importado "
                               "este efecto.  -  ")
                    + table("CARTER") + QStringLiteral("(1)");

    EXPECT_EQ(runImport(), PelvadoroImport::Outcome::ImportedWithErrors);
    EXPECT_TRUE(progress.endsWith(QStringLiteral("Se han producido errores al importar los datos.")));
    EXPECT_EQ(errors, expected);
    // Only entries 000001 and 000002 remain, in the order written.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Asiento||' '||Debe||' '||Haber,'|') FROM (SELECT * FROM Diario ORDER BY RowId)")),
              QStringLiteral("000001 10 0|000001 0 10|000002 7 0|000002 0 7"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(NumDoc||' '||Base,'|') FROM LibroIva")), QStringLiteral("F3 10"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(NumDoc||' '||Importe,'|') FROM Cartera")),
              QStringLiteral("F3 12.1"));
}

// A clean import leaves nothing a verification would name as missing: the
// subaccounts' accounts and title subaccounts, the journal's and the
// invoices' subaccounts, whether the new company had a chart or not.
TEST_F(PelvadoroTest, AVerificationAfterACleanImportFindsNothing)
{
    writeConfig();
    DbfBuilder subcue({{"CODIGO", 'C', 10}, {"TITULO", 'C', 30}, {"TIPO", 'C', 1}});
    // Subaccounts only for the customer, supplier and bank; 7000000000 and 4770000000 appear only
    // in DIARIO and LIBIVA.
    subcue.record({"4000000001", "Proveedor", "H"}).record({"4300000001", "Cliente", "D"}).record({"5720000001", "Banco", "D"});
    ASSERT_TRUE(subcue.write(table("SUBCUE")));
    DbfBuilder diario(kDiario);
    diario.record({"20240105", "000001", "000001", "4300000001", "D", "Venta", "121.00", "", "", "I R", "", "F1"})
        .record({"20240105", "000001", "000002", "7000000000", "H", "Venta", "", "100.00"})
        .record({"20240105", "000001", "000003", "4770000000", "H", "IVA", "", "21.00"})
        .record({"20240106", "000002", "000001", "5720000001", "D", "Cobro", "121.00"})
        .record({"20240106", "000002", "000002", "4300000001", "H", "Cobro", "", "121.00"});
    ASSERT_TRUE(diario.write(table("DIARIO")));
    DbfBuilder libiva(kLibiva);
    libiva.record({"R", "20240105", "F1", "", "4300000001", "7000000000", "20240105", "000001", "000001", "Venta",
                   "100.00", "21.00", "0.00", "21.00", "0.00"});
    ASSERT_TRUE(libiva.write(table("LIBIVA")));
    // Two passes: first with CUENTA supplying a few accounts and no chart, then with the PGC2008
    // chart inserted and a CUENTA of no records.
    for (bool withChart : {false, true}) {
        SCOPED_TRACE(withChart);
        // Clears what the previous pass filled, so each pass starts from an empty book.
        for (const char* t : {"Cuentas", "Subcuentas", "Diario", "LibroIva"})
            test::writeFixtureRows(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        DbfBuilder cuenta({{"CODIGO", 'C', 6}, {"TITULO", 'C', 30}, {"TIPO", 'C', 1}});
        if (withChart)
            for (const ChartRow& r : PGC2008(true))
                db().Execute(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES(?,?,?)"),
                             {Value(r.code), Value(r.title), Value(r.nature)});
        else
            cuenta.record({"400", "Proveedores", "H"}).record({"430", "Clientes", "D"}).record({"477", "IVA repercutido", "H"})
                .record({"572", "Bancos", "D"}).record({"700", "Ventas", "H"});
        ASSERT_TRUE(cuenta.write(table("CUENTA")));
        EXPECT_EQ(runImport(), PelvadoroImport::Outcome::Imported) << errors.join(u'\n').toStdString();
        // A verification finds nothing missing, and the import created the title subaccounts
        // 4300000000 and 5720000000.
        EXPECT_EQ(verificationFindings(*company), QStringList());
        EXPECT_EQ(count(QStringLiteral("Subcuentas"), QStringLiteral("Codigo IN ('4300000000','5720000000')")), 2);
    }
}

// A record that fails leaves nothing of it; an error after which the
// database ended the import's transaction itself (a full disk, an I/O
// error) stops the import with nothing kept, not even what came before.
TEST_F(PelvadoroTest, AnErrorThatEndsTheTransactionStopsTheImportWithNothingKept)
{
    writeConfig();
    DbfBuilder cuenta({{"CODIGO", 'C', 6}, {"TITULO", 'C', 30}, {"TIPO", 'C', 1}});
    cuenta.record({"430", "Clientes", "D"}).record({"572", "Bancos", "D"}).record({"700", "Ventas", "H"});
    ASSERT_TRUE(cuenta.write(table("CUENTA")));
    struct Case {
        const char* raise;
        PelvadoroImport::Outcome outcome;
        const char* accounts;
        const char* error;
    } cases[] = {
        {"ABORT", PelvadoroImport::Outcome::ImportedWithErrors, "430|700", "Descripción: fallo forzado"},
        {"ROLLBACK", PelvadoroImport::Outcome::Cancelled, "", "Descripción: La base de datos ha cerrado la transacción."},
    };
    // RAISE(ABORT) makes SQLite undo only the failing INSERT of 572, so the import goes on and
    // keeps 430 and 700. RAISE(ROLLBACK) rolls back the whole transaction, so the import cancels
    // with no account kept. Neither case may leave a transaction open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raise);
        db().Execute(QStringLiteral("DELETE FROM Cuentas"));
        // The temporary trigger fires only for account 572. It is dropped after each run so the
        // next case installs its own.
        db().Execute(QStringLiteral("CREATE TEMP TRIGGER forced BEFORE INSERT ON Cuentas WHEN NEW.Codigo='572' BEGIN "
                                    "SELECT RAISE(%1,'fallo forzado'); END")
                         .arg(QString::fromLatin1(c.raise)));
        EXPECT_EQ(runImport(), c.outcome) << errors.join(u'\n').toStdString();
        db().Execute(QStringLiteral("DROP TRIGGER temp.forced"));
        EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Codigo,'|') FROM (SELECT Codigo FROM Cuentas ORDER BY Codigo)")),
                  QString::fromLatin1(c.accounts));
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_TRUE(errors.last().startsWith(QString::fromUtf8(c.error))) << errors.last().toStdString();
        EXPECT_FALSE(db().inTransaction());
    }
}

TEST_F(PelvadoroTest, CancelInTheJournalKeepsNothingImported)
{
    writeConfig();
    DbfBuilder cuenta({{"CODIGO", 'C', 6}, {"TITULO", 'C', 30}, {"TIPO", 'C', 1}});
    cuenta.record({"572", "Bancos", "D"});
    ASSERT_TRUE(cuenta.write(table("CUENTA")));
    DbfBuilder diario(kDiario);
    // 300 lines of 1.00 alternating debit and credit, all in entry 000001.
    for (int i = 1; i <= 300; ++i)
        diario.record({"20240105", "000001", QByteArray::number(i).rightJustified(6, '0'), "5720000000",
                       i % 2 ? "D" : "H", "", i % 2 ? "1.00" : "", i % 2 ? "" : "1.00"});
    ASSERT_TRUE(diario.write(table("DIARIO")));

    // RazonSocial before the import: the cancel must leave even the CONFIG step undone.
    const QString razonBefore = valueOf(QStringLiteral("SELECT RazonSocial FROM Config"));
    // Each progress text holds the finished steps too. Once DIARIO appears, every later text
    // contains it, and keepGoing cancels when the latest one ends at 33%.
    struct CancelInJournal : PelvadoroMonitor {
        void progress(const QString& text) override
        {
            inJournal = text.contains(QStringLiteral("DIARIO"));
            texts << text;
        }
        bool keepGoing() override { return !(inJournal && texts.last().endsWith(QStringLiteral("33%"))); }
        bool inJournal = false;
        QStringList texts;
    } monitor;
    EXPECT_EQ(runImport(monitor), PelvadoroImport::Outcome::Cancelled);
    EXPECT_TRUE(progress.endsWith(QStringLiteral("\r\n\r\nLa importación ha sido cancelada.")));
    EXPECT_FALSE(progress.contains(QStringLiteral("LIBRO DE IVA")));
    // The journal stays at what it reached.
    EXPECT_TRUE(progress.contains(QStringLiteral("Importando DIARIO:  33%\r\n\r\n")));
    EXPECT_FALSE(progress.contains(QStringLiteral("Importando DIARIO: 100%")));
    // The percentage is right-aligned in three places, as in "  0%" and " 33%".
    EXPECT_TRUE(monitor.texts.contains(QStringLiteral(
        "Importando CONFIGURACION: 100%\r\nImportando CUENTAS: 100%\r\nImportando SUBCUENTAS: 100%\r\n"
        "Importando DIARIO:   0%")));
    // The cancel undoes every step, the accounts and the Config update included.
    EXPECT_EQ(count(QStringLiteral("Diario")), 0);
    EXPECT_EQ(count(QStringLiteral("Cuentas")), 0);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT RazonSocial FROM Config")), razonBefore);
}

TEST_F(PelvadoroTest, LockedTableAsksAndNoSkipsItsStep)
{
    writeConfig();
    DbfBuilder cuenta({{"CODIGO", 'C', 6}, {"TITULO", 'C', 30}, {"TIPO", 'C', 1}});
    cuenta.record({"572", "Bancos", "D"});
    ASSERT_TRUE(cuenta.write(table("CUENTA")));
    // A python3 child takes an exclusive flock on the CUENTA file and prints locked. It then
    // blocks reading stdin, so the lock lasts while holder lives.
    ChildProcess holder(QStringLiteral("python3"),
                        {QStringLiteral("-c"),
                         QStringLiteral("import fcntl,sys\nf=open(sys.argv[1],'rb')\nfcntl.flock(f,fcntl.LOCK_EX)\n"
                                        "print('locked',flush=True)\nsys.stdin.read()"),
                         table("CUENTA")});
    ASSERT_EQ(holder.readLine(), QStringLiteral("locked"));
    // The queued answer 1 goes to the single question about the locked table. With it the CUENTAS
    // step imports nothing yet is reported at 100%, and CONFIG is still imported.
    prompts.answers << 1;
    EXPECT_EQ(runImport(), PelvadoroImport::Outcome::Imported) << errors.join(u'\n').toStdString();
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions[0].contains(QStringLiteral("está en uso EXCLUSIVO por otro usuario.")));
    EXPECT_TRUE(progress.contains(QStringLiteral("Importando CUENTAS: 100%")));
    EXPECT_EQ(count(QStringLiteral("Cuentas")), 0);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT NIF FROM Config")), QStringLiteral("B12345678"));
}

}  // namespace
