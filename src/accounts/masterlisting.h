#pragma once
// The listings of the four master tables (accounts, subaccounts, entry
// concepts, bill states): what sets each apart, the selection a dialog
// gathers, its statement with bound codes, and the listing written to a
// sink. No widgets here.

#include "platform/value.h"

#include <QString>
#include <QStringList>

namespace lodrix {

class ListingSink;
class Progress;
class TEMPRESA;

struct MasterListingColumn {
    QString title;
    int width;
    QString align;  // "L" or "C"
};

// How a range field of the dialog takes a code.
enum class RangeField {
    Account,     // 6 digits, lookup of accounts
    Subaccount,  // 10 digits, lookup of subaccounts, typed short codes expanded
    Code,        // 2 digits, zero-filled
    Premises,    // 4 digits, zero-filled, lookup of premises
};

struct MasterListingKind {
    QString table;
    QString caption;
    QString helpTopic;
    QString fromLabel;
    QString toLabel;
    RangeField field;
    QString picture;
    int length;
    QString defaultTo;
    bool hasLevel;         // accounts: the "Nivel" choice
    QString textColumn;    // the second column, also the second order
    QStringList orders;    // "Ordenar por" items: the code, then the text
    QString title;         // the listing's title
    QList<MasterListingColumn> columns;
    QString extraColumn;   // a third column listed ("Tipo" of the chart), or none
    int progressEvery;     // rows between updates of the progress window
};

const MasterListingKind& cuentasListing();
const MasterListingKind& subcuentasListing();
const MasterListingKind& conceptosListing();
const MasterListingKind& estadosListing();

// The "Nivel" items of the chart listing and its default.
const QStringList& accountLevels();
inline const QString kDefaultAccountLevel = QStringLiteral("4");

// What the dialog gathered.
struct MasterListingOptions {
    QString from;
    QString to;
    QString level = kDefaultAccountLevel;  // accounts only
    int order = 0;                          // index into the kind's orders
};

// A statement with its parameters.
struct BoundStatement {
    QString sql;
    ValueList params;
};

// The codes from and to, trimmed (concepts and states zero-filled); the
// level of the chart listing bounds the code's length, except "6".
BoundStatement masterListingStatement(const MasterListingKind& kind, const MasterListingOptions& options);
// The number of rows the listing will have, for the progress bar.
BoundStatement masterListingCount(const MasterListingKind& kind, const MasterListingOptions& options);

// Writes the listing of the company's table to the sink: heading, columns,
// the rows inside the progress window (a cancel keeps the rows written so
// far), one empty row so that an empty listing still has its column
// titles. The caller ends the sink.
void writeMasterListing(ListingSink& sink, TEMPRESA& company, const MasterListingKind& kind,
                        const MasterListingOptions& options);

// The row loop: adds the statement's rows, updating the progress window
// every kind.progressEvery rows; stops when it is cancelled. Returns the
// rows added.
int Listar(ListingSink& sink, TEMPRESA& company, const MasterListingKind& kind, const MasterListingOptions& options,
           Progress& progress);

}  // namespace lodrix
