/*
 * Loads, saves and lists print forms. Load resets the form and fetches its text from a built-in
 * resource or a file under cDir_. It remembers the path and bytes read and hands them to loadText.
 * Save compares the file on disk with those bytes, then replaces it through QSaveFile, keeping a
 * ".bak" copy. SaveAs, Select and Edit call static hooks that windows install, and answer false or
 * return when a hook is empty. Formatos gathers the family's files from cDir_, then the working
 * folder's "Lst", then the built-in forms.
 */
#include "printforms/impreso.h"

#include "core/pathfuncs.h"
#include "platform/workdir.h"
#include "printforms/builtinforms.h"
#include "printforms/formreader.h"
#include "printforms/formwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace lodrix {

namespace {

// A form file's bytes: "" when it does not exist; refused (and "") when it
// is larger than a form text may be.
QByteArray readFormFile(const QString& path, bool* refused = nullptr)
{
    QFile f(path);
    // A missing or unreadable file answers empty without setting `refused`, so Load falls back to
    // one default page.
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return {};
    // An oversized file sets `refused`; Load then skips loadText, and the form keeps no pages
    // after Reset.
    if (f.size() > kMaxFormText) {
        if (refused)
            *refused = true;
        return {};
    }
    return f.readAll();
}

// Replaces the file only once the whole text is safely written; its former
// bytes are kept under the name with ".bak" appended.
bool replaceKeepingBackup(const QString& path, const QByteArray& bytes)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // After a short write or a failed flush, the writing is cancelled and the existing file stays
    // as it was.
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        out.cancelWriting();
        return false;
    }
    // A backup is made only when a file is being replaced. An old ".bak" is removed first, because
    // QFile::copy does not overwrite an existing file.
    if (QFileInfo::exists(path)) {
        const QString bak = path + QStringLiteral(".bak");
        if ((QFileInfo::exists(bak) && !QFile::remove(bak)) || !QFile::copy(path, bak)) {
            out.cancelWriting();
            return false;
        }
    }
    // The commit comes after the copy, so the ".bak" holds the former bytes and not the new ones.
    return out.commit();
}

}  // namespace

QVImpreso::QVImpreso() : cDir_(workingFolder()) {}

QVImpreso::~QVImpreso() = default;

const PropertyTable& QVImpreso::properties() const
{
    // Built once and shared by every QVImpreso.
    static const PropertyTable table({cargoProperty(), memberProperty("Descripcion", &QVImpreso::Descripcion, QString())});
    return table;
}

void QVImpreso::SetcDir(const QString& dir)
{
    const QString path = MERGEPATH(workingFolder(), dir);
    // An empty name or a folder that does not exist leaves cDir_ unchanged.
    if (!dir.isEmpty() && QFileInfo(path).isDir())
        cDir_ = QDir::cleanPath(path);
}

QVImpreso& QVImpreso::New(const QString& basename)
{
    if (!basename.isEmpty())
        cBasename = basename;
    return *this;
}

void QVImpreso::Reset()
{
    Descripcion.clear();
    pages_.clear();
}

QVImpresoPagina* QVImpreso::appendPage()
{
    pages_.push_back(std::make_unique<QVImpresoPagina>(this));
    return pages_.back().get();
}

bool QVImpreso::removePage(const QVImpresoPagina* page)
{
    return eraseOwned(pages_, page);
}

QVImpresoPagina* QVImpreso::AddPagina()
{
    QVImpresoPagina* page = appendPage();
    // The five bands are added in order: page header, header, detail, document footer, page
    // footer.
    page->AddItem(std::make_unique<QVImpresoBanda>(page, QStringLiteral("Encabezado de página"), kEncabezadoDePagina, 0));
    page->AddItem(std::make_unique<QVImpresoBanda>(page, QStringLiteral("Cabecera"), kCabecera, 25));
    page->AddItem(std::make_unique<QVImpresoBanda>(page, QStringLiteral("Detalle"), kDetalle, 25));
    page->AddItem(std::make_unique<QVImpresoBanda>(page, QStringLiteral("Pie del documento"), kPieDeDocumento, 25));
    page->AddItem(std::make_unique<QVImpresoBanda>(page, QStringLiteral("Pie de página"), kPieDePagina, 0));
    return page;
}

QVImpreso& QVImpreso::Load(const QString& name)
{
    Reset();
    cFile = name;
    bool refused = false;
    // A name without extension is a built-in form; readPath_ is then empty, so Save never matches
    // it and skips the changed-on-disk check.
    const bool builtIn = EXTRACTEXT(name).isEmpty();
    const QByteArray bytes = builtIn ? builtInForm(cFileExt, name) : readFormFile(MERGEPATH(cDir_, name), &refused);
    readPath_ = builtIn ? QString() : MERGEPATH(cDir_, name);
    readBytes_ = bytes;
    if (!refused)
        loadText(bytes);
    // The "Página" field is reset to 0 on every load, whatever the outcome.
    Campos[QStringLiteral("Página")] = 0;
    return *this;
}

void QVImpreso::loadText(const QByteArray& bytes)
{
    // Empty text, from a missing file or an unknown built-in name, gives one page with the five
    // usual bands.
    if (bytes.isEmpty()) {
        Reset();
        AddPagina();
    } else {
        readFormText(*this, bytes);
    }
}

void QVImpreso::End()
{
    // Entries holding a null table are skipped; all entries are cleared afterwards.
    for (const auto& [alias, table] : Tablas)
        if (table)
            table->End();
    Tablas.clear();
}

