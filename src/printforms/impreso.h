#pragma once
// A print form: its pages, read from and written to a form file or a
// built-in resource, and the list of the forms of one family.

#include "printforms/pagina.h"
#include "printforms/tabla.h"

#include <QMap>
#include <functional>
#include <optional>

class QObject;
class QRect;

namespace lodrix {

class PrintCanvas;
struct PrintRect;

// One form of a family: its name (a file name, or a built-in form's name),
// its folder ("" for a built-in form) and its description.
struct FormatoEntry {
    QString name;
    QString folder;
    QString descripcion;
};

struct OpcionImpreso {
    QString caption;
    bool ticked = false;
    bool enabled = true;
};

class QVImpreso final : public TComponent {
public:
    QVImpreso();
    ~QVImpreso() override;

    const PropertyTable& properties() const override;
    QString elementName() const override { return QStringLiteral("Formato"); }

    QString cFile;
    QString cBasename;
    QString cFileExt = QStringLiteral("qvfto");
    // The file name "Guardar como..." proposes for a form without family.
    QString cSaveAsName;
    std::optional<double> AlturaMembrete;
    std::optional<double> AlturaPie;
    bool lNullAsBlank = true;
    QString Descripcion;
    QMap<QString, Value> Campos;
    // Shared with the designer's copy of the form.
    QVImpresoTablas Tablas;
    QList<OpcionImpreso> aOpciones;
    bool lPrinting = false;
    QObject* oImpresoEditor = nullptr;

    // Events of the print run; an empty one counts as answering nothing.
    std::function<void(QVImpreso&)> OnBeforePrint;
    std::function<void(QVImpreso&)> OnBeginPrint;
    std::function<void(QVImpreso&)> OnEndPrint;
    std::function<void(QVImpreso&, QVImpresoPagina&, const PrintRect&)> OnPrintPage;
    std::function<void(QVImpreso&, QVImpresoPagina&)> OnPrintedPage;
    std::function<void(QVImpreso&, QVImpresoBanda&, const PrintRect&)> OnPrintBand;
    std::function<void(QVImpreso&, QVImpresoBanda&)> OnPrintedBand;
    // The handler may change the item's rectangle (device pixels).
    std::function<void(QVImpreso&, QVImpresoItem&, QRect&)> OnPrintItem;
    // The table is null for a band without one. OnNextRecord's answer:
    // nil moves the table on, true prints the band again, anything else
    // ends it.
    std::function<Value(QVImpreso&, QVImpresoBanda&, QVImpresoTabla*)> OnNewRecord;
    std::function<Value(QVImpreso&, QVImpresoBanda&, QVImpresoTabla*)> OnNextRecord;

    // The form folder: the working folder at first. A new value is taken
    // only when a folder of that name exists, made absolute against the
    // working folder.
    const QString& cDir() const { return cDir_; }
    void SetcDir(const QString& dir);

    const std::vector<std::unique_ptr<QVImpresoPagina>>& Paginas() const { return pages_; }

    QVImpreso& New(const QString& basename = {});
    void Reset();
    // A page with its background and the five usual bands.
    QVImpresoPagina* AddPagina();
    // A page with its background only.
    QVImpresoPagina* appendPage();
    // Takes the page out of the form and destroys it; false when it is not
    // one of the form's.
    bool removePage(const QVImpresoPagina* page);

    // A name without extension is a built-in form; otherwise a file,
    // relative to cDir() or absolute. What cannot be read gives one default
    // page; a text that is not a form gives none.
    QVImpreso& Load(const QString& name);
    // Loads a form from its file text, as Load does after reading it.
    void loadText(const QByteArray& bytes);
    // Writes the form; the file is replaced only when the whole text was
    // written, and its previous version is kept with ".bak" appended. A
    // form file another workstation changed since Load read it (or since
    // the last save) is not replaced: false, and saveRefusal() says so.
    bool Save(const QString& fileName = {});
    // Why the last Save wrote nothing when it was refused; "" otherwise.
    const QString& saveRefusal() const { return saveRefusal_; }
    bool SaveAs();
    // The forms of the family: files in cDir(), then in the working
    // folder's "Lst", then the built-in forms.
    QList<FormatoEntry> Formatos(const QString& basename = {});

    // Closes and releases every table of Tablas.
    void End();

    // Prints the form on the printer (the workstation's when no name is
    // given), through the print dialog unless `dialog` is false, or into the
    // PDF file without dialog or preview. True when the document was
    // produced.
    bool Print(const QString& printerName = {}, bool dialog = true, const QString& pdfFile = {});
    // The page and band loop on a canvas; false when the device failed.
    bool DoPrint(PrintCanvas& canvas);

    // How Print reaches a printer: the printing windows install the real
    // one; without it only PDF files are written.
    using Printer = std::function<bool(QVImpreso&, const QString& printerName, bool dialog, const QString& pdfFile)>;
    static Printer& printer();
    // Print into a PDF file without dialog: what the default printer does.
    bool printToPdf(const QString& pdfFile);

    // The text with every "[name]" field replaced by its value, formatted
    // through the picture ("=" + name for a named one).
    QString Evaluar(const QString& text, const QString& picture = {}) const;
    // The same with every substituted value passed through `escape`, so
    // that values never change the markup of the text around them.
    QString Evaluar(const QString& text, const std::function<QString(const QString&)>& escape) const;
    // The value of an expression whose names are fields of Campos and
    // Tablas; nil when it cannot be evaluated. Conditions pass true, so that
    // "=" compares whole texts.
    Value EvaluarExpresion(const QString& expression, std::optional<bool> exactComparison = {}) const;
    // A field of Campos, a table field ("alias.field" or a full name), or
    // else the name read as an expression of no fields ("Date()"); none
    // when it has no value.
    std::optional<Value> Expresion(const QString& name) const;

    // The file text of the form.
    QByteArray saveText() const;

    // Answers the 4-digit number a new form of the family is saved under
    // (for a form without family, the file name in the form folder), or
    // nothing when the user cancels; the save-as dialog installs itself
    // here.
    static std::function<std::optional<QString>(QVImpreso&)>& saveAsChooser();

    // Lets the user choose a form of the family (a given base name replaces
    // cBasename), which is then loaded; false when none was chosen.
    bool Select(const QString& basename = {}, bool contextMenu = true);
    // Select, then Print what was chosen.
    bool Run(const QString& printerName = {}, bool dialog = true);
    // Opens the designer on a copy of the form sharing Campos and Tablas;
    // afterwards the form is what the designer saved (unsaved changes are
    // dropped).
    void Edit();
    // The chooser and the designer install themselves here.
    static std::function<bool(QVImpreso&, bool contextMenu)>& selector();
    static std::function<void(QVImpreso& copy)>& designer();

private:
    QString substitute(const QString& text, const QString& picture,
                       const std::function<QString(const QString&)>& escape) const;
    // Campos and Tablas only: what a name inside an expression may read.
    std::optional<Value> fieldValue(const QString& name) const;

    QString cDir_;
    std::vector<std::unique_ptr<QVImpresoPagina>> pages_;
    // The form file as Load read it, or as the last save wrote it.
    QString readPath_;
    QByteArray readBytes_;
    QString saveRefusal_;
};

}  // namespace lodrix
