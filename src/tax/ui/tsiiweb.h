#pragma once
// The immediate-supply page: the agency's portal in a web view and its
// submission page, on which the user sends the file that the immediate-
// supply dialog prepared. The page is watched for the agency's answer,
// whose receipt codes are stored on the accepted invoices and shown.

#include "listwindow/tformfolder.h"
#include "tax/sii.h"
#include "tax/siirespuesta.h"

#include <functional>
#include <optional>

class QTimer;

namespace lodrix {

// What the immediate-supply dialog prepared.
struct SiiPreparado {
    SiiLibro libro = SiiLibro::Emitidas;
    SiiModo modo = SiiModo::Definitivo;
    QString fichero;
};

class TSIIWeb : public TFormFolder {
public:
    TSIIWeb(TNewFolder* folder, TEMPRESA* empresa);

    void CreateForm() override;
    void UpdateTasks() override;
    void InicioPortal(bool pruebas = false);
    void PrepararArchivo();
    // The answer element's text: nothing while it is empty; otherwise
    // polling stops, the receipt codes are stored and the results shown.
    void ProcesarRespuesta(const QString& text);
    // Puts the end point into the submission page's field.
    void SetEndPoint();
    void Timer1Timer();

    int nImage = 26;
    SiiPaginas oPaginas;
    bool lModoPruebas = false;
    QString cEndPoint;
    QString cFichero;
    QTimer* oTimer1 = nullptr;
    QWidget* oWeb = nullptr;
    // Set while the submission page has not completed its first load.
    bool lEsperandoEnvio = false;

    // The immediate-supply dialog; nothing when it wrote no file.
    std::function<std::optional<SiiPreparado>(TEMPRESA*)> preparar;
    // The results dialog.
    std::function<void(const SiiRespuesta&)> mostrarResultado;

private:
    bool polling_ = false;
};

// The script that puts the end point into whichever of "end-point" and
// "EPT" the page has, the value as a JSON string literal.
QString endPointScript(const QString& endPoint);
// The script that reads the answer element's text as shown.
QString respuestaScript();

// Opens the page for the company (the active one when none) and selects it.
TSIIWeb* SIIWEB(TEMPRESA* company = nullptr);

}  // namespace lodrix
