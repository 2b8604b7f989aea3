/*
 * Hosts the agency's immediate-supply portal as a page of the main folder and runs a submission.
 * PrepararArchivo gets the file through preparar, remembers the mode, file and end point, proposes
 * the file to the view and loads the submission page. The first successful load of that page
 * writes the end point into it and starts a half-second timer. Each tick reads the answer element
 * by script. A parsable answer stops the timer, stores the receipt codes and shows the results
 * through mostrarResultado. InicioPortal stops any pending wait.
 */
#include "tax/ui/tsiiweb.h"

#include "core/empresa.h"
#include "core/features.h"
#include "core/pictures.h"
#include "listwindow/mainfolder.h"
#include "platform/inifile.h"
#include "platform/prompter.h"
#include "platform/ui/webview.h"
#include "tax/ui/agencyweb.h"
#include "tax/ui/tsii.h"
#include "tax/ui/tsiiresult.h"

#include <QTimer>

namespace lodrix {

namespace {

// Runs the dialog modally. Only an accepted dialog, which means a written file, yields its book,
// mode and file.
std::optional<SiiPreparado> prepararConDialogo(TEMPRESA* company)
{
    TSII dialog(menuDialogParent(), company);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return SiiPreparado{dialog.oLibro, dialog.oModo, dialog.oFichero};
}

void mostrarDialogo(const SiiRespuesta& respuesta)
{
    TSIIResult dialog(menuDialogParent(), respuesta);
    dialog.exec();
}

}  // namespace

QString endPointScript(const QString& endPoint)
{
    // The value goes through scriptString. The function returns false when neither element exists.
    return QStringLiteral("(function(v){var e=document.getElementById('end-point')||document.getElementById('EPT');"
                          "if(!e)return false;e.value=v;return true;})(")
           + scriptString(endPoint) + u')';
}

QString respuestaScript()
{
    // Yields an empty string when the element is absent, which ProcesarRespuesta takes as no
    // answer yet.
    return QStringLiteral("(function(){var e=document.getElementById('divDatosRespuesta');"
                          "return e?e.textContent:'';})()");
}

TSIIWeb::TSIIWeb(TNewFolder* folder, TEMPRESA* empresa)
    : TFormFolder(folder, empresa, QStringLiteral("TSIIWeb")),
      oPaginas(siiPaginas(IniFile::program())),
      preparar(prepararConDialogo),
      mostrarResultado(mostrarDialogo)
{
}

void TSIIWeb::CreateForm()
{
    setWindowTitle(QStringLiteral("SII (Suministro Inmediato de Información)"));
    XHtmlHelp = QStringLiteral("sii");
    cIcon = QStringLiteral("AEAT");
    oTimer1 = new QTimer(this);
    // Ticks every 500 ms once started; nothing starts it until the submission page loads.
    oTimer1->setInterval(500);
    QObject::connect(oTimer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    oWeb = addAgencyWebView(*this, QStringLiteral("Este es el portal de la Agencia Tributaria para el SII. Para "
                                                  "cualquier duda o aclaración deberá consultarlo directamente con "
                                                  "la AEAT."));
    if (oWeb) {
        webViewOnLoadFinished(oWeb, [this](bool ok) {
            // The first completed load of the submission page only; a
            // failed one (a doubted certificate) sends nothing.
            if (!lEsperandoEnvio || !ok)
                return;
            // Cleared first, so later loads of the same page, such as after the user sends,
            // neither rewrite the end point nor restart the timer.
            lEsperandoEnvio = false;
            SetEndPoint();
            oTimer1->start();
        });
        InicioPortal();
    }
}

void TSIIWeb::UpdateTasks()
{
    const QList<TaskItem> own = {
        {QStringLiteral("Inicio del portal"), kPicListing, [this] { InicioPortal(); }},
        {QStringLiteral("Portal de pruebas"), kPicListing, [this] { InicioPortal(true); }},
        {QStringLiteral("Preparar y enviar datos"), kPicTransfer, [this] { PrepararArchivo(); }},
        {},
        {QStringLiteral("Cerrar"), kPicClose, [this] { Close(); }},
    };
    // The caption is too long for the pane's heading.
    ShowTasks(own, agencyRelatedTasks(oEmpresa), QStringLiteral("SII"));
}

void TSIIWeb::InicioPortal(bool pruebas)
{
    // Stopping the timer and clearing the flag keeps an earlier submission's answer from being
    // read after returning to the portal.
    oTimer1->stop();
    lEsperandoEnvio = false;
    if (oWeb)
        webViewLoad(oWeb, QUrl(pruebas ? oPaginas.portalPruebas : oPaginas.portal));
}

void TSIIWeb::PrepararArchivo()
{
    const std::optional<SiiPreparado> hecho = preparar(oEmpresa);
    if (!hecho)
        return;
    // An earlier wait stops only once a new file exists; a cancelled dialog leaves it running.
    oTimer1->stop();
    lModoPruebas = hecho->modo == SiiModo::Pruebas;
    cFichero = hecho->fichero;
    // The end point depends on both the book and the mode; for example, issued invoices in test
    // mode take the issued test end point from oPaginas.
    cEndPoint = siiEndPoint(oPaginas, hecho->libro == SiiLibro::Emitidas, lModoPruebas);
    if (!oWeb) {
        // Without the page the file is handed over by hand.
        MsgInfo(QStringLiteral("Se ha generado el fichero de datos:\r\n\r\n") + cFichero + QStringLiteral("\r\n\r\n")
                + QStringLiteral("La página del SII no se puede mostrar aquí: presente el fichero") + QStringLiteral("\r\n")
                + QStringLiteral("en la sede electrónica de la AEAT desde un navegador."));
        return;
    }
    // Set before the load starts, so the load-finished handler sees it.
    lEsperandoEnvio = true;
    webViewProposeFile(oWeb, cFichero);
    webViewLoad(oWeb, QUrl(lModoPruebas ? oPaginas.envioPruebas : oPaginas.envio));
    MsgInfo(QStringLiteral("Se ha generado el fichero de datos:\r\n\r\n") + cFichero + QStringLiteral("\r\n\r\n")
            + QStringLiteral("Para validar los datos y presentar la declaración por vía") + QStringLiteral("\r\n")
            + QStringLiteral("telemática, deberá seleccionarlo en la página web que se") + QStringLiteral("\r\n")
            + QStringLiteral("mostrará a continuación y pulsar el botón 'Enviar'"));
}

void TSIIWeb::SetEndPoint()
{
    if (oWeb)
        webViewRunScript(oWeb, endPointScript(cEndPoint));
}

void TSIIWeb::Timer1Timer()
{
    // polling_ allows one script at a time; a tick that comes while a result is pending is
    // skipped.
    if (!oWeb || polling_)
        return;
    polling_ = true;
    // The QPointer lets the callback detect a page destroyed before the script returns.
    QPointer<TSIIWeb> self(this);
    webViewRunScript(oWeb, respuestaScript(), [self](const QVariant& result) {
        if (!self)
            return;
        self->polling_ = false;
        // A result that arrives after the timer was stopped, by InicioPortal or by a new
        // preparation, is dropped.
        if (self->oTimer1->isActive())
            self->ProcesarRespuesta(result.toString());
    });
}

void TSIIWeb::ProcesarRespuesta(const QString& text)
{
    std::optional<SiiRespuesta> respuesta = leerRespuestaSii(text, lModoPruebas);
    if (!respuesta)
        return;
    oTimer1->stop();
    // Receipt codes are stored only when leida is set; the results are shown either way.
    if (respuesta->leida)
        guardarCsvSii(*oEmpresa->database(), *respuesta, oEmpresa->config(QStringLiteral("NIF")).toText());
    mostrarResultado(*respuesta);
}

TSIIWeb* SIIWEB(TEMPRESA* company)
{
    company = menuCompany(company);
    TNewFolder* folder = mainFolder();
    // With no company or no main folder, no page is created and null is returned.
    if (!company || !folder)
        return nullptr;
    auto* page = new TSIIWeb(folder, company);
    page->New();
    page->Select();
    return page;
}

}  // namespace lodrix
