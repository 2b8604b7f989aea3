/*
 * Tests building SII requests: siiRequest's XML is checked against a stored reference file and a
 * schema checker, and arbitrary text must survive a write and read-back. It also covers SII
 * settings in the program ini file and how selectSii picks invoices from a fixture company's
 * LibroIva table. The free helpers build TaxInvoice values in memory. The SiiSelection fixture
 * instead inserts LibroIva, Subcuentas and PagosIva rows and reads back which numDoc values
 * selectSii returns. Most selection tests then pass the result through siiRequest, writeSiiListing
 * or exportSii, so selection and output are checked together.
 */
#include "bookguard.h"
#include "taxprint.h"
#include "companyfixture.h"
#include "listing/recordinglistingsink.h"
#include "platform/inifile.h"
#include "platform/progress.h"
#include "siischema.h"
#include "tax/sii.h"
#include "yeargen.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QXmlStreamReader>

namespace lodrix {
namespace {

// Namespace URIs passed to every siiRequest call here. The settings test compares siiNamespaces
// read from a fresh ini file against them, so the default server must give these same strings.
const SiiNamespaces kNamespaces{QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/"),
                                QStringLiteral("https://www2.agenciatributaria.gob.es/static_files/common/internet/dep/"
                                               "aplicaciones/es/aeat/ssii/fact/ws/SuministroLR.xsd"),
                                QStringLiteral("https://www2.agenciatributaria.gob.es/static_files/common/internet/dep/"
                                               "aplicaciones/es/aeat/ssii/fact/ws/SuministroInformacion.xsd")};

SiiTitular titular()
{
    // The holder's name holds &, < and ñ, so every request built from it must escape the holder's
    // name.
    return {QStringLiteral("B-12345678"), QStringLiteral("Peña & Cía <Hijos>")};
}

// base is in cents, rate in whole percent and rec in hundredths of a percent. For example,
// line(100000, 21) gives a base of 1000.00 and a rate of 21.00 (2100 cents). Both quotas come from
// Amount::percent of that same base, so they always follow it.
books::RateLine line(qint64 base, qint64 rate, qint64 rec = 0)
{
    const Amount b = Amount::fromCents(base);
    // The rec rate uses rec as cents and the rec quota uses rec/100 as a percent. So rec = 520
    // means a rate of 5.20 and a quota of 5.2 % of the base.
    return {b, Amount::fromCents(rate * 100), Amount::fromCents(rec), b.percent(double(rate)), b.percent(double(rec) / 100)};
}

// The two issued invoices of the golden file: one at 21 % with an exempt
// line, one of services to a foreign customer entered in 2017 without a
// type key.
QList<TaxInvoice> twoIssued()
{
    TaxInvoice a;
    a.invoice.tipo = QStringLiteral("R");
    a.invoice.libro = QStringLiteral("E");
    a.invoice.fAsiento = QDate(2017, 7, 3);
    a.invoice.fecha = QDate(2017, 7, 1);
    a.invoice.numDoc = QStringLiteral("A-17/001");
    a.invoice.claveFactura = QStringLiteral("F1");
    a.invoice.claveRegimen = QStringLiteral("01");
    a.invoice.concepto = QStringLiteral("Venta de género & portes");
    // The rate lines are 1000.00 at 21 % and 500.00 at 0 %. So base 1500.00, IVA 210.00 and total
    // 1710.00 must agree with them by hand, since nothing here recomputes them.
    a.invoice.rates[0] = line(100000, 21);
    a.invoice.rates[1] = line(50000, 0);
    a.invoice.base = Amount::fromCents(150000);
    a.invoice.iva = Amount::fromCents(21000);
    a.invoice.totalFact = Amount::fromCents(171000);
    // The NIF is given lower case with a dash. The byte-exact reference comparison fixes how
    // siiRequest writes it.
    a.nif = QStringLiteral("1234567-z");
    a.titulo = QStringLiteral("Cliente");
    // The < and > here must come out escaped in the reference output.
    a.razonSocial = QStringLiteral("Señores <López>");

    // No claveFactura or claveRegimen is set; the 2017 entry date is what the reference output was
    // made with.
    TaxInvoice b;
    b.invoice.tipo = QStringLiteral("R");
    b.invoice.libro = QStringLiteral("E");
    b.invoice.fAsiento = QDate(2017, 3, 15);
    b.invoice.fecha = QDate(2017, 3, 15);
    b.invoice.numDoc = QStringLiteral("A-17/002");
    b.invoice.concepto = QStringLiteral("Servicios");
    b.invoice.tipoOperacion = QStringLiteral("S");
    b.invoice.rates[0] = line(20000, 21);
    b.invoice.base = Amount::fromCents(20000);
    b.invoice.iva = Amount::fromCents(4200);
    b.invoice.totalFact = Amount::fromCents(24200);
    // tipoNif 2 with a country and a foreign VAT number, in place of a Spanish NIF as in invoice
    // a.
    b.tipoNif = 2;
    b.nif = QStringLiteral("FR12345678901");
    b.pais = QStringLiteral("FR");
    b.titulo = QStringLiteral("Client Français");
    // b comes first, so the reference file holds b's record before a's. Index 1 is invoice a,
    // which AnyTextReadsBackUnchanged starts from.
    return {b, a};
}

QByteArray golden(const char* name)
{
    QFile f(QStringLiteral(TAX_TEST_DATA "/") + QLatin1String(name));
    // Gives an empty array when the file cannot be opened. The caller asserts non-empty, so a
    // missing file fails instead of comparing against nothing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SiiRequest, TwoIssuedInvoicesMatchTheGoldenFile)
{
    const QByteArray xml = siiRequest(titular(), twoIssued(), kNamespaces);
    const QByteArray expected = golden("sii-emitidas.xml");
    ASSERT_FALSE(expected.isEmpty());
    // Byte-exact comparison: element order, indentation, escaping and number formats all have to
    // match the reference.
    EXPECT_EQ(xml, expected);
    EXPECT_FALSE(xml.endsWith('\n'));
    // Every LF must be part of a CRLF pair, and the document must not end with a line break.
    EXPECT_EQ(xml.count("\r\n"), xml.count('\n'));

    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral(TAX_TEST_DATA "/sii-emitidas.xml")});
    ASSERT_TRUE(lint.waitForFinished());
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    // Well formed is not enough: the reference keeps to the agency's models.
    QString error;
    const QStringList breaches = test::SiiSchema().check(test::parseXml(expected, &error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(breaches.isEmpty()) << breaches.join(u'\n').toStdString();
}

// The text of every element without child elements, in document order, as
// a reader gives it.
QStringList texts(const QByteArray& xml, QString* error)
{
    QStringList out;
    QXmlStreamReader r(xml);
    QString text;
    // text is reset at every start tag and leaf is cleared at every end tag. So only an element
    // with no child element records its text. Example: <a>x<b>y</b>z</a> yields only "y", because
    // a's end tag sees leaf false.
    bool leaf = false;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            text.clear();
            leaf = true;
            break;
        case QXmlStreamReader::Characters:
            // A reader may hand one element's text over in several Characters pieces, so the
            // pieces are joined.
            text += r.text();
            break;
        case QXmlStreamReader::EndElement:
            if (leaf)
                out << text;
            leaf = false;
            break;
        default:
            break;
        }
    }
    // error is dereferenced without a check, so callers must pass a valid pointer. Text read
    // before the error is still returned.
    if (r.hasError())
        *error = r.errorString();
    return out;
}

// A received invoice with no rate lines and no amounts must still yield exactly one DetalleIVA,
// with all values written as 0.00.
TEST(SiiRequest, ReceivedInvoiceWithoutBase)
{
    TaxInvoice t;
    t.invoice.tipo = QStringLiteral("S");
    t.invoice.fAsiento = QDate(2017, 8, 1);
    t.invoice.fecha = QDate(2017, 7, 28);
    t.invoice.claveFactura = QStringLiteral("F1");
    t.invoice.claveRegimen = QStringLiteral("01");
    t.invoice.numDoc = QStringLiteral("P-1");
    t.invoice.concepto = QStringLiteral("Suplidos");
    t.nif = QStringLiteral("B12345678");
    t.titulo = QStringLiteral("Proveedor");
    const QByteArray xml = siiRequest(titular(), {t}, kNamespaces);
    EXPECT_EQ(xml.count("<sii:DetalleIVA>"), 1);
    EXPECT_TRUE(xml.contains("<sii:TipoImpositivo>0.00</sii:TipoImpositivo>\r\n"));
    EXPECT_TRUE(xml.contains("<sii:CuotaSoportada>0.00</sii:CuotaSoportada>"));
    EXPECT_TRUE(xml.contains("<sii:CuotaDeducible>0.00</sii:CuotaDeducible>"));
    // The accounting date is written day-month-year from fAsiento, not from fecha.
    EXPECT_TRUE(xml.contains("<sii:FechaRegContable>01-08-2017</sii:FechaRegContable>"));
    // Tipo "S" selects the received-invoices root element.
    EXPECT_TRUE(xml.contains("<siiLR:SuministroLRFacturasRecibidas>"));
}

// Random texts of the characters that break XML in every text field.
TEST(SiiRequest, AnyTextReadsBackUnchanged)
{
    // A fixed seed makes every failing round repeat exactly.
    QRandomGenerator random(347);
    // The alphabet mixes markup characters, a CDATA terminator and both quote marks. It also has
    // non-ASCII letters, the three whitespace controls XML allows, controls it forbids and the two
    // non-characters U+FFFE and U+FFFF.
    const QString alphabet = QStringLiteral("aZ &<>]]>\"'Ññ€\t\n\r\u0001\u0008\u001F\uFFFE\uFFFF");
    auto text = [&] {
        QString s;
        // Length is 0 to 11 characters, so empty strings occur too.
        const int n = random.bounded(12);
        for (int i = 0; i < n; ++i)
            s += alphabet[random.bounded(int(alphabet.size()))];
        return s;
    };
    auto expected = [](const QString& s) {
        QString out;
        for (QChar c : s)
            if (c == u'\t' || c == u'\n' || c == u'\r' || (c >= u' ' && c.unicode() < 0xFFFE))
                out += c;
        return out;
    };
    for (int round = 0; round < 50; ++round) {
        SiiTitular who = titular();
        who.razonSocial = text();
        // Invoice a made into a rectifying invoice with a correction date, so the
        // rectified-invoice number is written too.
        TaxInvoice t = twoIssued().at(1);
        t.invoice.claveFactura = QStringLiteral("R1");
        t.invoice.claveRegimen = QStringLiteral("11");
        t.invoice.tipoFacRectif = QStringLiteral("S");
        t.invoice.fechaFacRectif = QDate(2017, 1, 2);
        // Odd rounds use tipoNif 1 and even rounds 3. Only the latter also randomise nif and pais.
        t.tipoNif = round % 2 ? 1 : 3;
        QString* fields[] = {&t.invoice.numDoc, &t.invoice.concepto, &t.razonSocial, &t.invoice.numFacRectif, &t.invoice.situInmueble, &t.invoice.refCatastral};
        QStringList written;
        for (QString* f : fields) {
            *f = text() + u'x';
            written << expected(*f);
        }
        if (t.tipoNif > 1) {
            for (QString* f : {&t.nif, &t.pais}) {
                *f = text() + u'x';
                written << expected(*f);
            }
        }
        written << expected(who.razonSocial);
        const QByteArray xml = siiRequest(who, {t}, kNamespaces);
        // The output must be valid UTF-8: decoding and re-encoding gives the same bytes.
        EXPECT_TRUE(QString::fromUtf8(xml).toUtf8() == xml);
        QString error;
        const QStringList read = texts(xml, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString() << "\n" << xml.toStdString();
        // Each written value only has to appear as some leaf's text; order and position are not
        // checked.
        for (const QString& w : written)
            EXPECT_TRUE(read.contains(w)) << w.toStdString();
    }
}

TEST(SiiSettings, ModeFileNameAndHosts)
{
    test::WorkingFolder folder;
    IniFile ini = IniFile::program();
    // Before anything is written, the mode reads as Definitivo.
    EXPECT_EQ(readSiiModo(ini), SiiModo::Definitivo);
    ASSERT_TRUE(writeSiiModo(ini, SiiModo::Pruebas));
    // The mode is stored as the text "Pruebas" under section SII, key Modo.
    EXPECT_EQ(ini.readString(QStringLiteral("SII"), QStringLiteral("Modo")), QStringLiteral("Pruebas"));
    EXPECT_EQ(readSiiModo(ini), SiiModo::Pruebas);
    // File names take the date as year-month-day with _FR or _FE by book, inside an SII folder.
    EXPECT_TRUE(siiFichero(SiiLibro::Recibidas, QDate(2018, 2, 3)).endsWith(QStringLiteral("/SII/2018-02-03_FR.xml")));
    EXPECT_TRUE(siiFichero(SiiLibro::Emitidas, QDate(2018, 2, 3)).endsWith(QStringLiteral("/SII/2018-02-03_FE.xml")));

    EXPECT_EQ(siiNamespaces(ini).sii, kNamespaces.sii);
    EXPECT_EQ(siiNamespaces(ini).soapenv, kNamespaces.soapenv);
    // Changing ServidorAEAT replaces only the host prefix of the siiLR namespace; the path after
    // it stays.
    ini.writeString(QStringLiteral("SII"), QStringLiteral("ServidorAEAT"), QStringLiteral("https://prewww1.aeat.es/"));
    EXPECT_EQ(siiNamespaces(ini).siiLR, QStringLiteral("https://prewww1.aeat.es/static_files/common/internet/dep/"
                                                       "aplicaciones/es/aeat/ssii/fact/ws/SuministroLR.xsd"));
}

// Adds one customer subcuenta, '4300000001', which every LibroIva row written by invoice() names
// in CliProv.
class SiiSelection : public test::CompanyFixture {
protected:
    void SetUp() override
    {
        test::CompanyFixture::SetUp();
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo,NIF) VALUES('4300000001','Cliente','H',"
                                    "'A11111111')"));
    }
    // Inserts one LibroIva row with fixed amounts: base 100, rate 21, IVA 21, total 121, regime
    // '01'. Fecha and FAsiento both take asiento, and Libro is 'E' for tipo 'R', else 'R'.
    // Registro is the last six characters of numDoc, so "E-2017-03" gets "017-03".
    void invoice(const char* tipo, const char* numDoc, const QDate& asiento, const char* clave, const char* csv = "",
                 const char* inversion = "", const char* intracomun = "")
    {
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,Libro,FAsiento,ClaveFactura,CSV,"
                           "Inversion,Intracomun,Base1,TipoIva1,Iva1,Base,IVA,TotalFact,ClaveRegimen,Concepto,"
                           "CliProv) VALUES(?,?,?,?,?,?,?,?,?,?,100,21,21,100,21,121,'01','Venta','4300000001')"),
            {Value(QString::fromLatin1(tipo)), Value(asiento), Value(QString::fromLatin1(numDoc)),
             Value(QString::fromLatin1(numDoc).right(6)), Value(QString::fromLatin1(*tipo == 'R' ? "E" : "R")),
             Value(asiento), Value(QString::fromLatin1(clave)), Value(QString::fromLatin1(csv)),
             Value(QString::fromLatin1(inversion)), Value(QString::fromLatin1(intracomun))});
    }
    // Copies the key columns from every LibroIva row with that NumDoc. A number used twice would
    // give each row a payment. linea keeps two payments of one invoice apart.
    void payment(const char* numDoc, const QDate& fecha, int linea)
    {
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO PagosIva(Tipo,Fecha,NumDoc,Registro,Linea,FechaPago,Importe,MedioPago,Cuenta) "
                           "SELECT Tipo,Fecha,NumDoc,Registro,?,?,60.5,'T','ES00' FROM LibroIva WHERE NumDoc=?"),
            {Value(linea), Value(fecha), Value(QString::fromLatin1(numDoc))});
    }
    // Returns numDoc values in the order selectSii yields them.
    QStringList selected(SiiLibro libro, SiiModo modo, const QDate& desde, const QDate& hasta)
    {
        QStringList out;
        for (const TaxInvoice& t : selectSii(db(), {libro, modo, desde, hasta}).invoices)
            out << t.invoice.numDoc;
        return out;
    }
};

