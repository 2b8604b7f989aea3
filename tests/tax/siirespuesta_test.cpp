/*
 * Checks that leerRespuestaSii turns the agency's SOAP answer into a SiiRespuesta, and that
 * guardarCsvSii writes the answer's codes onto the matching LibroIva rows. The answer holds a
 * book, a submission CSV, and lists of correct and failed lines. linea and respuesta build answers
 * as plain strings, and rows flattens entries to "factura|fecha|csv|mensaje" so whole lists
 * compare at once. The SiiCsv fixture seeds a company NIF and two supplier accounts. Its invoice
 * helper adds LibroIva rows, and csvs reads the book back in insertion order. Each store test
 * reads an answer first, then stores it, then inspects the book and the SiiRespuesta, which the
 * store updates in place.
 */
#include "bookguard.h"
#include "companyfixture.h"
#include "core/sqlerrorhook.h"
#include "journal/invariants.h"
#include "tax/siirespuesta.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QXmlStreamReader>

namespace lodrix {
namespace {

// One answer line; `nif` empty gives the foreign issuer's IDOtro.
QString linea(const QString& numero, const QString& fecha, const QString& estado, const QString& descripcion = {},
              const QString& csv = {}, const QString& nif = QStringLiteral("B12345678"), const QString& p = QStringLiteral("siiR"))
{
    // An empty nif picks the IDOtro form with a fixed foreign ID, so a line can be answered
    // without any NIF element; any other value is written exactly as given, prefix included.
    const QString emisor = nif.isEmpty() ? QStringLiteral("<sii:IDOtro><sii:ID>FR123</sii:ID></sii:IDOtro>")
                                         : QStringLiteral("<sii:NIF>%1</sii:NIF>").arg(nif);
    // %1 is the answer prefix p, so a test can rename it; the issuer and invoice-id elements stay
    // under the sii prefix that respuesta binds.
    QString s = QStringLiteral("<%1:RespuestaLinea><%1:IDFactura><sii:IDEmisorFactura>%2</sii:IDEmisorFactura>"
                               "<sii:NumSerieFacturaEmisor>%3</sii:NumSerieFacturaEmisor>"
                               "<sii:FechaExpedicionFacturaEmisor>%4</sii:FechaExpedicionFacturaEmisor></%1:IDFactura>"
                               "<%1:EstadoRegistro>%5</%1:EstadoRegistro>")
                    .arg(p, emisor, numero, fecha, estado);
    // The optional elements are left out entirely when not given, rather than written empty, so
    // the reader sees a line with no description or CSV at all.
    if (!descripcion.isEmpty())
        s += QStringLiteral("<%1:DescripcionErrorRegistro>%2</%1:DescripcionErrorRegistro>").arg(p, descripcion);
    if (!csv.isEmpty())
        s += QStringLiteral("<%1:CSV>%2</%1:CSV>").arg(p, csv);
    return s + QStringLiteral("</%1:RespuestaLinea>").arg(p);
}

// Wraps lines in a SOAP envelope whose answer carries the submission code CSVENVIO0001 and a
// partial-success state. libro picks the root: "Emitidas" gives RespuestaLRFacturasEmitidas and
// any other value gives RespuestaLRFacturasRecibidas. env and p rename the envelope and answer
// prefixes.
QString respuesta(const QString& lineas, const QString& libro = QStringLiteral("Emitidas"),
                  const QString& env = QStringLiteral("env"), const QString& p = QStringLiteral("siiR"))
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><%1:Envelope xmlns:%1=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                          "<%1:Header/><%1:Body><%2:RespuestaLRF%3 xmlns:%2=\"urn:r\" xmlns:sii=\"urn:s\">"
                          "<%2:CSV>CSVENVIO0001</%2:CSV><%2:EstadoEnvio>ParcialmenteCorrecto</%2:EstadoEnvio>%4"
                          "</%2:RespuestaLRF%3></%1:Body></%1:Envelope>")
        .arg(env, p, libro == QLatin1String("Emitidas") ? QStringLiteral("acturasEmitidas") : QStringLiteral("acturasRecibidas"),
             lineas);
}

// A fault with no answer element; the cases expect its faultstring as one error entry with "?" for
// invoice and date.
const QString kFault = QStringLiteral(
    "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\"><env:Body><env:Fault>"
    "<faultcode>env:Client</faultcode><faultstring>Codigo[4102].El XML no cumple el esquema</faultstring>"
    "</env:Fault></env:Body></env:Envelope>");

