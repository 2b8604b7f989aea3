#pragma once
// Balance-format files ("*.bal"): XML layouts of titled columns of groups,
// lines and totals, each with a formula of the balance formula language.
// The user writes them; the program only reads them, except that a working
// folder without any gets the standard statements of the 2008 plan, and
// those it wrote and nobody changed are kept up to date.

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

#include "platform/outcome.h"

namespace lodrix {

struct TBalanceItem {
    QString cTipo = QStringLiteral("L");  // "G" group, "L" line, "T" total
    QString cTitulo;
    QString cFormula;
    std::vector<TBalanceItem> aItems;
};

struct TBalanceCol {
    QString cTitulo;
    int nAncho1 = 60;  // the text part, in characters
    int nAncho2 = 14;  // each amount part
    std::vector<TBalanceItem> aItems;
};

struct TBalance {
    QString cName;
    QString cTitulo;
    QString cTipo;  // plan tags: "PGC1990", "PGC2008", "PYM2008"; empty: any plan
    QList<TBalanceCol> aCols;
    QString cFormula;

    // The non-empty lines of cFormula, trimmed.
    QStringList formulaLines() const;
};

// Files larger than this are refused: a layout is a few kilobytes.
constexpr qsizetype kMaxBalanceFileSize = 4 * 1024 * 1024;
// Deeper item nesting is refused rather than followed.
constexpr int kMaxBalanceNesting = 32;

// Reads a document; `complete` tells whether it was read to its end without
// error (otherwise what was read up to the error is kept). A document type
// declaration is an error: no entity of the file is ever expanded.
TBalance readBalanceFormat(const QByteArray& bytes, bool* complete = nullptr);

// Reads a file: an empty format when it cannot be opened; what was read,
// refused with "Error al leer " + the file name, when not read to its end.
TBalance LEERBALANCE(const QString& fileName, Outcome& read);

// The file names of the standard statements that the program carries: the
// balance sheet and the profit and loss account of the 2008 plan in its
// normal, abbreviated and small-company models.
QStringList standardBalanceFormats();

// Writes the standard statements into a folder that holds no "*.bal" file
// at all. In a folder with formats, a standard one that is still exactly as
// an earlier version of the program wrote it is replaced by the current
// one; one the user edited is the user's and stays as it is, and one the
// user deleted stays deleted. Returns the files written; a file that cannot
// be written is skipped.
QStringList writeStandardBalanceFormats(const QString& folder);

// Whether `content` is an earlier version of the standard format `name`, as
// the program wrote it.
bool isEarlierStandardFormat(const QString& name, const QByteArray& content);

}  // namespace lodrix
