/*
 * Tests the SII submission page. The page loads the portal in a tab, prepares an XML file, hands
 * it to the agency's client page, then polls that page for an answer and stores it. ScriptedEngine
 * records every load and script and queues the script result callbacks, so a test decides when a
 * script is answered and with what. The fixture points the test-mode addresses at a local host,
 * sets the company NIF, writes one invoice row and installs the engine before any page opens.
 * open() swaps the page's preparation and result display for test hooks.
 */
#include "bookguard.h"
#include "companyfixture.h"
#include "grid/editbrwcol.h"
#include "grid/teditbrowse.h"
#include "core/taskpanel.h"
#include "listwindow/mainfolder.h"
#include "listwindow/tnewfolder.h"
#include "platform/inifile.h"
#include "platform/ui/webview.h"
#include "tax/ui/tsiiresult.h"
#include "tax/ui/tsiiweb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTabWidget>
#include <QTimer>

namespace lodrix {
namespace {

// A web engine that records the addresses and scripts and answers the
// scripts when the test says.
struct ScriptedEngine {
    std::function<void(bool)> loaded;
    QStringList urls;
    QStringList scripts;
    // Result callbacks in the order their scripts ran; answer() consumes them oldest first and
    // fails if none is waiting.
    QList<std::function<void(const QVariant&)>> pending;
    // Last file the page offered for upload.
    QString proposed;
    void install()
    {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        WebEngine e;
        e.makeView = [](QWidget* parent) { return new QWidget(parent); };
        // Every address loaded is recorded, the portal first.
        e.load = [this](QWidget*, const QUrl& url) {
            urls << url.toString();
            return true;
        };
        e.onLoadFinished = [this](QWidget*, std::function<void(bool)> done) { loaded = std::move(done); };
        e.runScript = [this](QWidget*, const QString& script, std::function<void(const QVariant&)> result) {
            scripts << script;
            // Scripts run without a result callback are recorded but not queued.
            if (result)
                pending << result;
        };
        e.proposeFile = [this](QWidget*, const QString& file) {
            proposed = file;
            return true;
        };
        setWebEngine(e);
    }
    // Answers the oldest script waiting for its result.
    void answer(const QString& text) { pending.takeFirst()(text); }
    ~ScriptedEngine() { setWebEngine({}); }
};

// An answer with a CSV code and one line in state Correcto for invoice F-1 of NIF B12345678 dated
// 01-02-2024, matching the row and NIF the fixture writes.
const QString kAnswer = QStringLiteral(
    "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\"><env:Body>"
    "<siiR:RespuestaLRFacturasEmitidas xmlns:siiR=\"urn:r\" xmlns:sii=\"urn:s\"><siiR:CSV>ABC123</siiR:CSV>"
    "<siiR:RespuestaLinea><siiR:IDFactura><sii:IDEmisorFactura><sii:NIF>B12345678</sii:NIF></sii:IDEmisorFactura>"
    "<sii:NumSerieFacturaEmisor>F-1</sii:NumSerieFacturaEmisor>"
    "<sii:FechaExpedicionFacturaEmisor>01-02-2024</sii:FechaExpedicionFacturaEmisor></siiR:IDFactura>"
    "<siiR:EstadoRegistro>Correcto</siiR:EstadoRegistro></siiR:RespuestaLinea>"
    "</siiR:RespuestaLRFacturasEmitidas></env:Body></env:Envelope>");

// Keeps the heading of the window's own tasks.
struct HeadingPanel : TaskPanel {
    // Registers itself as the global task panel for its lifetime and unregisters when destroyed.
    HeadingPanel() { setTaskPanel(this); }
    ~HeadingPanel() override { setTaskPanel(nullptr); }
    void setGroup(int group, const QString& caption, const QList<TaskItem>&) override
    {
        // Other groups are ignored, so heading holds only group 1's caption.
        if (group == 1)
            heading = caption;
    }
    void setGroupVisible(int, bool) override {}
    void setGroupExpanded(int, bool) override {}
    void setTaskEnabled(int, const QString&, bool) override {}
    QString heading;
};

class SiiWebWindow : public test::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        if (HasFatalFailure())
            return;
        IniFile ini = IniFile::program();
        // URLs are built from these test addresses. EnvioPruebas with its trailing slash plus
        // static_files/... gives the client page, and ServicioPruebas plus /wlpl/... gives the end
        // point the script sets.
        ini.writeString(QStringLiteral("SII"), QStringLiteral("EnvioPruebas"), QStringLiteral("https://127.0.0.1:8443/"));
        ini.writeString(QStringLiteral("SII"), QStringLiteral("ServicioPruebas"), QStringLiteral("https://127.0.0.1:8443"));
        db().Execute(QStringLiteral("UPDATE Config SET NIF='B12345678'"));
        company->configTable()->Refresh();
        // Invoice F-1 of 1 Feb 2024 with no CSV yet; a readable answer writes its CSV into this
        // row.
        test::writeFixtureRows(db(),
                               QStringLiteral("INSERT INTO LibroIva(Tipo,Fecha,NumDoc,Registro,Libro,FAsiento) "
                                              "VALUES('R',?,'F-1','000001','E',?)"),
                               {Value(QDate(2024, 2, 1)), Value(QDate(2024, 2, 1))});
        // Installed before the main folder is set and before any page exists, so every page is
        // built on this engine.
        engine.install();
        setMainFolder(&tabs);
    }
    void TearDown() override
    {
        setMainFolder(nullptr);
        CompanyFixture::TearDown();
    }
    TSIIWeb* open()
    {
        // SIIWEB opens the page in the main folder, and the hooks are set afterwards, before any
        // preparation runs.
        TSIIWeb* page = SIIWEB(company);
        page->preparar = [this](TEMPRESA*) {
            // Preparation builds no real file and returns a test-mode sent-invoice book with a
            // fixed path.
            return SiiPreparado{SiiLibro::Emitidas, SiiModo::Pruebas, folder.file(QStringLiteral("SII/x_FE.xml"))};
        };
        // Results are collected here rather than shown in a dialog.
        page->mostrarResultado = [this](const SiiRespuesta& r) { shown << r; };
        return page;
    }
    // Ifnull turns a missing CSV into an empty string, so an untouched row reads as empty.
    QString csv() { return valueOf(QStringLiteral("SELECT Ifnull(CSV,'') FROM LibroIva")); }