// An expected "F-1|02/01/2024||" therefore means an entry with no CSV and no message.
QStringList rows(const QList<SiiEntrada>& list)
{
    QStringList out;
    for (const SiiEntrada& e : list)
        out << QStringList{e.factura, e.fecha, e.csv, e.mensaje}.join(u'|');
    return out;
}

// Gives the answer in an escaped form: angle brackets as HTML entities, then the whole text as one
// JSON string literal.
QString quoted(const QString& text)
{
    QString html = text;
    html.replace(u'<', QLatin1String("&lt;")).replace(u'>', QLatin1String("&gt;"));
    const QByteArray json = QJsonDocument(QJsonArray{html}).toJson(QJsonDocument::Compact);
    // The compact array is ["..."]; dropping its first and last byte removes the brackets but
    // keeps the string's quotes, e.g. ["&lt;a&gt;"] becomes "&lt;a&gt;" with the quotes.
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

TEST(SiiRespuesta, AnswersGiveTheirLists)
{
    const QString correcto = linea(QStringLiteral("F-1"), QStringLiteral("02-01-2024"), QStringLiteral("Correcto"));
    const QString error = linea(QStringLiteral("F-2"), QStringLiteral("03-01-2024"), QStringLiteral("Incorrecto"),
                                QStringLiteral("Codigo[1100].NIF no identificado"));
    // A duplicate is answered Incorrecto but carries its own CSV; the cases expect it among the
    // correct entries with that code.
    const QString duplicada = linea(QStringLiteral("F-3"), QStringLiteral("04-01-2024"), QStringLiteral("Incorrecto"),
                                    QStringLiteral("Factura DUPLICADA"), QStringLiteral("CSVPROPIO0003"));
    // AceptadoConErrores is expected as correct, keeping its description as the message.
    const QString conErrores = linea(QStringLiteral("F-4"), QStringLiteral("05-01-2024"), QStringLiteral("AceptadoConErrores"),
                                     QStringLiteral("Codigo[2011].Fecha de operacion"));
    // IDFactura holds text instead of issuer, number and date, so the line cannot be matched; it
    // is expected as "?|?||roto".
    const QString sinFecha = QStringLiteral("<siiR:RespuestaLinea><siiR:IDFactura>roto</siiR:IDFactura>"
                                            "<siiR:EstadoRegistro>Correcto</siiR:EstadoRegistro></siiR:RespuestaLinea>");
    // pruebas is the test-mode flag given to the reader, and leida says whether the text counted
    // as an answer. libro is "R" for Emitidas and "S" for Recibidas, and csv is the submission
    // code.
    struct Case {
        const char* name;
        QString text;
        bool pruebas;
        bool leida;
        QString libro;
        QString csv;
        QStringList correctos;
        QStringList errores;
    };
    // Dates arrive as dd-MM-yyyy and come back as dd/MM/yyyy, e.g. 02-01-2024 becomes 02/01/2024;
    // a line read from an answer has no CSV until it is stored.
    const QString ok1 = QStringLiteral("F-1|02/01/2024||");
    const QString err2 = QStringLiteral("F-2|03/01/2024||Codigo[1100].NIF no identificado");
    // Test mode frames every code in "**". Text that is not a SOAP envelope, has a DTD, is cut
    // short or nests 70 extra levels gives leida false and empty lists. Two Bodies also give leida
    // false but add one error, so nothing is stored. A Body nested in the Header is ignored, and
    // an empty Body is read but holds no lines.
    const QList<Case> cases = {
        {"correct", respuesta(correcto), false, true, "R", "CSVENVIO0001", {ok1}, {}},
        {"partial", respuesta(correcto + error), false, true, "R", "CSVENVIO0001", {ok1}, {err2}},
        {"duplicate in mixed case", respuesta(duplicada), false, true, "R", "CSVENVIO0001",
         {QStringLiteral("F-3|04/01/2024|CSVPROPIO0003|Factura DUPLICADA")}, {}},
        {"duplicate in test mode", respuesta(duplicada), true, true, "R", "**CSVENVIO0001**",
         {QStringLiteral("F-3|04/01/2024|**CSVPROPIO0003**|Factura DUPLICADA")}, {}},
        {"accepted with errors", respuesta(conErrores, QStringLiteral("Recibidas")), false, true, "S", "CSVENVIO0001",
         {QStringLiteral("F-4|05/01/2024||Codigo[2011].Fecha de operacion")}, {}},
        {"unreadable line", respuesta(sinFecha + correcto), false, true, "R", "CSVENVIO0001", {ok1},
         {QStringLiteral("?|?||roto")}},
        {"soap fault", kFault, false, true, "", "", {}, {QStringLiteral("?|?||Codigo[4102].El XML no cumple el esquema")}},
        {"garbage", QStringLiteral("<html><body>Error 500</body"), false, false, "", "", {}, {}},
        {"not soap", QStringLiteral("Servicio no disponible"), false, false, "", "", {}, {}},
        {"no body child", QStringLiteral("<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body/>"
                                         "</e:Envelope>"),
         false, true, "", "", {}, {}},
        // Only the SOAP envelope's Body, known by its namespace, is an answer.
        {"a page with a body", QStringLiteral("<html><body><siiR:RespuestaLRFacturasEmitidas xmlns:siiR=\"urn:r\" "
                                              "xmlns:sii=\"urn:s\"><siiR:CSV>CSVENVIO0001</siiR:CSV>")
                                   + correcto + QStringLiteral("</siiR:RespuestaLRFacturasEmitidas></body></html>"),
         false, false, "", "", {}, {}},
        {"a Body in another namespace", QString(respuesta(correcto)).replace(QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/"),
                                                                             QStringLiteral("urn:otro")),
         false, false, "", "", {}, {}},
        {"a Body inside the header", QString(respuesta(correcto)).replace(QStringLiteral("<env:Header/>"),
                                                                          QStringLiteral("<env:Header><env:Body><siiR:CSV xmlns:siiR=\"urn:r\">"
                                                                                         "OTRO</siiR:CSV></env:Body></env:Header>")),
         false, true, "R", "CSVENVIO0001", {ok1}, {}},
        {"two bodies", QString(respuesta(correcto)).replace(QStringLiteral("</env:Body>"),
                                                            QStringLiteral("</env:Body><env:Body/>")),
         false, false, "", "", {}, {QStringLiteral("?|?||La respuesta tiene más de un cuerpo SOAP (Body); no se ha guardado nada.")}},
        {"the quoted form", quoted(respuesta(correcto + error)), false, true, "R", "CSVENVIO0001", {ok1}, {err2}},
        {"other prefixes", respuesta(linea(QStringLiteral("F-1"), QStringLiteral("02-01-2024"), QStringLiteral("CORRECTO"),
                                           {}, {}, QStringLiteral("B12345678"), QStringLiteral("x")),
                                     QStringLiteral("Emitidas"), QStringLiteral("soapenv"), QStringLiteral("x")),
         false, true, "R", "CSVENVIO0001", {ok1}, {}},
        {"a DTD", QStringLiteral("<!DOCTYPE e [<!ENTITY a \"b\">]>") + respuesta(correcto), false, false, "", "", {}, {}},
        {"truncated", respuesta(correcto + error).chopped(30), false, false, "", "", {}, {}},
        {"too deep", respuesta(correcto + QStringLiteral("<a>").repeated(70) + QStringLiteral("</a>").repeated(70)), false,
         false, "", "", {}, {}},
    };
    // Every case text, garbage included, must give a value; only blank text gives nullopt, checked
    // after the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<SiiRespuesta> r = leerRespuestaSii(c.text, c.pruebas);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->leida, c.leida);
        EXPECT_EQ(r->libro, c.libro);
        EXPECT_EQ(r->csv, c.csv);
        EXPECT_EQ(rows(r->correctos), c.correctos);
        EXPECT_EQ(rows(r->errores), c.errores);
    }
    // Nothing yet on the page: polling goes on.
    for (const QString& empty : {QString(), QStringLiteral("  \r\n"), QStringLiteral("\"\"")})
        EXPECT_FALSE(leerRespuestaSii(empty, false));
}

