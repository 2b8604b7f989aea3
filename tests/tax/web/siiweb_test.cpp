/*
 * Sends the SII file end to end against a local HTTPS server, a Python script started for each
 * test on a port it reports. SetUp writes two issued invoices and makes the server's self-signed
 * certificate with openssl. open() points the program's SII settings at the server and replaces
 * the preparation and result dialogs with lambdas that record what they get. send() then drives
 * the page with real mouse clicks on its elements. The tests cover a plain send with receipt
 * codes, a client certificate loaded from a PKCS#12 file, and a server whose certificate is not
 * trusted.
 */
#include "bookguard.h"
#include "companyfixture.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tnewfolder.h"
#include "platform/inifile.h"
#include "platform/ui/webview.h"
#include "platform/webengine/webengineview.h"
#include "tax/ui/tsii.h"
#include "tax/ui/tsiiresult.h"
#include "tax/ui/tsiiweb.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace lodrix {
namespace {

bool run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    // True only when the program starts, ends within 60 seconds, exits normally and returns 0; a
    // program that cannot start also gives false.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The stand-in of the agency's pages, on a port of its own.
class AgencyServer {
public:
    // Kills the server and waits up to 5 seconds, so it does not outlive the test that started it.
    ~AgencyServer()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    // The script prints its port as its first line; start fails when nothing comes within 20
    // seconds or the line is not a positive number, since toInt gives 0 on bad text. With clientCa
    // the server is started with --client-ca, which the certificate test uses to have a client
    // certificate asked for.
    bool start(const QString& cert, const QString& key, const QString& log, const QString& clientCa = {})
    {
        QStringList arguments{QStringLiteral(TAX_TEST_WEB "/siiserver.py"), QStringLiteral("--cert"), cert,
                              QStringLiteral("--key"), key, QStringLiteral("--log"), log};
        if (!clientCa.isEmpty())
            arguments << QStringLiteral("--client-ca") << clientCa;
        process.start(QStringLiteral("python3"), arguments);
        if (!process.waitForReadyRead(20000))
            return false;
        port = QString::fromLatin1(process.readLine()).trimmed().toInt();
        return port > 0;
    }
    // Before a successful start the port is 0 and the URL is not usable.
    QString host() const { return QStringLiteral("https://127.0.0.1:") + QString::number(port); }
    QProcess process;
    int port = 0;
};

class SiiWebEndToEnd : public test::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // A fatal failure in the company fixture leaves no database to fill, so the rest is
        // skipped.
        if (HasFatalFailure())
            return;
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        installWebEngine();
        // A skip in SetUp skips the test body too; TearDown still runs.
        if (!webViewAvailable())
            GTEST_SKIP() << "built without the web view";
        db().Execute(QStringLiteral("UPDATE Config SET NIF='B12345678',RazonSocial='Peña y Cía'"));
        // The Config row was changed behind the company object, so its cached table is reloaded to
        // see the new NIF and name.
        company->configTable()->Refresh();
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo,NIF) VALUES('4300000009','Cliente','D','12345678Z')"));
        // Two issued invoices, F-1 and F-2, both dated 1 February 2024 with base 100, VAT 21 and
        // total 121, for the one customer account. These two rows are what the file sends and what
        // csvs() reads back.
        for (const char* numero : {"F-1", "F-2"})
            test::writeFixtureRows(
                db(),
                QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,Libro,FAsiento,ClaveFactura,"
                               "ClaveRegimen,Concepto,CliProv,Base1,TipoIva1,Iva1,Base,IVA,TotalFact) VALUES("
                               "'R',?,?,?,'E',?,'F1','01','Venta','4300000009',100,21,21,100,21,121)"),
                {Value(QDate(2024, 2, 1)), Value(QString::fromLatin1(numero)), Value(QString::fromLatin1(numero)),
                 Value(QDate(2024, 2, 1))});
        const QString certs = folder.file(QStringLiteral("certs"));
        ASSERT_TRUE(QDir().mkpath(certs));
        serverCert = certs + QStringLiteral("/server.pem");
        serverKey = certs + QStringLiteral("/server.key");
        ASSERT_TRUE(run(QStringLiteral("openssl"),
                        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                         "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", serverKey, "-out", serverCert}))
            << "openssl could not make the server's certificate";
        log = folder.file(QStringLiteral("server.log"));
        // TearDown sets the main folder, the web view prompts and the trusted certificate back to
        // empty, so none of them carries over into the next test.
        setMainFolder(&tabs);
        tabs.resize(900, 700);
        tabs.show();
    }
    void TearDown() override
    {
        setMainFolder(nullptr);
        setWebViewPrompts({});
        trustServerCertificateForTesting({});
        CompanyFixture::TearDown();
    }
    // The page, with the immediate-supply dialog run as the user would
    // leave it: the file of issued invoices in test mode.
    TSIIWeb* open(const AgencyServer& server)
    {
        IniFile ini = IniFile::program();
        // Never the agency's own portal: no test reaches the network.
        ini.writeString(QStringLiteral("SII"), QStringLiteral("Portal"), server.host());
        ini.writeString(QStringLiteral("SII"), QStringLiteral("EnvioPruebas"), server.host());
        ini.writeString(QStringLiteral("SII"), QStringLiteral("ServicioPruebas"), server.host());
        // All three SII addresses written above point at the local server before the page is made.
        TSIIWeb* page = SIIWEB(company);
        // Runs the real TSII dialog with export and test mode checked; when its OK step fails, no
        // prepared file is returned.
        page->preparar = [](TEMPRESA* c) -> std::optional<SiiPreparado> {
            TSII dialog(nullptr, c);
            dialog.oExportar->setChecked(true);
            dialog.oPruebas->setChecked(true);
            if (!dialog.OkClick())
                return std::nullopt;
            return SiiPreparado{dialog.oLibro, dialog.oModo, dialog.oFichero};
        };
        // Builds the real result dialog to count the rows it lists as correct; listed stays -1 and
        // shown stays empty when no result arrives.
        page->mostrarResultado = [this](const SiiRespuesta& r) {
            TSIIResult dialog(nullptr, r);
            listed = dialog.oCorrectos->nLen();
            shown << r;
        };
        return page;
    }
    QVariant script(QWidget* view, const QString& text)
    {
        QVariant result;
        bool done = false;
        webViewRunScript(view, text, [&](const QVariant& v) {
            result = v;
            done = true;
        });
        // Waits up to 10 seconds for the answer; on timeout an invalid QVariant comes back, which
        // reads as empty text or 0.
        return QTest::qWaitFor([&] { return done; }, 10000) ? result : QVariant();
    }
    // A click on the page's element, at its middle, as a user makes it.
    bool click(QWidget* view, const QString& id)
    {
        // When the script's result is not a JSON object, r is empty and click returns false
        // without clicking.
        const QJsonObject r = QJsonDocument::fromJson(
                                  script(view, QStringLiteral("JSON.stringify(document.getElementById('%1').getBoundingClientRect())")
                                                   .arg(id))
                                      .toString()
                                      .toUtf8())
                                  .object();
        if (r.isEmpty())
            return false;
        // The middle of the rect: x 10, width 80, y 20, height 30 gives the point (50, 35).
        const QPoint at(int(r.value(QStringLiteral("x")).toDouble() + r.value(QStringLiteral("width")).toDouble() / 2),
                        int(r.value(QStringLiteral("y")).toDouble() + r.value(QStringLiteral("height")).toDouble() / 2));
        // The mouse event goes to the focus proxy when the view has one, as that widget takes the
        // view's input.
        QWidget* target = view->focusProxy() ? view->focusProxy() : view;
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        return true;
    }
    QString serverLog() { return QString::fromUtf8(test::readBytes(log)); }
    // Joins every LibroIva row's CSV with '|', a null code as empty text; two rows without codes
    // give "|".
    QString csvs() { return valueOf(QStringLiteral("SELECT group_concat(Ifnull(CSV,''),'|') FROM LibroIva")); }

    // Sends the prepared file: waits for the page, picks the file, presses
    // "Enviar" and waits for the results.
    void send(TSIIWeb* page)
    {
        // The page's timer running is what the wait takes as the page being ready; on timeout the
        // server's log is printed to show what it served.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->oTimer1->isActive(); }, 30000)) << serverLog().toStdString();
        EXPECT_EQ(script(page->oWeb, QStringLiteral("document.getElementById('end-point').value")).toString(),
                  page->cEndPoint);
        // Clicking the file input makes the page ask for a file through the prompts set with
        // setWebViewPrompts.
        ASSERT_TRUE(click(page->oWeb, QStringLiteral("fichero")));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return script(page->oWeb, QStringLiteral("document.getElementById('fichero').files.length")).toInt() == 1; },
            10000))
            << "the file input took no file";
        ASSERT_TRUE(click(page->oWeb, QStringLiteral("Enviar")));
        // Up to 30 seconds for the result dialog to be reached.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 30000)) << serverLog().toStdString();
        QTest::qWait(1200);  // polling stopped: no second answer
        EXPECT_EQ(shown.size(), 1);
        EXPECT_FALSE(page->oTimer1->isActive());
    }

    TNewFolder tabs;
    QString serverCert;
    QString serverKey;
    QString log;
    QList<SiiRespuesta> shown;
    int listed = -1;
    // Every file name the first prompt was asked with, in order.
    QStringList proposed;
};