TEST_F(SiiSelection, WhichInvoicesGo)
{
    invoice("R", "E-2017-03", QDate(2017, 3, 10), "");           // first half of 2017: no key needed
    invoice("R", "E-2017-09", QDate(2017, 9, 10), "");           // later without a key: not sent
    invoice("R", "E-2017-10", QDate(2017, 10, 1), "F1");
    invoice("R", "E-TEST", QDate(2017, 10, 2), "F1", "**ABC**");  // sent in test mode only
    invoice("R", "E-SENT", QDate(2017, 10, 3), "F1", "ABCDEF");   // accepted
    invoice("R", "E-INV", QDate(2017, 10, 4), "F1", "", "S");     // capital goods go too
    invoice("R", "E-ICO", QDate(2017, 10, 5), "F1", "", "", "S"); // and intra-EU ones
    invoice("S", "R-2017-10", QDate(2017, 10, 6), "F1");
    invoice("R", "E-CAJA", QDate(2017, 5, 1), "F1");              // entered before, paid twice in the period
    payment("E-CAJA", QDate(2017, 10, 20), 1);
    payment("E-CAJA", QDate(2017, 11, 20), 2);

    const QDate from(2017, 1, 1), to(2017, 12, 31);
    // Definitivo leaves out E-2017-09 (no key after the window) and E-SENT (CSV "ABCDEF"). E-CAJA
    // sits in entry-date order, before the October invoices.
    EXPECT_EQ(selected(SiiLibro::Emitidas, SiiModo::Definitivo, from, to),
              (QStringList{QStringLiteral("E-2017-03"), QStringLiteral("E-CAJA"), QStringLiteral("E-2017-10"),
                           QStringLiteral("E-TEST"), QStringLiteral("E-INV"), QStringLiteral("E-ICO")}));
    // Pruebas differs only by leaving out the row whose CSV is "**ABC**".
    EXPECT_EQ(selected(SiiLibro::Emitidas, SiiModo::Pruebas, from, to),
              (QStringList{QStringLiteral("E-2017-03"), QStringLiteral("E-CAJA"), QStringLiteral("E-2017-10"),
                           QStringLiteral("E-INV"), QStringLiteral("E-ICO")}));
    // From 15 October only E-CAJA remains, entered in May but paid on 20 October and 20 November.
    // It appears once despite two payments.
    EXPECT_EQ(selected(SiiLibro::Emitidas, SiiModo::Definitivo, QDate(2017, 10, 15), QDate(2017, 12, 31)),
              QStringList{QStringLiteral("E-CAJA")});
    // The received book takes only tipo 'S' rows.
    EXPECT_EQ(selected(SiiLibro::Recibidas, SiiModo::Definitivo, from, to), QStringList{QStringLiteral("R-2017-10")});

    // The key rule binds day numbers: the 2017 window holds on its last day.
    invoice("S", "R-2017-06-30", QDate(2017, 6, 30), "");
    invoice("S", "R-2017-07-01", QDate(2017, 7, 1), "");
    // The keyless row of 30 June is taken and the one of 1 July is not.
    EXPECT_EQ(selected(SiiLibro::Recibidas, SiiModo::Definitivo, from, to),
              (QStringList{QStringLiteral("R-2017-06-30"), QStringLiteral("R-2017-10")}));

    const SiiData data = selectSii(db(), {SiiLibro::Emitidas, SiiModo::Definitivo, from, to});
    const QByteArray xml = siiRequest(titular(), data.invoices, kNamespaces);
    EXPECT_EQ(xml.count("<siiLR:RegistroLRFacturasEmitidas>"), 6);
    // Every fixture row stores regime '01', yet some F1 record must be written with 16. The
    // five-space indent is part of the expected text.
    EXPECT_TRUE(xml.contains("<sii:TipoFactura>F1</sii:TipoFactura>\r\n"
                             "     <sii:ClaveRegimenEspecialOTrascendencia>16</sii:ClaveRegimenEspecialOTrascendencia>"));
}