// XMLTOHASH keys children by lower-cased local name, ignoring namespace: "Uno" then "uno" share a
// key and the later "2" wins. A child with children becomes a nested map, so the root here yields
// exactly two keys.
TEST(SiiRespuesta, XmlToHashKeysByLocalNameAndTheLaterChildWins)
{
    QXmlStreamReader reader(QStringLiteral("<a:R xmlns:a=\"u\"><a:Uno>1</a:Uno><B><c:X xmlns:c=\"v\">x</c:X></B>"
                                           "<a:uno>2</a:uno></a:R>"));
    // Positions the reader on the root a:R, so XMLTOHASH maps that element's children.
    reader.readNextStartElement();
    const QVariantMap map = XMLTOHASH(reader);
    EXPECT_EQ(map.value(QStringLiteral("uno")).toString(), QStringLiteral("2"));
    EXPECT_EQ(map.value(QStringLiteral("b")).toMap().value(QStringLiteral("x")).toString(), QStringLiteral("x"));
    EXPECT_EQ(map.size(), 2);
}

// Company book with issued and received invoices whose CSV column the store fills. SetUp gives the
// company its NIF and adds supplier accounts 4000000001 and 4000000002, which differ only by NIF.
// invoice appends LibroIva rows, csvs reads them back in rowid order, and read parses an answer.
// registro_ numbers each row's Registro.
class SiiCsv : public test::CompanyFixture {
protected:
    void SetUp() override
    {
        test::CompanyFixture::SetUp();
        // The company NIF is stored with a hyphen, while the tests hand the store B12345678.
        db().Execute(QStringLiteral("UPDATE Config SET NIF='B-12345678'"));
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo,NIF) VALUES"
                                    "('4000000001','Uno','H','A11111111'),('4000000002','Dos','H','A22222222')"));
    }
    // Tipo "R" rows go to Libro "E" and any other tipo to Libro "R". Registro is the counter
    // zero-padded to six digits, so the third call writes "000003". The amounts are fixed at base
    // 100, 21% VAT, total 121; csv lets a row start with a code already set.
    void invoice(const char* tipo, const char* numDoc, const QDate& fecha, const char* cliProv = "", const char* csv = "")
    {
        test::writeFixtureRows(
            db(),
            QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,Libro,FAsiento,CliProv,CSV,"
                           "Base1,TipoIva1,Iva1,Base,IVA,TotalFact) VALUES(?,?,?,?,?,?,?,?,100,21,21,100,21,121)"),
            {Value(QString::fromLatin1(tipo)), Value(fecha), Value(QString::fromLatin1(numDoc)),
             Value(QString::number(++registro_).rightJustified(6, u'0')),
             Value(QString::fromLatin1(*tipo == 'R' ? "E" : "R")), Value(fecha), Value(QString::fromLatin1(cliProv)),
             Value(QString::fromLatin1(csv))});
    }
    // Each row reads "Tipo NumDoc CliProv CSV" trimmed. An issued row with no client or CSV reads
    // "R F-2"; with a CSV but no client it has two spaces, as in "R F-1  CSVENVIO0001".
    QStringList csvs()
    {
        QStringList out;
        for (const Row& row : db().QueryArray(QStringLiteral("SELECT Tipo||' '||Trim(NumDoc)||' '||CliProv||' '||"
                                                             "Ifnull(CSV,'') FROM LibroIva ORDER BY rowid")))
            out << row.value(0).toText().trimmed();
        return out;
    }
    // A nullopt fails the test but still returns an empty SiiRespuesta, so the store call after it
    // runs.
    SiiRespuesta read(const QString& text, bool pruebas = false)
    {
        std::optional<SiiRespuesta> r = leerRespuestaSii(text, pruebas);
        EXPECT_TRUE(r);
        return r.value_or(SiiRespuesta{});
    }
    int registro_ = 0;
};

