/*
 * Holds the two code-table descriptions as immutable statics, along with the logic their windows
 * share. That logic builds the list statement from an order, finds the row for a typed character,
 * normalizes a typed code and checks a new code against the table. The typed-character search
 * compares Windows-1252 bytes folded like the connection's upper(). This makes its comparison work
 * on the same bytes the list was sorted by.
 */
#include "accounts/codetables.h"

#include "core/autonumber.h"
#include "core/utilfuncs.h"
#include "platform/codec.h"
#include "platform/sqldataset.h"
#include "platform/sqlitedatasource.h"

namespace lodrix {

namespace {

// The bytes SQLite compares, folded as the connection's upper() folds them.
QByteArray storedBytes(const QString& text, bool upper)
{
    // Each character becomes one byte, so the byte-wise QByteArray comparison in rowForTypedChar
    // orders values as their stored bytes are ordered.
    QByteArray bytes = toWindows1252(text);
    if (upper)
        for (char& c : bytes)
            c = char(upperWindows1252(static_cast<unsigned char>(c)));
    return bytes;
}

}  // namespace

const CodeTableKind& estadosKind()
{
    static const CodeTableKind kind{QStringLiteral("Estados"),
                                    QStringLiteral("TEstados"),
                                    QStringLiteral("Estados"),
                                    QStringLiteral("estados"),
                                    QStringLiteral("TFichaEstados"),
                                    QStringLiteral("Estados de cartera"),
                                    QStringLiteral("estado"),
                                    QStringLiteral("Estados"),
                                    true,
                                    false};
    return kind;
}

const CodeTableKind& conceptosKind()
{
    static const CodeTableKind kind{QStringLiteral("Conceptos"),
                                    QStringLiteral("TConceptos"),
                                    QStringLiteral("Conceptos"),
                                    QStringLiteral("conceptos"),
                                    QStringLiteral("TFichaConceptos"),
                                    QStringLiteral("Conceptos de diario"),
                                    QStringLiteral("concepto"),
                                    QStringLiteral("Conceptos"),
                                    false,
                                    true};
    return kind;
}

QString CodeTableOrder::expression() const
{
    // For example, field "Descri" with upper set gives "upper(Descri)". The field name is spliced
    // into the SQL as it is.
    return upper ? QStringLiteral("upper(") + field + u')' : field;
}

CodeTableOrder orderAfterClick(const CodeTableKind& kind, const QString& field)
{
    // A header click always replaces the order with the clicked column. Whether that column is
    // upper-cased depends only on the kind: yes for states, no for concepts.
    return {field, kind.upperOrderAfterClick};
}

QString listStatement(const CodeTableKind& kind, const CodeTableOrder& order)
{
    return QStringLiteral("SELECT Codigo, Descri FROM ") + kind.table + QStringLiteral(" ORDER BY ") + order.expression();
}

int rowForTypedChar(const SqliteDataset& rows, const CodeTableKind& kind, const CodeTableOrder& order, QChar typed)
{
    const int field = rows.FieldPos(order.field);
    if (field < 0)
        return 0;
    // The typed character is always folded. The row values are folded only when the order is
    // upper-cased or the kind asks for it. So for concepts ordered by code, a typed "a" searches
    // like "A".
    const QByteArray wanted = storedBytes(QString(typed), true);
    const bool upperValue = order.upper || kind.upperTypedSearch;
    // The scan relies on the dataset already being in the order of order.expression(). For values
    // "01", "05", "10" and typed '1', "05" is below "1" and "10" is not, so it returns 3.
    for (int i = 0; i < rows.RecCount(); ++i)
        if (storedBytes(rows.rowAt(i).value(field).toText(), upperValue) >= wanted)
            return i + 1;
    return 0;
}

QString storedCode(const QString& typed)
{
    const QString code = typed.trimmed();
    return asksForNumber(code) ? code : CEROS(Value(code), kCodeLength);
}

CodeCheck checkNewCode(SqliteDataSource& db, const CodeTableKind& kind, const QString& typed)
{
    const QString code = storedCode(typed);
    // The empty check uses the raw trimmed text, so an empty entry is caught before its
    // zero-filled form could be looked up.
    if (typed.trimmed().isEmpty())
        return CodeCheck::Empty;
    // Placeholder codes skip the lookup because they are numbered on save.
    if (asksForNumber(code))
        return CodeCheck::Accepted;
    // The code is bound as a parameter; only the table name, taken from the kind, is spliced in.
    const Value found = db.QueryValue(QStringLiteral("SELECT Codigo FROM ") + kind.table + QStringLiteral(" WHERE Codigo=?"),
                                      {}, {Value(code)});
    return found.isNil() ? CodeCheck::Accepted : CodeCheck::Duplicate;
}

}  // namespace lodrix
