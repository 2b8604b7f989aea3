#pragma once
// The two small code tables of a company, bill states (Estados) and entry
// concepts (Conceptos): what tells them apart, and the logic their windows
// share, without the windows.

#include <QString>

namespace lodrix {

class SqliteDataSource;
class SqliteDataset;

struct CodeTableKind {
    QString table;
    QString windowClass;  // the list window, "T" + table
    QString caption;
    QString helpTopic;
    QString formClass;  // the record form, "TFicha" + table
    QString formCaption;
    QString logWord;    // "Save " + logWord + " " + code
    QString accessName;
    // States order by the upper-cased column after a header click;
    // concepts by the column itself.
    bool upperOrderAfterClick = false;
    // Concepts upper-case the order value before a typed character is
    // compared with it; states compare the order value as it is.
    bool upperTypedSearch = false;
};

const CodeTableKind& estadosKind();
const CodeTableKind& conceptosKind();

// The order of a code-table list: a column, upper-cased or not.
struct CodeTableOrder {
    QString field = QStringLiteral("Codigo");
    bool upper = false;

    QString expression() const;
};

CodeTableOrder orderAfterClick(const CodeTableKind& kind, const QString& field);
QString listStatement(const CodeTableKind& kind, const CodeTableOrder& order);

// The first row (1-based) whose order value is at or after the typed
// character, upper-cased, in the order of the stored texts; 0 when none.
int rowForTypedChar(const SqliteDataset& rows, const CodeTableKind& kind, const CodeTableOrder& order, QChar typed);

// Codes are two digits; "??" is numbered when the record is saved.
inline constexpr int kCodeLength = 2;
// The code a record stores: question marks as they are, else zero-filled.
QString storedCode(const QString& typed);

enum class CodeCheck { Empty, Duplicate, Accepted };
CodeCheck checkNewCode(SqliteDataSource& db, const CodeTableKind& kind, const QString& typed);

}  // namespace lodrix
