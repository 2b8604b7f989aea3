#pragma once
// The page that shows the agency's validation program of the 340 on the
// data file just written: it makes the program read the file, then save
// the return, each one second after a completed load.

#include "listwindow/tformfolder.h"

namespace lodrix {

class TModelo340Web : public TFormFolder {
public:
    TModelo340Web(TNewFolder* folder, TEMPRESA* empresa, const QString& fichero, const QString& modelo);

    // Whether the page can be shown (the build has the web engine).
    static bool available();

    void CreateForm() override;
    void UpdateTasks() override;
    // A completed load: the next step one second later.
    void LoadFinished();
    void NextStep();
    // A script of the agency's page; its errors are ignored.
    void RunScript(const QString& script);

    QString cFichero;
    QString cModelo;
    int nStep = 1;
    QWidget* oWeb = nullptr;
};

// The call that makes the agency's page read the file, the path as a
// JSON string literal so no character of it can act as script.
QString leerFicheroScript(const QString& file);

}  // namespace lodrix
