#pragma once
// INI files with the Windows semantics the program's settings files expect:
// sections and keys found without regard to case, blanks around keys and
// values ignored, a value enclosed in matching quotes read without them,
// the first of repeated keys winning, comment lines (";") kept. Writing
// keeps every other line where it was, appends a missing key at the end of
// its section and a missing section at the end of the file, and replaces
// the file through a temporary file and a rename. Files are Windows-1252
// with CR LF line ends.

#include "platform/value.h"

#include <QString>
#include <QStringList>

namespace lodrix {

class IniFile {
public:
    explicit IniFile(QString path);

    // "Lodrix.ini" of the working folder.
    static QString programIniPath();
    static IniFile program() { return IniFile(programIniPath()); }

    const QString& path() const { return path_; }

    bool hasKey(const QString& section, const QString& key) const;
    // The value of a key, or the default when the key is missing (a key
    // present with an empty value gives the empty text).
    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    // Typed by the default: a number, a logical (true only for ".T."), a date
    // (dd/mm/yyyy) or a text; a nil default gives the text, or nil when
    // the key is missing.
    Value get(const QString& section, const QString& key, const Value& def = {}) const;

    // Each returns false when the file cannot be written.
    bool writeString(const QString& section, const QString& key, const QString& value);
    // Logicals as ".T."/".F.", dates dd/mm/yyyy, numbers as plain text; nil
    // deletes the key.
    bool set(const QString& section, const QString& key, const Value& value);
    bool deleteKey(const QString& section, const QString& key);
    bool deleteSection(const QString& section);

    QStringList sections() const;
    QStringList keys(const QString& section) const;

private:
    QStringList readLines() const;
    bool writeLines(const QStringList& lines) const;

    QString path_;
};

}  // namespace lodrix
