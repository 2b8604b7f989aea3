/*
 * Drives the agency's validation page of the 340 inside a web view. CreateForm loads the local
 * page. Each completed load schedules NextStep one second later. NextStep first makes the page
 * read the data file, then makes it save the return. nStep moves from 1 to 2 to 3; from 3 on,
 * LoadFinished schedules nothing more. UpdateTasks offers recalculation and signing as further
 * scripts run through RunScript.
 */
#include "tax/ui/tmodelo340web.h"

#include "core/pictures.h"
#include "platform/ui/webview.h"
#include "tax/ui/agencyweb.h"

#include <QTimer>

namespace lodrix {

QString leerFicheroScript(const QString& file)
{
    // The path goes through scriptString, so the page receives it as one string argument of
    // LeerFichero and never as code.
    return QStringLiteral("LeerFichero(true,") + scriptString(file) + u')';
}

TModelo340Web::TModelo340Web(TNewFolder* folder, TEMPRESA* empresa, const QString& fichero, const QString& modelo)
    : TFormFolder(folder, empresa, QStringLiteral("TModelo340Web")), cFichero(fichero), cModelo(modelo)
{
}

bool TModelo340Web::available()
{
    return webViewAvailable();
}

void TModelo340Web::CreateForm()
{
    setWindowTitle(QStringLiteral("Modelo 340"));
    cIcon = QStringLiteral("AEAT");
    oWeb = addAgencyWebView(
        *this,
        QStringLiteral("Aquí se muestra el programa de ayuda para la declaración del modelo 340 realizado por la AEAT. "
                       "Puede utilizarlo para validar los datos y, si lo desea, hacer la presentación telemática de los "
                       "mismos. Para cualquier duda o aclaración deberá consultarlo directamente con la AEAT."));
    // When addAgencyWebView gives no view, no page is loaded and nStep stays at 1.
    if (oWeb) {
        webViewOnLoadFinished(oWeb, [this](bool) { LoadFinished(); });
        webViewLoadLocalPage(oWeb, cModelo);
    }
}

void TModelo340Web::LoadFinished()
{
    if (nStep > 2)
        return;
    QTimer::singleShot(1000, this, [this] { NextStep(); });
}

void TModelo340Web::NextStep()
{
    // nStep advances before the script runs. A load that the script itself triggers therefore
    // schedules the following step, not the same one again.
    if (nStep == 1) {
        nStep = 2;
        RunScript(leerFicheroScript(cFichero));
    } else if (nStep == 2) {
        nStep = 3;  // later loads are the agency's own
        RunScript(QStringLiteral("guardarFicheroDeclaracion()"));
    }
}

void TModelo340Web::RunScript(const QString& script)
{
    // Does nothing without a view; the try/catch wrapper drops whatever the page throws.
    if (oWeb)
        webViewRunScript(oWeb, QStringLiteral("try{") + script + QStringLiteral("}catch(e){}"));
}

void TModelo340Web::UpdateTasks()
{
    const QList<TaskItem> own = {
        {QStringLiteral("Recalcular declaración"), kPicListing,
         [this] { RunScript(QStringLiteral("doRecalcular();recarga(pas);guardarFicheroDeclaracion()")); }},
        {QStringLiteral("Firmar y enviar declaración"), kPicListing, [this] { RunScript(QStringLiteral("FirEnv()")); }},
        {},
        {QStringLiteral("Cerrar"), kPicClose, [this] { Close(); }},
    };
    // The agency's related tasks are listed after this page's own ones.
    ShowTasks(own, agencyRelatedTasks(oEmpresa));
}

}  // namespace lodrix