TEST_F(SiiCsv, TwoCorrectLinesAndAnErrorStoreTheSubmissionsCsvOnThoseTwo)
{
    invoice("R", "F-1", QDate(2024, 1, 2));
    invoice("R", "F-2", QDate(2024, 1, 3));
    invoice("R", "F-3", QDate(2024, 1, 4));
    // Same number and date as the first row but in the received book; it must keep its empty CSV.
    invoice("S", "F-1", QDate(2024, 1, 2), "4000000001");  // the other book
    SiiRespuesta r = read(respuesta(linea("F-1", "02-01-2024", "Correcto") + linea("F-2", "03-01-2024", "Incorrecto", "Mal")
                                    + linea("F-3", "04-01-2024", "Correcto")));
    // The fixture's invoices have no journal entries; the store adds no finding.
    const QStringList findings = checkBookInvariants(db());
    // The store takes the issuer NIF that the answer lines carry.
    ASSERT_TRUE(guardarCsvSii(db(), r, QStringLiteral("B12345678")));
    // guardados counts rows written: F-1 and F-3, while the error line F-2 leaves its row empty.
    EXPECT_EQ(r.guardados, 2);
    EXPECT_EQ(csvs(), (QStringList{"R F-1  CSVENVIO0001", "R F-2", "R F-3  CSVENVIO0001", "S F-1 4000000001"}));
    EXPECT_EQ(r.estado(), QStringLiteral("2 registros correctos, 1 errores."));
    // Storing also fills the correct entry's csv, which was empty after reading.
    EXPECT_EQ(r.correctos[0].csv, QStringLiteral("CSVENVIO0001"));
    EXPECT_EQ(checkBookInvariants(db()), findings);
}

