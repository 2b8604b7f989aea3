/*
 * Opens a help archive as a Qt resource bundle under a root of its own, reads its index into
 * pages, and answers lookups by topic and by full-text search. open registers the file, parses the
 * index, and sets path, root and pages only once every step has worked. isOpen depends on root_,
 * so a failed open leaves the object closed. html, urlOf and search all reach the pages through
 * that root, and the destructor unregisters the bundle with the same path and root.
 */
#include "help/helpfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QResource>

namespace lodrix {

namespace {

// Each open help file gets its own place among the resources, so a test
// can open several without one hiding another.
QString nextRoot()
{
    // The counter only grows, so roots are never reused: "/lodrixhelp1", "/lodrixhelp2", and so
    // on.
    static int count = 0;
    return QStringLiteral("/lodrixhelp%1").arg(++count);
}

QString plainText(const QString& html)
{
    // Each tag becomes a space so the words on either side stay apart: "a<br>b" gives "a b".
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.replace(tags, QStringLiteral(" "));
    return text;
}

QString foldWords(const QString& text)
{
    QString out;
    // NFD splits an accented letter into the letter plus a non-spacing mark, and the mark is
    // dropped, so "Línea" folds to "linea". Any other character becomes a space and separates
    // words.
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.isLetterOrNumber())
            out += c.toLower();
        else if (c.category() != QChar::Mark_NonSpacing)
            out += u' ';
    }
    return out;
}

}  // namespace

QString normaliseHelpTopic(const QString& topic)
{
    // Same folding as foldWords, but separators are dropped too: "Cartera de efectos" gives
    // "carteradeefectos".
    QString out;
    for (const QChar c : topic.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber())
            out += c.toLower();
    return out;
}

QString helpFilePath()
{
    // The path beside the program is tried first, then the build path if one is defined. If
    // neither exists, the path beside the program is returned anyway, so open's error message
    // names it.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/Lodrix.xhlp");
    if (QFileInfo::exists(beside))
        return beside;
#ifdef LODRIX_HELP_BUILT
    if (QFileInfo::exists(QStringLiteral(LODRIX_HELP_BUILT)))
        return QStringLiteral(LODRIX_HELP_BUILT);
#endif
    return beside;
}

HelpFile::~HelpFile()
{
    if (isOpen())
        QResource::unregisterResource(path_, root_);
}

bool HelpFile::open(const QString& path, QString* error)
{
    const auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    // One archive per object; opening a second time is refused.
    if (isOpen())
        return fail(QStringLiteral("El archivo de ayuda ya está abierto."));
    // The number is taken before the checks, so a failed open still uses one up.
    const QString root = nextRoot();
    if (!QFileInfo::exists(path) || !QResource::registerResource(path, root))
        return fail(QStringLiteral("No se puede abrir el archivo de ayuda \"%1\".").arg(path));
    QFile index(QStringLiteral(":") + root + QStringLiteral("/temas.txt"));
    if (!index.open(QIODevice::ReadOnly)) {
        // The bundle is unregistered so a file without an index leaves nothing registered.
        QResource::unregisterResource(path, root);
        return fail(QStringLiteral("El archivo de ayuda \"%1\" no tiene índice.").arg(path));
    }
    QList<HelpPage> pages;
    for (const QString& raw : QString::fromUtf8(index.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u'|');
        if (parts.size() < 2)
            continue;
        HelpPage page;
        page.file = parts[0].trimmed();
        page.title = parts[1].trimmed();
        // The page file's base name is always one of its topics: "subcuentas.html" answers
        // "subcuentas".
        page.topics << normaliseHelpTopic(QFileInfo(page.file).completeBaseName());
        // Extra topics are separated by commas. Topics that are empty after normalising are
        // skipped, and duplicates are kept.
        if (parts.size() > 2)
            for (const QString& topic : parts[2].split(u','))
                if (!normaliseHelpTopic(topic).isEmpty())
                    page.topics << normaliseHelpTopic(topic);
        pages << page;
    }
    path_ = path;
    root_ = root;
    pages_ = pages;
    return true;
}

const HelpPage* HelpFile::pageFor(const QString& topic) const
{
    const QString key = normaliseHelpTopic(topic);
    if (key.isEmpty())
        return nullptr;
    // When several pages share a topic, the first in contents order wins.
    for (const HelpPage& page : pages_)
        if (page.topics.contains(key))
            return &page;
    return nullptr;
}

QString HelpFile::urlOf(const QString& file) const
{
    return QStringLiteral("qrc:") + root_ + u'/' + file;
}

QString HelpFile::html(const QString& file) const
{
    QFile f(QStringLiteral(":") + root_ + u'/' + file);
    // Returns an empty string when the object is closed or the page is missing.
    if (!isOpen() || !f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QList<const HelpPage*> HelpFile::search(const QString& query) const
{
    const QStringList words = foldWords(query).split(u' ', Qt::SkipEmptyParts);
    QList<const HelpPage*> found;
    if (words.isEmpty())
        return found;
    for (const HelpPage& page : pages_) {
        // Each word only has to appear somewhere in the folded body text plus title, so "cuenta"
        // matches "subcuentas". Every page is read and folded again on each search.
        const QString text = u' ' + foldWords(plainText(html(page.file)) + u' ' + page.title) + u' ';
        bool all = true;
        for (const QString& word : words)
            all = all && text.contains(word);
        if (all)
            found << &page;
    }
    return found;
}

}  // namespace lodrix