    ScriptedEngine engine;
    TNewFolder tabs;
    QList<SiiRespuesta> shown;
};

TEST_F(SiiWebWindow, TheSubmissionPageGetsItsEndPointOnceAndTheAnswerIsStored)
{
    HeadingPanel panel;
    TSIIWeb* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(tabs.currentWidget(), page);
    EXPECT_EQ(panel.heading, QStringLiteral("SII"));
    // Opening loads only the portal, and its load runs no script.
    EXPECT_EQ(engine.urls, QStringList{QStringLiteral("https://sede.agenciatributaria.gob.es/Sede/tramitacion/G417.shtml")});
    engine.loaded(true);  // the portal: nothing to do
    EXPECT_TRUE(engine.scripts.isEmpty());

    // Preparing offers the file for upload, loads the client page at the test address and tells
    // the user where the file is.
    page->PrepararArchivo();
    EXPECT_EQ(engine.proposed, folder.file(QStringLiteral("SII/x_FE.xml")));
    EXPECT_EQ(engine.urls.last(),
              QStringLiteral("https://127.0.0.1:8443/static_files/common/internet/dep/explotacion/ws/ClienteWSAEAT2.html"));
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].startsWith(QStringLiteral("Se ha generado el fichero de datos:\r\n\r\n")
                                               + folder.file(QStringLiteral("SII/x_FE.xml"))));
    // The poll timer waits until the end point has been set.
    EXPECT_FALSE(page->oTimer1->isActive());
    engine.loaded(false);  // a failed load sets nothing
    EXPECT_TRUE(engine.scripts.isEmpty());
    // Two successful loads still run the end-point script only once.
    engine.loaded(true);
    engine.loaded(true);
    EXPECT_EQ(engine.scripts, QStringList{endPointScript(QStringLiteral("https://127.0.0.1:8443/wlpl/SSII-FACT/ws/fe/SiiFactFEV1SOAP"))});
    EXPECT_TRUE(page->oTimer1->isActive());
    // Polls every 500 ms.
    EXPECT_EQ(page->oTimer1->interval(), 500);

    page->Timer1Timer();
    page->Timer1Timer();  // one poll at a time
    ASSERT_EQ(engine.pending.size(), 1);
    EXPECT_EQ(engine.scripts.last(), respuestaScript());
    // An empty answer keeps polling and shows nothing.
    engine.answer(QStringLiteral(""));
    EXPECT_TRUE(page->oTimer1->isActive());
    EXPECT_TRUE(shown.isEmpty());

    page->Timer1Timer();
    // A readable answer stops polling, shows one result and stores the CSV, wrapped in double
    // asterisks, in the matching row.
    engine.answer(kAnswer);
    EXPECT_FALSE(page->oTimer1->isActive());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].estado(), QStringLiteral("1 registros correctos, 0 errores."));
    EXPECT_EQ(csv(), QStringLiteral("**ABC123**"));
    page->Close();
}