TEST_F(SiiCsv, TestModeFramesEveryCsvAndADuplicateStoresItsOwn)
{
    invoice("R", "F-1", QDate(2024, 1, 2));
    invoice("R", "F-3", QDate(2024, 1, 4));
    SiiRespuesta r = read(respuesta(linea("F-1", "02-01-2024", "Correcto")
                                    + linea("F-3", "04-01-2024", "Incorrecto", "factura duplicada", "CSVPROPIO0003")),
                          true);
    ASSERT_TRUE(guardarCsvSii(db(), r, QStringLiteral("B12345678")));
    EXPECT_EQ(csvs(), (QStringList{"R F-1  **CSVENVIO0001**", "R F-3  **CSVPROPIO0003**"}));
}

TEST_F(SiiCsv, OnlyTheAnsweredSuppliersInvoiceIsMarked)
{
    invoice("S", "7", QDate(2024, 1, 2), "4000000001");
    invoice("S", "7", QDate(2024, 1, 2), "4000000002");
    invoice("S", "8", QDate(2024, 1, 2), "4000000001");
    invoice("S", "8", QDate(2024, 1, 2), "4000000001");  // entered twice: which one is unknown
    // Invoice 7 is answered under A22222222, which matches only account 4000000002. Invoice 8
    // exists twice for the same supplier, so its row is ambiguous, and 9 has no row at all.
    SiiRespuesta r = read(respuesta(linea("7", "02-01-2024", "Correcto", {}, {}, "A22222222")
                                        + linea("8", "02-01-2024", "Correcto", {}, {}, "A11111111")
                                        + linea("9", "02-01-2024", "Correcto", {}, {}, "A11111111"),
                                    QStringLiteral("Recibidas")));
    ASSERT_TRUE(guardarCsvSii(db(), r, QStringLiteral("B12345678")));
    EXPECT_EQ(csvs(), (QStringList{"S 7 4000000001", "S 7 4000000002 CSVENVIO0001", "S 8 4000000001", "S 8 4000000001"}));
    // Lines that could not be stored leave correctos and move to errores, in answer order.
    EXPECT_EQ(rows(r.correctos), QStringList{"7|02/01/2024|CSVENVIO0001|"});
    ASSERT_EQ(r.errores.size(), 2);
    EXPECT_EQ(r.errores[0].factura, QStringLiteral("8"));
    EXPECT_EQ(r.errores[1].factura, QStringLiteral("9"));

    // An issued invoice answered under another issuer's NIF is not ours.
    invoice("R", "F-1", QDate(2024, 1, 2));
    // The answer's issuer A99999999 differs from the NIF given to the store, so nothing is written
    // and the line becomes an error.
    SiiRespuesta other = read(respuesta(linea("F-1", "02-01-2024", "Correcto", {}, {}, "A99999999")));
    ASSERT_TRUE(guardarCsvSii(db(), other, QStringLiteral("B12345678")));
    EXPECT_EQ(other.guardados, 0);
    EXPECT_EQ(other.errores.size(), 1);
}

// The request carries a supplier's VAT number with its state's code, typed
// or not, and the answer gives it back so.
TEST_F(SiiCsv, ASupplierTypedWithoutItsStatesCodeIsFound)
{
    // Both accounts have TipoNIF 2 and a number without prefix. The answer gives EL094012345 for
    // the GR account, which is expected to match, and DE12345678901 for the FR account, which is
    // not.
    db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo,NIF,TipoNIF,Pais) VALUES"
                                "('4000000003','Tres','H','094012345',2,'GR'),('4000000004','Cuatro','H','12345678901',2,'FR')"));
    invoice("S", "G-1", QDate(2024, 1, 2), "4000000003");
    invoice("S", "F-1", QDate(2024, 1, 2), "4000000004");
    SiiRespuesta r = read(respuesta(linea("G-1", "02-01-2024", "Correcto", {}, {}, "EL094012345")
                                        + linea("F-1", "02-01-2024", "Correcto", {}, {}, "DE12345678901"),
                                    QStringLiteral("Recibidas")));
    ASSERT_TRUE(guardarCsvSii(db(), r, QStringLiteral("B12345678")));
    EXPECT_EQ(csvs(), (QStringList{"S G-1 4000000003 CSVENVIO0001", "S F-1 4000000004"}));
}