TEST_F(SiiSelection, TheOldestGoFirstAndTheRestIsCounted)
{
    // Inserted out of date order, so the result shows sorting rather than insertion order.
    invoice("R", "E-3", QDate(2017, 10, 3), "F1");
    invoice("R", "E-1", QDate(2017, 10, 1), "F1");
    invoice("R", "E-2", QDate(2017, 10, 2), "F1");
    // The limit of 2 keeps the two oldest, and leftOver counts the one left behind.
    const SiiData data = selectSii(db(), {SiiLibro::Emitidas, SiiModo::Definitivo, QDate(2017, 1, 1), QDate(2017, 12, 31)}, 2);
    ASSERT_EQ(data.invoices.size(), 2);
    EXPECT_EQ(data.invoices[0].invoice.numDoc, QStringLiteral("E-1"));
    EXPECT_EQ(data.invoices[1].invoice.numDoc, QStringLiteral("E-2"));
    EXPECT_EQ(data.leftOver, 1);
}

TEST_F(SiiSelection, CheckListingAndExport)
{
    invoice("S", "R-1", QDate(2017, 10, 6), "F1");
    invoice("S", "R-2", QDate(2017, 10, 7), "F1");
    const SiiData data = selectSii(db(), {SiiLibro::Recibidas, SiiModo::Definitivo, QDate(2017, 10, 1), QDate(2017, 10, 31)});
    RecordingListingSink sink;
    TestProgressRunner runner;
    ASSERT_TRUE(writeSiiListing(sink, SiiLibro::Recibidas, titular(), data.invoices, runner));
    // One group holding the book's title.
    EXPECT_EQ(sink.groups(), QList<QStringList>{QStringList{QStringLiteral("Libro de facturas recibidas")}});
    ASSERT_EQ(sink.rows().size(), 2);
    // The first column numbers rows from 1, and column 11 carries the total of 121.
    EXPECT_EQ(sink.rows()[1][0].toInt(), 2);
    EXPECT_EQ(sink.rows()[1][11].toNumber(), 121.0);
    ASSERT_EQ(sink.totals().size(), 2);
    // 200 in totals row 1 matches two base amounts of 100.
    EXPECT_EQ(sink.totals()[1].values[6].toNumber(), 200.0);

    const QString path = siiFichero(SiiLibro::Recibidas, QDate(2017, 11, 2));
    const ExportOutcome out = exportSii(path, titular(), data.invoices, kNamespaces, runner);
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    const QByteArray written = test::readBytes(path);
    // The exported file holds exactly the bytes siiRequest builds for the same invoices.
    EXPECT_EQ(written, siiRequest(titular(), data.invoices, kNamespaces));

    // Cancelled at any check: the file written before stays as it was.
    QList<TaxInvoice> many;
    // 250 copies make the export run long enough to reach at least two progress checks.
    for (int i = 0; i < 250; ++i)
        many << data.invoices[0];
    for (int check = 1; check <= 2; ++check) {
        TestProgressRunner cancelling;
        cancelling.cancelAtCheck = check;
        cancelling.run({}, {}, [&](Progress& p) {
            EXPECT_EQ(exportSii(path, titular(), many, kNamespaces, p).status, ExportOutcome::Cancelled);
        });
        // Cancelling at the first or the second check must leave the earlier file byte for byte as
        // it was.
        EXPECT_EQ(test::readBytes(path), written) << check;
    }
}