QByteArray QVImpreso::saveText() const { return formFileText(*this); }

bool QVImpreso::Save(const QString& fileName)
{
    if (!fileName.isEmpty())
        cFile = fileName;
    // With no name at all, SaveAs asks for one and calls Save again.
    if (cFile.isEmpty())
        return SaveAs();
    saveRefusal_.clear();
    const QByteArray text = saveText();
    if (!QFileInfo(cDir_).isDir() && !RECURSEMAKEDIR(cDir_))
        return false;
    // A name without extension gets cFileExt and the folder: for example, "Factura_0001" becomes
    // cDir_/Factura_0001.qvfto.
    if (EXTRACTEXT(cFile).isEmpty())
        cFile = MERGEPATH(cDir_, cFile + u'.' + cFileExt);
    const QString path = MERGEPATH(cDir_, cFile);
    // The working folder may be an office's: a form another workstation
    // saved since this one was read is not written over.
    if (path == readPath_ && readFormFile(path) != readBytes_) {
        saveRefusal_ = QStringLiteral("No se ha guardado nada: otro usuario ha modificado el formato de impresión ")
                       + cFile
                       + QStringLiteral(" desde que se leyó. Lo diseñado se conserva para que pueda guardarlo con "
                                        "otro nombre.");
        return false;
    }
    if (!replaceKeepingBackup(path, text))
        return false;
    // The path and bytes are updated, so the next save compares against what this one wrote.
    readPath_ = path;
    readBytes_ = text;
    return true;
}

std::function<std::optional<QString>(QVImpreso&)>& QVImpreso::saveAsChooser()
{
    static std::function<std::optional<QString>(QVImpreso&)> chooser;
    return chooser;
}

bool QVImpreso::SaveAs()
{
    if (!saveAsChooser())
        return false;
    const std::optional<QString> answer = saveAsChooser()(*this);
    if (!answer || answer->isEmpty())
        return false;
    // For a family, the answer is a number: base "Factura" and answer "0002" give
    // "Factura_0002.qvfto". Without a family, the answer is the file name.
    cFile = cBasename.isEmpty() ? *answer : cBasename + u'_' + *answer + u'.' + cFileExt;
    return Save();
}

std::function<bool(QVImpreso&, bool)>& QVImpreso::selector()
{
    static std::function<bool(QVImpreso&, bool)> chooser;
    return chooser;
}

std::function<void(QVImpreso&)>& QVImpreso::designer()
{
    static std::function<void(QVImpreso&)> window;
    return window;
}

bool QVImpreso::Select(const QString& basename, bool contextMenu)
{
    if (!basename.isEmpty())
        cBasename = basename;
    // False when no chooser is installed.
    return selector() && selector()(*this, contextMenu);
}

bool QVImpreso::Run(const QString& printerName, bool dialog)
{
    // Print runs only after Select reported a choice.
    return Select() && Print(printerName, dialog);
}

void QVImpreso::Edit()
{
    if (!designer())
        return;
    // The tables stay open while the designer runs, and are closed once the copy has gone out of
    // scope.
    Tablas.openAll();
    {
        QVImpreso copy;
        copy.New(cBasename);
        copy.cFile = cFile;
        copy.cDir_ = cDir_;
        copy.cFileExt = cFileExt;
        copy.cSaveAsName = cSaveAsName;
        copy.Tablas = Tablas;
        copy.Campos = Campos;
        // The copy reads the form from its file, so changes to this form that were never saved do
        // not reach the designer.
        copy.Load(cFile);
        designer()(copy);
        // Only what was saved comes back: a new form never saved stays new.
        Load(copy.cFile);
    }
    Tablas.closeAll();
}

QList<FormatoEntry> QVImpreso::Formatos(const QString& basename)
{
    if (!basename.isEmpty())
        cBasename = basename;
    QList<FormatoEntry> out;
    QSet<QString> listed;
    const QString prefix = cBasename + u'_';
    const QString suffix = u'.' + cFileExt;
    auto addFolder = [&](const QString& folder) {
        QStringList names;
        // The length check keeps the prefix and suffix from overlapping, so "Factura_.qvfto"
        // passes but "Factura.qvfto" does not.
        for (const QString& n : QDir(folder).entryList(QDir::Files))
            if (n.size() >= prefix.size() + suffix.size() && n.startsWith(prefix, Qt::CaseInsensitive)
                && n.endsWith(suffix, Qt::CaseInsensitive))
                names += n;
        names.sort(Qt::CaseInsensitive);
        for (const QString& n : names) {
            // Names are compared case-insensitively, so a file in cDir_ hides one of the same name
            // in "Lst".
            if (listed.contains(n.toLower()))
                continue;
            listed.insert(n.toLower());
            const QString path = MERGEPATH(folder, n);
            // An unreadable or oversized file gives empty bytes to formDescription.
            out += FormatoEntry{n, folder, formDescription(readFormFile(path))};
        }
    };
    addFolder(cDir_);
    addFolder(MERGEPATH(workingFolder(), QStringLiteral("Lst")));
    // Built-in forms get an empty folder, and their base part is rewritten in cBasename's own
    // case.
    for (const QString& n : builtInForms(cFileExt))
        if (n.startsWith(prefix, Qt::CaseInsensitive))
            out += FormatoEntry{cBasename + n.mid(cBasename.size()), QString(), formDescription(builtInForm(cFileExt, n))};
    return out;
}

}  // namespace lodrix
