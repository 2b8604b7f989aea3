#pragma once
// The settings of this workstation, kept in the registry under
// "Software\Varmelotica\Lodrix\Config".

#include <QString>
#include <functional>

namespace lodrix {

class TParametros {
public:
    static const QString kKeyPath;

    int Scale = 100;                               // display scale in percent
    bool DpiAware = true;                          // follow the monitor's DPI
    QString Fuente = QStringLiteral("Microsoft Sans Serif");  // application font face
    int MenuStyle = 4;                             // style of the menus
    QString Fondo;                                 // background picture file
    bool OcultarPanel = false;                     // the side panel hides itself
    QString Impresora;                             // printer of every listing ("" the default)
    bool SaveGrids = true;                         // list windows keep their column widths
    int AvisarCopias = 0;                          // backup reminder: 0 never, 1 day, 2 week, 3 month
    bool AutoCopia = false;                        // make the due backup without asking
    QString DestinoCopia;                          // zip file of the automatic backup
    bool FecharCopia = false;                      // the date goes into the backup's name
    QString ExportadorQuembra;                     // absolute path of the program that dumps Quembra's tables

    // Reads the key from the current user's settings, else the system's;
    // when neither has it every property keeps its value. A value missing
    // from a key that exists reads as its default (SaveGrids then false).
    TParametros& Load();
    // Writes every property to the current user's key (an empty Fondo or
    // Impresora is deleted from it), then runs the after-save action.
    TParametros& Save();
    // Whether the last Save wrote every value.
    bool saved() const { return saved_; }

    // What Save does afterwards: the main window installs the re-applying of
    // its background and side panel and its repaint.
    static void setAfterSave(std::function<void()> action);
    // The same re-applying after a company's settings were saved.
    static void runAfterSave();

private:
    bool saved_ = false;
};

// The workstation settings of the program, loaded at start-up.
TParametros& OPARAMETROS();

}  // namespace lodrix
