/*
 * Splits and joins path texts with the separator passed in, so "/" paths and "\\" paths use the
 * same functions, and wraps a few Qt file calls. The extractors (drive, folder, name, extension)
 * are the building blocks for the rest. ENCODEDIR and DECODEDIR pair RELFILEPATH and MERGEPATH
 * with the working folder and two placeholders. The folder and file functions handle "/" paths
 * only.
 */
#include "core/pathfuncs.h"

#include "platform/workdir.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace lodrix {

namespace {

bool windowsStyle(QChar sep)
{
    return sep == u'\\';
}

Qt::CaseSensitivity caseOf(QChar sep)
{
    return windowsStyle(sep) ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

// Removes "\.\" and "\..\" steps: each ".." with the component before it.
QString normalise(QString p, QChar sep)
{
    // A loop rather than one replace: in "/././" a single pass replaces only the first "/./" and
    // leaves another behind.
    const QString dot = QString(sep) + u'.' + sep;
    while (p.contains(dot))
        p.replace(dot, QString(sep));
    const QString up = QString(sep) + QStringLiteral("..");
    qsizetype from = 0;
    for (;;) {
        const qsizetype i = p.indexOf(up, from);
        if (i < 0)
            break;
        const qsizetype after = i + up.size();
        if (after < p.size() && p[after] != sep) {  // "\..x" is a name, not a step
            from = after;
            continue;
        }
        // The step goes with the component before it. In "/a/b/../c", i is 4 and start is the
        // separator before "b" at 2, so removing 2 to 7 leaves "/a/c". At the front ("/../x")
        // start is 0, so only the step goes, giving "/x".
        const qsizetype start = i > 0 ? qMax<qsizetype>(p.lastIndexOf(sep, i - 1), 0) : 0;
        p.remove(start, after - start);
        from = start;
    }
    return p;
}

bool startsWithFolder(const QString& path, const QString& folder)
{
    if (folder.isEmpty() || !path.startsWith(folder))
        return false;
    // The next character must begin a new component, so a folder "/home/u" does not claim
    // "/home/u2/x".
    return path.size() == folder.size() || path[folder.size()] == u'/' || folder.endsWith(u'/');
}

}  // namespace

QString EXTRACTDRIVE(const QString& path, QChar sep)
{
    if (path.size() >= 3 && path[1] == u':' && path[2] == sep)
        return path.left(2);
    return {};
}

QString EXTRACTPATH(const QString& path, QChar sep)
{
    const qsizetype i = path.lastIndexOf(sep);
    if (i < 0)
        return {};
    // A file right in a drive root keeps the root's separator: "C:\x.txt" gives "C:\", not "C:".
    if (i == 2 && path[1] == u':')
        return path.left(3);
    if (i == 0 && !windowsStyle(sep))
        return QString(sep);
    return path.left(i);
}

QString EXTRACTNAME(const QString& path, QChar sep)
{
    return path.mid(path.lastIndexOf(sep) + 1);
}

QString EXTRACTNAMEONLY(const QString& path, QChar sep)
{
    const QString name = EXTRACTNAME(path, sep);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString EXTRACTEXT(const QString& path, QChar sep)
{
    const QString name = EXTRACTNAME(path, sep);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString NEWFILEEXT(const QString& path, const QString& ext, QChar sep)
{
    // "dir/a.txt" with "csv" or ".csv" gives "dir/a.csv". A path without a folder gives just the
    // new name, since ADDSLASH leaves "" alone.
    return ADDSLASH(EXTRACTPATH(path, sep), sep) + EXTRACTNAMEONLY(path, sep) + (ext.startsWith(u'.') ? ext : u'.' + ext);
}

QString ADDSLASH(const QString& path, QChar sep)
{
    if (path.isEmpty() || path.endsWith(sep))
        return path;
    return path + sep;
}

QString REMOVESLASH(const QString& path, QChar sep)
{
    if (!path.endsWith(sep))
        return path;
    if (path.size() >= 2 && path[path.size() - 2] == u':')
        return path;
    if (path.size() == 1 && !windowsStyle(sep))
        return path;  // the root
    return path.left(path.size() - 1);
}

QString GETPATH(const QString& list, QChar sep)
{
    return REMOVESLASH(list.section(u';', 0, 0), sep);
}

QString MERGEPATH(const QString& directory, const QString& file, QChar sep)
{
    if (!EXTRACTDRIVE(file, sep).isEmpty())
        return file;
    if (file.startsWith(sep)) {
        if (file.size() >= 2 && file[1] == sep)
            return file;  // a network path
        // A rooted file takes only the directory's drive: with "\\", "C:\work" and "\tmp\x" give
        // "C:\tmp\x". With "/" the drive is "", so the file comes back as is.
        return EXTRACTDRIVE(directory, sep) + file;
    }
    QString dir = GETPATH(directory, sep);
    QString name = file;
    const QString up = QStringLiteral("..") + sep;
    // Each leading "../" drops one trailing component of the directory: "/a/b" with "../c" gives
    // "/a/c".
    while (name.startsWith(up)) {
        name.remove(0, up.size());
        const qsizetype i = dir.lastIndexOf(sep);
        if (i == 0 && !windowsStyle(sep))
            dir = QString(sep);  // nothing above the root
        else
            dir = i < 0 ? QString() : dir.left(i);
    }
    return dir.isEmpty() ? name : ADDSLASH(dir, sep) + name;
}

QString RELFILEPATH(const QString& paths, const QString& base, QChar sep)
{
    const bool win = windowsStyle(sep);
    const Qt::CaseSensitivity cs = caseOf(sep);
    QString b = base.section(u';', 0, 0);
    if (win)
        b = b.toUpper();
    QStringList out;
    for (const QString& path : paths.split(u';')) {
        if (path.compare(b, cs) == 0) {
            out << QString();
            continue;
        }
        bool sameRoot;
        if (win)
            sameRoot = path.size() >= 2 && path[0].isLetter() && path[1] == u':' && b.size() >= 2 && b[1] == u':'
                       && path[0].toUpper() == b[0].toUpper();
        else
            sameRoot = path.startsWith(sep) && b.startsWith(sep);
        if (!sameRoot) {
            out << path;
            continue;
        }
        QString p = normalise(win ? path.mid(2) : path, sep);
        QString bb = ADDSLASH(normalise(win ? b.mid(2) : b, sep), sep);
        for (;;) {
            const qsizetype k = p.indexOf(sep);
            if (k < 0 || bb.size() <= k || QStringView(p).left(k + 1).compare(QStringView(bb).left(k + 1), cs) != 0)
                break;
            p.remove(0, k + 1);
            bb.remove(0, k + 1);
        }
        // Worked case: "/home/u/docs/a.txt" against base "/home/u/work". The shared "/", "home/"
        // and "u/" are stripped, leaving "docs/a.txt" and "work/". The one separator left in the
        // base adds one "../", giving "../docs/a.txt".
        if (!p.startsWith(sep))
            p.prepend((QStringLiteral("..") + sep).repeated(bb.count(sep)));
        out << p;
    }
    return out.join(u';');
}

QString ENCODEDIR(const QString& path)
{
    const QString home = QDir::homePath();
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Home is tried first, so a documents folder inside home is encoded under "{USUARIO}".
    // "{DOCUMENTOS}" appears only for a documents folder outside home.
    if (startsWithFolder(path, home))
        return QStringLiteral("{USUARIO}") + path.mid(home.size());
    if (startsWithFolder(path, docs))
        return QStringLiteral("{DOCUMENTOS}") + path.mid(docs.size());
    return RELFILEPATH(path, workingFolder());
}

QString DECODEDIR(const QString& path)
{
    QString p = path;
    p.replace(QStringLiteral("{USUARIO}"), QDir::homePath());
    p.replace(QStringLiteral("{DOCUMENTOS}"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // Once the placeholders are back to folders, MERGEPATH keeps absolute paths and resolves
    // relative ones, "../" steps included, against the working folder.
    return MERGEPATH(workingFolder(), p);
}

bool LISDIR(const QString& name)
{
    if (name.isEmpty())
        return false;
    const QString last = EXTRACTNAME(REMOVESLASH(name));
    if (last.contains(u'*') || last.contains(u'?')) {
        QString folder = EXTRACTPATH(name);
        QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
        // The last part serves as a name filter on its folder, the current one when there is none.
        // Hidden and system entries count; "." and ".." do not.
        return !dir.entryList({last}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
    }
    return QFileInfo::exists(name);
}

bool RECURSEMAKEDIR(const QString& path)
{
    // Levels are built one at a time, each ending in "/". A leading "/" keeps absolute paths
    // absolute, and repeated separators are skipped.
    QString current = path.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        current += part + u'/';
        if (!LISDIR(current) && !QDir().mkdir(current))
            return false;
    }
    return QFileInfo(path.isEmpty() ? QStringLiteral(".") : path).isDir();
}

QString GETTEMPFILE(const QString& folder, const QString& extension, const QString& prefix)
{
    const QString dir = ADDSLASH(folder.isEmpty() ? QDir::tempPath() : folder);
    // QTemporaryFile picks the random part and creates the file with
    // O_EXCL and mode 0600, so the name cannot be taken in between.
    QTemporaryFile file(dir + prefix + QStringLiteral("XXXXXXXX") + (extension.isEmpty() ? QString() : u'.' + extension));
    // Without this the QTemporaryFile destructor would delete the file on return, leaving the
    // caller a name that no longer exists.
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    return file.fileName();
}

QString FILESPACES(const QString& fileName)
{
    return fileName.contains(u' ') ? u'"' + fileName + u'"' : fileName;
}

}  // namespace lodrix
