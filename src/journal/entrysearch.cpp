/*
 * Turns the filled search fields into one SQL condition over the Diario table with positional
 * parameters, and steps through the matching lines in (Fecha, Asiento, Apunte) order. buildSearch
 * adds one term per filled field, together with its parameter in the same order. findLine wraps
 * that condition and, given the last hit, asks only for lines that sort after it, so repeated
 * calls walk the matches one by one.
 */
#include "journal/entrysearch.h"

#include "platform/sqlitedatasource.h"

namespace lodrix {

SearchCondition buildSearch(const SearchCriteria& c)
{
    QStringList terms;
    SearchCondition s;
    // Term and parameter are appended together, so the n-th "?" always binds the n-th value.
    const auto add = [&](const QString& term, const Value& value) {
        terms << term;
        s.params << value;
    };
    if (c.desdeFecha.isValid())
        add(QStringLiteral("Fecha>=?"), Value(c.desdeFecha));
    if (c.hastaFecha.isValid())
        add(QStringLiteral("Fecha<=?"), Value(c.hastaFecha));
    if (!c.desdeCuenta.trimmed().isEmpty())
        add(QStringLiteral("Cuenta>=?"), Value(c.desdeCuenta.trimmed()));
    if (!c.hastaCuenta.trimmed().isEmpty())
        add(QStringLiteral("Cuenta<=?"), Value(c.hastaCuenta.trimmed()));
    // A zero amount counts as not filled, so a bound of 0 is never applied.
    if (c.desdeImporte && !c.desdeImporte->isZero())
        add(QStringLiteral("Debe+Haber>=?"), c.desdeImporte->toValue());
    if (c.hastaImporte && !c.hastaImporte->isZero())
        add(QStringLiteral("Debe+Haber<=?"), c.hastaImporte->toValue());
    // A typed "%" or "_" is looked for as itself.
    if (!c.empiezaPor.isEmpty())
        add(QStringLiteral("Upper(Concepto) LIKE ? ESCAPE '\\'"), Value(likeLiteral(c.empiezaPor.toUpper()) + u'%'));
    if (!c.contiene.isEmpty())
        add(QStringLiteral("Upper(Concepto) LIKE ? ESCAPE '\\'"),
            Value(u'%' + likeLiteral(c.contiene.toUpper()) + u'%'));
    s.where = terms.join(QStringLiteral(" AND "));
    return s;
}

std::optional<FoundLine> findLine(SqliteDataSource& db, const SearchCondition& condition,
                                  const std::optional<FoundLine>& after)
{
    // The parentheses make the cursor term added below apply to the whole condition, whatever
    // operators it contains.
    QString where = QLatin1Char('(') + condition.where + QLatin1Char(')');
    ValueList params = condition.params;
    // Row-value comparison: a line qualifies only if its key sorts strictly after the previous
    // hit, e.g. the same date and entry but a later Apunte.
    if (after) {
        where += QStringLiteral(" AND (Fecha,Asiento,Apunte)>(?,?,?)");
        params << Value(after->fecha) << Value(after->asiento) << Value(after->apunte);
    }
    const Row r = db.QueryRow(QStringLiteral("SELECT Fecha,Asiento,Apunte FROM Diario WHERE ") + where
                                  + QStringLiteral(" ORDER BY Fecha,Asiento,Apunte LIMIT 1"),
                              params);
    if (r.isEmpty())
        return std::nullopt;
    return FoundLine{r.value(0).toDate(), r.value(1).toText(), r.value(2).toText()};
}

}  // namespace lodrix