TEST_F(SiiCsv, ALongCodeIsStoredWhole)
{
    invoice("R", "F-1", QDate(2024, 1, 2));
    // 40 characters; test mode adds the 4 framing characters, so the column must hold at least 44.
    const QString code = QStringLiteral("ABCDEFGHIJ").repeated(4);
    SiiRespuesta r = read(respuesta(linea("F-1", "02-01-2024", "Incorrecto", "Factura duplicada", code)), true);
    const QStringList findings = checkBookInvariants(db());
    ASSERT_TRUE(guardarCsvSii(db(), r, QStringLiteral("B12345678")));
    EXPECT_EQ(checkBookInvariants(db()), findings);
    EXPECT_EQ(csvs(), QStringList{"R F-1  **" + code + "**"});
    // The column says how long a code the book holds.
    const QString declared = db().QueryValue(QStringLiteral("SELECT type FROM pragma_table_info('LibroIva') WHERE name='CSV'"),
                                             Value(QString()))
                                 .toText();
    // The declared type's length is the text between "(" and the closing ")", e.g. "VARCHAR(50)"
    // gives "50)" then 50.
    EXPECT_GE(declared.section(u'(', 1).chopped(1).toInt(), code.size() + 4) << declared.toStdString();

    // One longer than the column is not cut: it is listed as an error.
    invoice("R", "F-2", QDate(2024, 1, 3));
    // 80 characters without framing, since this read is not in test mode.
    SiiRespuesta huge = read(respuesta(linea("F-2", "03-01-2024", "Incorrecto", "Factura duplicada", code.repeated(2))));
    ASSERT_TRUE(guardarCsvSii(db(), huge, QStringLiteral("B12345678")));
    EXPECT_EQ(huge.guardados, 0);
    EXPECT_EQ(rows(huge.errores),
              QStringList{"F-2|03/01/2024||El CSV de la respuesta no cabe en el libro de IVA; no se ha guardado."});
    EXPECT_EQ(csvs().last(), QStringLiteral("R F-2"));
}

TEST_F(SiiCsv, AFaultOrGarbageStoresNothing)
{
    invoice("R", "F-1", QDate(2024, 1, 2));
    // A fault and mismatched tags are both read into a value, but neither gives a row to store.
    for (const QString& text : {kFault, QStringLiteral("<x>F-1</y>")}) {
        SiiRespuesta r = read(text);
        ASSERT_TRUE(guardarCsvSii(db(), r, QStringLiteral("B12345678")));
        EXPECT_EQ(r.guardados, 0);
    }
    EXPECT_EQ(csvs(), QStringList{"R F-1"});
}

TEST_F(SiiCsv, ATriggerRaisingOnTheSecondUpdateLeavesEveryCsv)
{
    invoice("R", "F-1", QDate(2024, 1, 2), "", "**VIEJO**");
    invoice("R", "F-2", QDate(2024, 1, 3));
    // The trigger aborts only the update of F-2's row, after F-1's row would already have been
    // updated.
    db().Execute(QStringLiteral("CREATE TRIGGER NoDos BEFORE UPDATE OF CSV ON LibroIva WHEN Trim(OLD.NumDoc)='F-2'"
                                " BEGIN SELECT RAISE(ABORT,'no'); END"));
    int reported = 0;
    // The hook captures the local counter by reference; it must be reset before the test returns.
    setSqlErrorWindow([&] { ++reported; });
    SiiRespuesta r = read(respuesta(linea("F-1", "02-01-2024", "Correcto") + linea("F-2", "03-01-2024", "Correcto")));
    EXPECT_FALSE(guardarCsvSii(db(), r, QStringLiteral("B12345678")));
    setSqlErrorWindow({});
    EXPECT_EQ(reported, 1);
    // F-1 keeps its old code, so a failure on any row leaves every row as it was.
    EXPECT_EQ(csvs(), (QStringList{"R F-1  **VIEJO**", "R F-2"}));
    EXPECT_EQ(r.guardados, 0);
    // The lines stay listed as correct for display even though guardados is 0.
    EXPECT_EQ(r.correctos.size(), 2);  // still shown
}

}  // namespace
}  // namespace lodrix