TEST_F(SiiWebEndToEnd, TheFileSentThroughTheAgencysPageGetsItsReceiptCodes)
{
    AgencyServer server;
    ASSERT_TRUE(server.start(serverCert, serverKey, log));
    // Without trusting the server's certificate the page would not load, as the last test shows.
    trustServerCertificateForTesting(test::readBytes(serverCert));
    // Only the first prompt is given; it records the proposed file and accepts it as it is.
    setWebViewPrompts({[&](QWidget*, const QString& file) {
                           proposed << file;
                           return file;
                       },
                       {}, {}, {}});
    TSIIWeb* page = open(server);
    page->PrepararArchivo();
    ASSERT_FALSE(page->cFichero.isEmpty());
    send(page);
    // The file input was offered exactly the file that PrepararArchivo made.
    EXPECT_EQ(proposed, QStringList{page->cFichero});
    EXPECT_TRUE(page->cFichero.contains(QStringLiteral("/SII/")));
    EXPECT_EQ(shown[0].estado(), QStringLiteral("2 registros correctos, 0 errores."));
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(csvs(), QStringLiteral("**CSVPRUEBA0001**|**CSVPRUEBA0001**"));
    // The field after the path is "-" here, where no client certificate was asked for, and the
    // certificate's name in the next test; a single POST means one send only.
    EXPECT_EQ(serverLog().count(QStringLiteral("POST /wlpl/SSII-FACT/ws/fe/SiiFactFEV1SOAP -")), 1);
    page->Close();
}