TEST_F(SiiWebWindow, TheNoticeIsWhollyShownOnANarrowPage)
{
    // Shown at a set size so the layout really runs.
    tabs.resize(1000, 500);
    tabs.show();
    TSIIWeb* page = open();
    auto* notice = page->findChild<QLabel*>(QStringLiteral("agencyNotice"));
    ASSERT_NE(notice, nullptr);
    QApplication::processEvents();
    // At 1000 pixels wide the notice's container is at least 46 pixels tall.
    EXPECT_GE(notice->parentWidget()->height(), 46);
    tabs.resize(420, 500);
    QApplication::processEvents();
    // At 420 pixels wide the label is at least as tall as its wrapped text needs, so no line is
    // clipped.
    EXPECT_GE(notice->height(), notice->heightForWidth(notice->width()));
    page->Close();
}

TEST_F(SiiWebWindow, UnreadableTextStoresNothingAndStillShowsTheDialog)
{
    TSIIWeb* page = open();
    page->PrepararArchivo();
    engine.loaded(true);
    // Text that is not the expected answer stops polling and still shows a result, marked unread,
    // with no CSV stored.
    page->ProcesarRespuesta(QStringLiteral("<html>Servicio no disponible"));
    EXPECT_FALSE(page->oTimer1->isActive());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown[0].leida);
    EXPECT_EQ(csv(), QString());
    page->Close();
}

// Run as root the engine cannot start: the band says so in the engine's
// words, and the file is still prepared to be handed over by hand.
TEST_F(SiiWebWindow, WithoutTheEngineTheBandSaysWhyAndTheFileIsStillPrepared)
{
    // Acting out a root run with the sandbox variable removed keeps the page from creating its
    // view.
    setRunAsRootForTesting(true);
    // The previous value is kept and put back right after opening, so later tests get a working
    // engine.
    const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    TSIIWeb* page = open();
    setRunAsRootForTesting({});
    if (!sandbox.isNull())
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandbox);
    ASSERT_NE(page, nullptr);
    // No view is made, and a band with the engine's own message takes its place.
    EXPECT_EQ(page->oWeb, nullptr);
    auto* band = page->findChild<QWidget*>(QStringLiteral("webViewMissingBand"));
    ASSERT_NE(band, nullptr);
    auto* text = band->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().contains(QStringLiteral("Running as root without --no-sandbox is not supported")));
    bool prepared = false;
    // Replaced so the test can see that preparation still runs without a view.
    page->preparar = [this, &prepared](TEMPRESA*) {
        prepared = true;
        return SiiPreparado{SiiLibro::Emitidas, SiiModo::Pruebas, folder.file(QStringLiteral("SII/x_FE.xml"))};
    };
    page->PrepararArchivo();
    EXPECT_TRUE(prepared);
    // Nothing is loaded, and the message names the file and says to send it from a browser.
    EXPECT_TRUE(engine.urls.isEmpty());
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].contains(folder.file(QStringLiteral("SII/x_FE.xml"))));
    EXPECT_TRUE(prompts.messages[0].contains(QStringLiteral("desde un navegador")));
    page->Close();
}

TEST(SiiWebScripts, TheEndPointCannotActAsScript)
{
    // The end point goes in as one double-quoted literal, so quotes and parentheses inside it
    // cannot close the string and run as script.
    EXPECT_EQ(endPointScript(QStringLiteral("https://h/a');alert('x")).count(QStringLiteral("\"https://h/a');alert('x\"")), 1);
}

// Only the company is needed; each test builds the answer the dialog shows.
class SiiResultDialog : public test::CompanyFixture {};

