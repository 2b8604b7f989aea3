/*
 * Reads and edits INI-style settings files stored in Windows-1252 with CRLF line ends. Every
 * method reads the whole file afresh, then finds the section by its header and the key inside it,
 * both case-insensitively and taking the first match. Any change is written back through a
 * QSaveFile, so the file is replaced only as a whole. get() converts a value to the type of the
 * default it is given, and set() writes through textOf, with logicals as .T. and .F.; a nil value
 * deletes its key.
 */
#include "platform/inifile.h"

#include "platform/codec.h"
#include "platform/dates.h"
#include "platform/workdir.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace lodrix {

namespace {

// A section header's name, or a null text for any other line.
QString sectionOf(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return {};
    const qsizetype close = t.indexOf(u']');
    // Text after ']' is ignored and a missing ']' takes the rest of the line: "[ Main ] x" and
    // "[Main" both give "Main".
    const QString name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    // Turning a null name into an empty one keeps a header such as "[]" counted as a header, so it
    // still ends the section before it.
    return name.isNull() ? QStringLiteral("") : name;
}

bool isComment(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(u';');
}

// Splits "key = value"; false for lines that hold no key.
bool splitKey(const QString& line, QString* key, QString* value)
{
    if (isComment(line))
        return false;
    const qsizetype eq = line.indexOf(u'=');
    // No '=' (-1) or '=' in the first column (0) means no key; "  =x" passes this test and is
    // refused by the empty-key test below.
    if (eq <= 0)
        return false;
    *key = line.left(eq).trimmed();
    if (key->isEmpty())
        return false;
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString unquote(const QString& v)
{
    // Only matching quotes around two or more characters are removed: "abc" or 'abc' gives abc,
    // while a value opened with ' and closed with " stays as it is.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

// The lines of a section: [first, end) after its header; first = -1 when
// the section is missing.
struct Range {
    qsizetype header = -1;
    qsizetype end = -1;
};

Range findSection(const QStringList& lines, const QString& section)
{
    Range r;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = sectionOf(lines[i]);
        if (name.isNull())
            continue;
        // Once the section is found, the next header ends it; headers before it are passed over.
        // Asked for "a" in "[A]", "x=1", "[B]", this gives header 0 and end 2.
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (sameName(name, section.trimmed()))
            r.header = i;
    }
    // The last section runs to the end of the file.
    if (r.header >= 0)
        r.end = lines.size();
    return r;
}

qsizetype findKey(const QStringList& lines, const Range& r, const QString& key)
{
    for (qsizetype i = r.header + 1; i < r.end; ++i) {
        QString k;
        if (splitKey(lines[i], &k, nullptr) && sameName(k, key.trimmed()))
            return i;
    }
    return -1;
}

QString textOf(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Logical: return v.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case Value::Type::Date: return dateToText(v.toDate());
    default: return v.toText();
    }
}

}  // namespace

