#include "tax/ui/tmodelo340web.h"

#include "core/features.h"
#include "core/pictures.h"
#include "platform/ui/webview.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace lodrix {

QString leerFicheroScript(const QString& file)
{
    QByteArray array = QJsonDocument(QJsonArray{file}).toJson(QJsonDocument::Compact);
    array = array.mid(1, array.size() - 2);  // the string without the array's brackets
    return QStringLiteral("LeerFichero(true,") + QString::fromUtf8(array) + u')';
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
    auto* strip = new QWidget(this);
    strip->setFixedHeight(46);
    auto* row = new QHBoxLayout(strip);
    auto* text = new QLabel(
        QStringLiteral("Aquí se muestra el programa de ayuda para la declaración del modelo 340 realizado por la AEAT. "
                       "Puede utilizarlo para validar los datos y, si lo desea, hacer la presentación telemática de los "
                       "mismos. Para cualquier duda o aclaración deberá consultarlo directamente con la AEAT."),
        strip);
    text->setWordWrap(true);
    auto* cerrar = new QPushButton(QStringLiteral("&Cerrar"), strip);
    row->addWidget(text, 1);
    row->addWidget(cerrar);
    QObject::connect(cerrar, &QPushButton::clicked, this, [this] { Close(); });
    pageLayout()->addWidget(strip);
    auto* holder = new QWidget(this);
    pageLayout()->addWidget(holder, 1);
    oWeb = WEBVIEW(holder);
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
    const QList<TaskItem> related = {
        featureTask(QStringLiteral("Libro de IVA"), kPicListing, QStringLiteral("LIBROIVA"), oEmpresa),
        featureTask(QStringLiteral("Subcuentas"), kPicSubaccounts, QStringLiteral("SUBCUENTAS"), oEmpresa),
        featureTask(QStringLiteral("Extracto"), kPicStatements, QStringLiteral("EXTRACTOS"), oEmpresa),
    };
    ShowTasks(own, related);
}

}  // namespace lodrix
