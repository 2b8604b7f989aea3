/*
 * Builds the audit texts from a dataset's current row: the fields changed since loading, the
 * values of the key fields, or every field. Changed and full listings give one line per field,
 * name + ": " + its display text, joined with CR LF.
 */
#include "core/compararcampos.h"

#include "platform/sqldataset.h"

namespace lodrix {

namespace {
const QString kLineEnd = QStringLiteral("\r\n");
}

QString COMPARARCAMPOS(const SqliteDataset& table, const QStringList& fields)
{
    QList<int> examined;
    // With no names given, every field is examined, by index.
    if (fields.isEmpty()) {
        for (int i = 0; i < table.FieldNames().size(); ++i)
            examined << i;
    } else {
        // The names are trimmed, and those that FieldPos cannot find are skipped; a name given
        // twice is examined twice.
        for (const QString& name : fields)
            if (const int i = table.FieldPos(name.trimmed()); i >= 0)
                examined << i;
    }
    QStringList lines;
    for (int i : std::as_const(examined)) {
        // Both tests are needed: a field written back with its old value counts as changed but
        // gives no line.
        if (!table.FieldChanged(i))
            continue;
        const Value before = table.FieldOldValue(i);
        const Value now = table.FieldGet(i);
        if (before == now)
            continue;
        lines << table.FieldNames().at(i) + QStringLiteral(": ") + before.toDisplayText() + QStringLiteral(" -> ")
                     + now.toDisplayText();
    }
    return lines.join(kLineEnd);
}

QString keyValuesText(const SqliteDataset& table, const QString& keyFields)
{
    QStringList values;
    // Empty pieces are skipped, so "Codigo,,Fecha" gives two values; an unknown name gives the
    // text of an empty Value and keeps its place.
    for (const QString& name : keyFields.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int i = table.FieldPos(name.trimmed());
        values << (i >= 0 ? table.FieldGet(i) : Value()).toDisplayText();
    }
    return values.join(QLatin1Char(','));
}

QString fieldValuesText(const SqliteDataset& table)
{
    QStringList lines;
    for (int i = 0; i < table.FieldNames().size(); ++i)
        lines << table.FieldNames().at(i) + QStringLiteral(": ") + table.FieldGet(i).toDisplayText();
    return lines.join(kLineEnd);
}

}  // namespace lodrix