namespace {

// A settings file is a few kilobytes; what lies beyond this is not read
// (a damaged or hostile file must not take the memory), and a file that
// long is never rewritten, as the rewrite would lose its tail.
constexpr qint64 kMaxIniBytes = 1 << 20;

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::programIniPath()
{
    return workingFile(QStringLiteral("Lodrix.ini"));
}

QStringList IniFile::readLines() const
{
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // At most kMaxIniBytes are read, and a missing file reads as no lines. A final newline leaves
    // an empty last entry, which is removed below.
    QStringList lines = fromWindows1252(f.read(kMaxIniBytes)).split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool IniFile::writeLines(const QStringList& lines) const
{
    // Refusing to rewrite an over-long file keeps its unread tail from being lost.
    if (QFileInfo(path_).size() > kMaxIniBytes)
        return false;
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += toWindows1252(l);
        bytes += "\r\n";
    }
    // After a short write the QSaveFile is never committed, so the file on disk is left untouched.
    if (f.write(bytes) != bytes.size())
        return false;
    return f.commit();
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    const QStringList lines = readLines();
    const Range r = findSection(lines, section);
    return r.header >= 0 && findKey(lines, r, key) >= 0;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const QStringList lines = readLines();
    const Range r = findSection(lines, section);
    if (r.header < 0)
        return def;
    const qsizetype i = findKey(lines, r, key);
    if (i < 0)
        return def;
    QString k, v;
    splitKey(lines[i], &k, &v);
    return unquote(v);
}

Value IniFile::get(const QString& section, const QString& key, const Value& def) const
{
    // hasKey tells a missing key apart from one present with an empty value, which readString
    // alone could not.
    if (!hasKey(section, key))
        return def;
    const QString text = readString(section, key);
    switch (def.type()) {
    case Value::Type::Number: {
        bool ok = false;
        // Text that is not a number gives back the default rather than zero.
        const double n = text.trimmed().toDouble(&ok);
        return ok ? Value(n) : def;
    }
    // Any text other than .T., in any letter case, reads as false.
    case Value::Type::Logical: return text.trimmed().compare(QLatin1String(".T."), Qt::CaseInsensitive) == 0;
    case Value::Type::Date: return dateFromText(text);
    default: return text;
    }
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    QStringList lines = readLines();
    const Range r = findSection(lines, section);
    const QString k = key.trimmed();
    if (r.header < 0) {
        // A missing section is appended at the end of the file, followed by its key.
        lines << u'[' + section.trimmed() + u']' << k + u'=' + value;
        return writeLines(lines);
    }
    const qsizetype i = findKey(lines, r, k);
    if (i >= 0) {
        QString oldKey;
        splitKey(lines[i], &oldKey, nullptr);
        // The key keeps the spelling it already has in the file; only the value is replaced.
        lines[i] = oldKey + u'=' + value;
    } else {
        qsizetype at = r.end;  // after the section's last line that is not blank
        // For "[A]", "x=1", "", "[B]" the range is 0 to 3; the blank line moves the insertion
        // point to 2, which gives "[A]", "x=1", "y=2", "", "[B]".
        while (at > r.header + 1 && lines[at - 1].trimmed().isEmpty())
            --at;
        lines.insert(at, k + u'=' + value);
    }
    return writeLines(lines);
}

bool IniFile::set(const QString& section, const QString& key, const Value& value)
{
    if (value.isNil())
        return deleteKey(section, key);
    return writeString(section, key, textOf(value));
}

bool IniFile::deleteKey(const QString& section, const QString& key)
{
    QStringList lines = readLines();
    const Range r = findSection(lines, section);
    // A missing section or key counts as already deleted: the method returns true and the file is
    // not rewritten.
    if (r.header < 0)
        return true;
    const qsizetype i = findKey(lines, r, key);
    if (i < 0)
        return true;
    lines.removeAt(i);
    return writeLines(lines);
}

bool IniFile::deleteSection(const QString& section)
{
    QStringList lines = readLines();
    const Range r = findSection(lines, section);
    if (r.header < 0)
        return true;
    // Removes the header and every line up to the next header, blank lines included.
    lines.remove(r.header, r.end - r.header);
    return writeLines(lines);
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const QString& l : readLines()) {
        const QString name = sectionOf(l);
        // A name repeated in any letter case is listed once, under its first spelling; keys()
        // below does the same within a section.
        if (!name.isNull() && !out.contains(name, Qt::CaseInsensitive))
            out << name;
    }
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    const QStringList lines = readLines();
    const Range r = findSection(lines, section);
    QStringList out;
    if (r.header < 0)
        return out;
    for (qsizetype i = r.header + 1; i < r.end; ++i) {
        QString k;
        if (splitKey(lines[i], &k, nullptr) && !out.contains(k, Qt::CaseInsensitive))
            out << k;
    }
    return out;
}

}  // namespace lodrix
