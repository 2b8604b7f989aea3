#pragma once
// Path texts and a few file and folder operations.
//
// The text functions take the separator as their last argument: "/" here,
// "\\" to work on Windows paths as they come in files from the Windows
// program. With "\\" drives ("C:\") and case-insensitive comparisons apply;
// with "/" a leading "/" is the root and comparisons are exact.

#include <QString>

namespace lodrix {

// The drive ("C:") when characters 2 and 3 are ":" and the separator.
QString EXTRACTDRIVE(const QString& path, QChar sep = u'/');
// Everything before the last separator; a file in a root gives the root
// with its separator; "" without separator.
QString EXTRACTPATH(const QString& path, QChar sep = u'/');
// Everything after the last separator (the whole text without one).
QString EXTRACTNAME(const QString& path, QChar sep = u'/');
// The name without its extension (from its last "." on).
QString EXTRACTNAMEONLY(const QString& path, QChar sep = u'/');
// The name's text after its last ".", without the dot ("" when none).
QString EXTRACTEXT(const QString& path, QChar sep = u'/');
// The path with its extension replaced (a leading dot of ext is kept, none
// added twice).
QString NEWFILEEXT(const QString& path, const QString& ext, QChar sep = u'/');
QString ADDSLASH(const QString& path, QChar sep = u'/');
// One trailing separator removed, except from a root ("C:\", "/").
QString REMOVESLASH(const QString& path, QChar sep = u'/');
// The first entry of a ";"-separated list, through REMOVESLASH.
QString GETPATH(const QString& list = {}, QChar sep = u'/');
// The file name made absolute against the directory ("..\" steps up).
QString MERGEPATH(const QString& directory, const QString& file, QChar sep = u'/');
// Each ";"-separated path made relative to the base (first entry of its
// list) when both are on the same drive (or, with "/", both absolute).
QString RELFILEPATH(const QString& paths, const QString& base, QChar sep = u'/');
// A path under the user's home folder becomes "{USUARIO}" + the rest, one
// under the documents folder "{DOCUMENTOS}" + the rest, anything else
// relative to the working folder; DECODEDIR undoes it.
QString ENCODEDIR(const QString& path);
QString DECODEDIR(const QString& path);

// True when the name (wildcards allowed in its last part) finds an entry.
bool LISDIR(const QString& name);
// Creates every missing level of the folder; false at the first level that
// cannot be created (the levels made before it stay).
bool RECURSEMAKEDIR(const QString& path);
// A new, empty file with an unpredictable name (folder + prefix + random
// characters + "." + extension), created with owner-only rights so nobody
// else can take or read it; "" when the folder cannot hold it.
QString GETTEMPFILE(const QString& folder = {}, const QString& extension = QStringLiteral("tmp"),
                    const QString& prefix = QStringLiteral("TMP"));
// The name in double quotes when it contains a blank.
QString FILESPACES(const QString& fileName);

}  // namespace lodrix