TEST_F(SiiWebEndToEnd, AServerAskingForACertificateGetsTheOneLoadedFromAFile)
{
    const QString certs = folder.file(QStringLiteral("certs"));
    const QString clientCert = certs + QStringLiteral("/client.pem");
    const QString clientKey = certs + QStringLiteral("/client.key");
    const QString p12 = certs + QStringLiteral("/client.p12");
    // Client certificate and key, then a PKCS#12 bundle of both with an export password; the
    // server takes the certificate itself as its client CA.
    ASSERT_TRUE(run(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                                "/CN=Usuario de Prueba", "-keyout", clientKey, "-out", clientCert}));
    ASSERT_TRUE(run(QStringLiteral("openssl"), {"pkcs12", "-export", "-in", clientCert, "-inkey", clientKey, "-out", p12,
                                                "-passout", "pass:secreto"}));
    AgencyServer server;
    ASSERT_TRUE(server.start(serverCert, serverKey, log, clientCert));
    trustServerCertificateForTesting(test::readBytes(serverCert));
    QStringList offered;
    int filesAsked = 0;
    // Prompts in order: accept the file, pick the first certificate offered, load the PKCS#12
    // file, give its password.
    setWebViewPrompts({[](QWidget*, const QString& file) { return file; },
                       [&](QWidget*, const QStringList& names) {
                           offered = names;
                           return 0;
                       },
                       [&](QWidget*) {
                           ++filesAsked;
                           return p12;
                       },
                       [](QWidget*) { return std::optional<QString>(QStringLiteral("secreto")); }});
    TSIIWeb* page = open(server);
    page->PrepararArchivo();
    send(page);
    // The certificate file is asked for once, though the server asks for a certificate on each
    // connection.
    EXPECT_EQ(filesAsked, 1);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_TRUE(offered[0].startsWith(QStringLiteral("Usuario de Prueba"))) << offered[0].toStdString();
    EXPECT_EQ(serverLog().count(QStringLiteral("POST /wlpl/SSII-FACT/ws/fe/SiiFactFEV1SOAP Usuario de Prueba")), 1)
        << serverLog().toStdString();
    EXPECT_EQ(csvs(), QStringLiteral("**CSVPRUEBA0001**|**CSVPRUEBA0001**"));
    page->Close();
}

// No certificate is trusted here, so the page's load fails, the ready timer never starts, the
// server logs nothing and neither invoice gets a code.
TEST_F(SiiWebEndToEnd, AnUntrustedServerIsNotShownAndGetsNothing)
{
    AgencyServer server;
    ASSERT_TRUE(server.start(serverCert, serverKey, log));
    TSIIWeb* page = open(server);
    std::optional<bool> loaded;
    webViewOnLoadFinished(page->oWeb, [&](bool ok) { loaded = ok; });
    page->PrepararArchivo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.has_value(); }, 30000));
    EXPECT_FALSE(*loaded);
    QTest::qWait(1500);
    EXPECT_FALSE(page->oTimer1->isActive());
    EXPECT_TRUE(page->lEsperandoEnvio);  // the end point was never set
    EXPECT_EQ(serverLog(), QString());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(csvs(), QStringLiteral("|"));
    page->Close();
}

}  // namespace
}  // namespace lodrix