TEST_F(SiiResultDialog, OnlyErrorsOpenOnTheErrorsPageWithItsMessageColumnFitted)
{
    SiiRespuesta r;
    r.leida = true;
    // One error and no correct rows.
    r.errores << SiiEntrada{QStringLiteral("F-2"), QStringLiteral("03/01/2024"), {}, {}, {}, QStringLiteral("NIF no identificado")};
    TSIIResult dialog(nullptr, r);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QApplication::setActiveWindow(&dialog);
    EXPECT_EQ(QApplication::focusWidget(), dialog.oErrores);  // the rows move with the arrows at once
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Resultados SII"));
    EXPECT_EQ(dialog.HelpTopic(), QStringLiteral("sii"));
    EXPECT_LE(dialog.width(), 980);
    EXPECT_EQ(dialog.oStatusBar->currentMessage(), QStringLiteral("0 registros correctos, 1 errores."));
    // With only errors, the errors tab opens first.
    EXPECT_EQ(dialog.oTabs->currentWidget(), dialog.oErrores);
    EXPECT_EQ(dialog.oTabs->tabText(0), QStringLiteral("Registros correctos"));
    EXPECT_EQ(dialog.oTabs->tabText(1), QStringLiteral("Errores"));
    for (TEditBrowse* grid : {dialog.oCorrectos, dialog.oErrores}) {
        QStringList titles;
        for (TEditBrwCol* c : grid->aColumns())
            titles << c->cTitle().join(u' ');
        // Both grids share their first three column titles.
        EXPECT_EQ(titles.mid(0, 3), (QStringList{"Factura", "Fecha", "CSV"}));
    }
    // Column 3 is hidden in the errors grid and shown in the other, and column 4 is titled Error
    // or Mensaje.
    EXPECT_FALSE(dialog.oErrores->column(3)->lVisible);
    EXPECT_TRUE(dialog.oCorrectos->column(3)->lVisible);
    EXPECT_EQ(dialog.oErrores->column(4)->cTitle(), QStringList{"Error"});
    EXPECT_EQ(dialog.oCorrectos->column(4)->cTitle(), QStringList{"Mensaje"});
    EXPECT_EQ(dialog.oErrores->column(2)->nAlignment, taCENTER);

    // Adds the margin and all column widths. A total equal to the client width means the message
    // column was stretched to fill the grid.
    auto filled = [](TEditBrowse* grid) {
        int used = grid->nMarginWidth;
        for (int w : grid->columnWidths())
            used += w;
        return used;
    };
    EXPECT_GT(dialog.oErrores->column(4)->nWidth, 200);
    EXPECT_EQ(filled(dialog.oErrores), dialog.oErrores->clientWidth());
    // After a resize, the correct-records grid also fills its width once it is made current.
    dialog.resize(700, 400);
    dialog.oTabs->setCurrentWidget(dialog.oCorrectos);
    EXPECT_EQ(filled(dialog.oCorrectos), dialog.oCorrectos->clientWidth());
    EXPECT_EQ(dialog.oErrores->nLen(), 1);
}

// Not a check: with LODRIX_SCREENSHOT set (run under a virtual display), the
// dialog with an answer's rows is written to that PNG file for the README.
TEST_F(SiiResultDialog, Screenshot)
{
    const QString target = qEnvironmentVariable("LODRIX_SCREENSHOT");
    if (target.isEmpty())
        GTEST_SKIP();
    SiiRespuesta r;
    r.leida = true;
    const QString csv = QStringLiteral("A7XQ3K2LPM4R8T9V");
    // Five accepted rows, one accepted with a message and one error give both tabs content.
    for (int i = 1; i <= 5; ++i)
        r.correctos << SiiEntrada{QStringLiteral("F-2024/%1").arg(i), QStringLiteral("0%1/02/2024").arg(i), {}, {}, csv, {}};
    r.correctos << SiiEntrada{QStringLiteral("F-2024/6"), QStringLiteral("06/02/2024"), {}, {}, csv,
                              QStringLiteral("Aceptado con errores: el NIF de la contraparte no está identificado")};
    r.errores << SiiEntrada{QStringLiteral("F-2024/7"), QStringLiteral("07/02/2024"), {}, {}, {},
                            QStringLiteral("1117 - El NIF no está identificado en el censo de la AEAT")};
    TSIIResult dialog(nullptr, r);
    dialog.show();
    // A short wait lets the dialog paint before it is grabbed.
    QTest::qWait(200);
    EXPECT_TRUE(dialog.grab().save(target));
}

}  // namespace
}  // namespace lodrix