// The tickets an F3 replaces are in the same book with their own dates:
// the request names each by its own; one the book does not hold is not
// named, and a supplier's tickets are that supplier's.
TEST_F(SiiSelection, GroupedTicketsGoWithTheirOwnDates)
{
    // Two suppliers, so received tickets can belong to different parties.
    db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo,NIF) VALUES('4000000001','Proveedor','H',"
                                "'B22222222'),('4000000002','Otro','H','B33333333')"));
    invoice("R", "T-101", QDate(2024, 10, 2), "F2");
    invoice("R", "T-140", QDate(2024, 10, 4), "F2");
    // Same number as the 2024 ticket but dated 2025; the expected list shows F-0802 names only the
    // 2024 one.
    invoice("R", "T-140", QDate(2025, 1, 4), "F2");  // a later ticket of the same number
    invoice("R", "F-0802", QDate(2024, 10, 7), "F3");
    invoice("R", "F-0803", QDate(2024, 10, 8), "F3");
    test::writeFixtureRows(db(), QStringLiteral("UPDATE LibroIva SET PriFactura='T-101', UltFactura='T-140' WHERE NumDoc='F-0802'"));
    // F-0803 runs from T-900, which the book lacks, to T-101. Only T-101 is expected to be named.
    test::writeFixtureRows(db(), QStringLiteral("UPDATE LibroIva SET PriFactura='T-900', UltFactura='T-101' WHERE NumDoc='F-0803'"));
    invoice("S", "TS-1", QDate(2024, 9, 20), "F2");
    invoice("S", "TS-1", QDate(2024, 9, 25), "F2");
    invoice("S", "FS-1", QDate(2024, 10, 9), "F3");
    test::writeFixtureRows(db(), QStringLiteral("UPDATE LibroIva SET CliProv='4000000001' WHERE NumDoc IN ('TS-1','FS-1')"));
    // Moves the 25 September TS-1 to the second supplier, so FS-1 of supplier one names only the
    // 20 September ticket.
    test::writeFixtureRows(db(), QStringLiteral("UPDATE LibroIva SET CliProv='4000000002' WHERE NumDoc='TS-1' AND Fecha=?"),
                           {Value(QDate(2024, 9, 25))});
    test::writeFixtureRows(db(), QStringLiteral("UPDATE LibroIva SET PriFactura='TS-1', UltFactura='TS-1' WHERE NumDoc='FS-1'"));

    // The period starts after every ticket's date, so only the F3 invoices themselves are
    // selected.
    const QDate from(2024, 10, 5), to(2024, 10, 31);
    auto grouped = [&](SiiLibro libro) {
        QStringList out;
        for (const TaxInvoice& t : selectSii(db(), {libro, SiiModo::Definitivo, from, to}).invoices) {
            QString text = t.invoice.numDoc + u':';
            for (const TaxInvoice::Ticket& ticket : t.tickets)
                text += u' ' + ticket.numero + u'@' + ticket.fecha.toString(Qt::ISODate);
            out << text;
        }
        return out;
    };
    EXPECT_EQ(grouped(SiiLibro::Emitidas),
              (QStringList{QStringLiteral("F-0802: T-101@2024-10-02 T-140@2024-10-04"), QStringLiteral("F-0803: T-101@2024-10-02")}));
    EXPECT_EQ(grouped(SiiLibro::Recibidas), QStringList{QStringLiteral("FS-1: TS-1@2024-09-20")});

    const SiiData data = selectSii(db(), {SiiLibro::Emitidas, SiiModo::Definitivo, from, to});
    QString error;
    const test::XmlNode root = test::parseXml(siiRequest(titular(), data.invoices, kNamespaces), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(test::SiiSchema().check(root), QStringList());
    QList<const test::XmlNode*> agrupadas;
    test::collect(root, QStringLiteral("FacturasAgrupadas"), agrupadas);
    // One FacturasAgrupadas each for F-0802 and F-0803. The first lists both tickets with their
    // dates written day-month-year.
    ASSERT_EQ(agrupadas.size(), 2);
    EXPECT_EQ(test::outline(*agrupadas[0]),
              QStringLiteral("FacturasAgrupadas(IDFacturaAgrupada(NumSerieFacturaEmisor=T-101,FechaExpedicionFacturaEmisor=02-10-2024),"
                             "IDFacturaAgrupada(NumSerieFacturaEmisor=T-140,FechaExpedicionFacturaEmisor=04-10-2024))"));
}

