#pragma once
// A print form: its pages, read from and written to a form file or a
// built-in resource, and the list of the forms of one family.

#include "printforms/pagina.h"
#include "printforms/tabla.h"

#include <QMap>
#include <functional>
#include <optional>

class QObject;

namespace lodrix {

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

    // A name without extension is a built-in form; otherwise a file,
    // relative to cDir() or absolute. What cannot be read gives one default
    // page; a text that is not a form gives none.
    QVImpreso& Load(const QString& name);
    // Loads a form from its file text, as Load does after reading it.
    void loadText(const QByteArray& bytes);
    // Writes the form; the file is replaced only when the whole text was
    // written, and its previous version is kept with ".bak" appended.
    bool Save(const QString& fileName = {});
    bool SaveAs();
    // The forms of the family: files in cDir(), then in the working
    // folder's "Lst", then the built-in forms.
    QList<FormatoEntry> Formatos(const QString& basename = {});

    // Closes and releases every table of Tablas.
    void End();

    // The text with every "[name]" field replaced by its value, formatted
    // through the picture ("=" + name for a named one).
    QString Evaluar(const QString& text, const QString& picture = {}) const;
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

    // Answers the 4-digit number a new form of the family is saved under,
    // or nothing when the user cancels; the save-as dialog installs itself
    // here.
    static std::function<std::optional<QString>(QVImpreso&)>& saveAsChooser();

private:
    // Campos and Tablas only: what a name inside an expression may read.
    std::optional<Value> fieldValue(const QString& name) const;

    QString cDir_;
    std::vector<std::unique_ptr<QVImpresoPagina>> pages_;
};

}  // namespace lodrix