// A generated year with every kind of invoice the books hold: every record
// of both books as the schema asks, and each invoice left out for a reason
// the check listing names.
TEST_F(SiiSelection, AGeneratedYearOfEveryKindAsTheSchemaAsks)
{
    YearOptions options;
    options.lines = 4000;
    options.bulkFrom = 0;
    generateYear(*company, options);
    // Parties: Spanish NIFs; VAT numbers of France and Greece typed without
    // their code; passports, some without a country.
    db().Execute(QStringLiteral("UPDATE Subcuentas SET NIF=printf('%08dZ', rowid), RazonSocial=Titulo"));
    db().Execute(QStringLiteral("UPDATE Subcuentas SET TipoNIF=2, Pais='FR', NIF=printf('%011d', rowid) WHERE rowid % 9 = 1"));
    db().Execute(QStringLiteral("UPDATE Subcuentas SET TipoNIF=2, Pais='GR', NIF=printf('%09d', rowid) WHERE rowid % 11 = 2"));
    db().Execute(QStringLiteral("UPDATE Subcuentas SET TipoNIF=3, Pais=CASE WHEN rowid % 2 THEN 'US' ELSE '' END, "
                                "NIF='P' || rowid WHERE rowid % 13 = 3"));
    // Invoice kinds by row: tickets, invoices replacing tickets (with and
    // without the tickets), summaries, IGIC, surcharge, rectified tickets,
    // imports and accounting vouchers; the rest ordinary invoices.
    const char* const kinds[] = {
        "ClaveFactura=CASE WHEN ClaveFactura='' THEN 'F1' ELSE ClaveFactura END, "
        "ClaveRegimen=CASE WHEN ClaveRegimen='' THEN '01' ELSE ClaveRegimen END",
        "ClaveFactura='F2', ClaveOper='J' WHERE rowid % 17 = 1",
        "ClaveFactura='F3', ClaveOper=CASE Tipo WHEN 'R' THEN 'O' ELSE '' END WHERE rowid % 17 = 2",
        "ClaveFactura='F3', PriFactura='T-' || rowid, UltFactura='T-' || (rowid + 40) WHERE rowid % 17 = 3",
        "ClaveFactura='F4', ClaveOper='A', UltFactura='Z-' || rowid WHERE rowid % 17 = 4",
        "IGIC='S', Libro=CASE Tipo WHEN 'R' THEN 'F' ELSE 'S' END, TipoIva1=7, Iva1=Round(Base1*0.07,2), "
        "IVA=Round(Base1*0.07,2) WHERE rowid % 17 = 5 AND Intracomun='' AND CriterioCaja=''",
        "TipoRec1=5.2, Rec1=Round(Base1*0.052,2), Recargo=Round(Base1*0.052,2), TotalFact=TotalFact+Round(Base1*0.052,2) "
        "WHERE rowid % 17 = 6 AND Intracomun='' AND Base1>0",
        "ClaveFactura='R5', TipoFacRectif='I', NumFacRectif='T-' || rowid, FechaFacRectif=Fecha WHERE rowid % 17 = 7 "
        "AND Tipo='R' AND Base1<0",
        "ClaveFactura='F5' WHERE rowid % 17 = 8 AND Tipo='S'",
        "ClaveFactura='F6' WHERE rowid % 17 = 9 AND Tipo='S'",
    };
    // Applied in array order, which the defaulting first entry depends on.
    for (const char* kind : kinds)
        test::writeFixtureRows(db(), QStringLiteral("UPDATE LibroIva SET ") + QLatin1String(kind));
    auto libroIva = [&](const char* where) { return count(QStringLiteral("LibroIva"), QLatin1String(where)); };
    // Guards against generated data too thin to exercise these kinds, where the checks below would
    // pass with nothing to check.
    ASSERT_GT(libroIva("ClaveFactura='F3' AND Tipo='R'"), 10);
    ASSERT_GT(libroIva("IGIC='S'"), 10);

    const test::SiiSchema schema;
    const QDate from(2024, 1, 1), to(2024, 12, 31);
    QMap<QString, qint64> reasons;
    qint64 records = 0;
    for (SiiLibro libro : {SiiLibro::Emitidas, SiiLibro::Recibidas}) {
        const SiiData data = selectSii(db(), {libro, SiiModo::Definitivo, from, to});
        // No limit is passed, so nothing may be left over.
        ASSERT_EQ(data.leftOver, 0);
        QString error;
        const test::XmlNode root = test::parseXml(siiRequest(titular(), data.invoices, kNamespaces), &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QStringList breaches = schema.check(root);
        EXPECT_TRUE(breaches.isEmpty()) << breaches.mid(0, 20).join(u'\n').toStdString();
        QList<const test::XmlNode*> written;
        test::collect(root, libro == SiiLibro::Emitidas ? QStringLiteral("RegistroLRFacturasEmitidas")
                                                         : QStringLiteral("RegistroLRFacturasRecibidas"),
                      written);
        qint64 declared = 0;
        for (const TaxInvoice& t : data.invoices) {
            // Each invoice counts under the IGIC text if siiNoSeDeclara returns one. Otherwise it
            // counts once per missing-field text from siiFaltan, and only invoices with neither
            // count as declared.
            if (const QString igic = siiNoSeDeclara(t); !igic.isEmpty())
                ++reasons[igic];
            else if (const QStringList faltan = siiFaltan(t); !faltan.isEmpty())
                for (const QString& f : faltan)
                    ++reasons[f];
            else
                ++declared;
        }
        // The written records must match the declared count, so no left-out invoice may reach the
        // XML.
        EXPECT_EQ(written.size(), declared);
        records += declared;
    }
    // Only the IGIC invoices and the passports without a country stay out.
    const QString parties = QStringLiteral("LibroIva JOIN Subcuentas ON CliProv=Codigo");
    const QString noCountry = QStringLiteral("TipoNIF=3 AND Pais='' AND IGIC='' ");
    // Passport parties without a country are counted per book from LibroIva joined to Subcuentas.
    // F4 issued and F5 received invoices are not expected under those reasons.
    QMap<QString, qint64> expected{
        {QStringLiteral("Factura con IGIC: el SII solo recoge las operaciones sujetas al IVA."), libroIva("IGIC='S'")},
        {QStringLiteral("Falta el país del cliente, identificado con un documento distinto del NIF."),
         count(parties, noCountry + QStringLiteral("AND LibroIva.Tipo='R' AND ClaveFactura<>'F4'"))},
        {QStringLiteral("Falta el país del proveedor, identificado con un documento distinto del NIF."),
         count(parties, noCountry + QStringLiteral("AND LibroIva.Tipo='S' AND ClaveFactura<>'F5'"))},
    };
    // reasons never holds a zero count, so zero entries are dropped before comparing.
    expected.removeIf([](const auto& reason) { return reason.value() == 0; });
    EXPECT_EQ(reasons, expected);
    // At least two distinct reasons must actually occur.
    EXPECT_GE(expected.size(), 2);
    qint64 leftOut = 0;
    for (qint64 n : std::as_const(reasons))
        leftOut += n;
    // Written plus left-out entries must equal every LibroIva row. Since each left-out invoice
    // adds one count per reason, this holds only while each carries a single reason.
    EXPECT_EQ(records + leftOut, libroIva("1"));
}

}  // namespace
}  // namespace lodrix
