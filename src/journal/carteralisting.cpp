/*
 * Writes the portfolio listing into a ListingSink. It declares the columns, builds the condition
 * from the options, counts the matching rows for the progress bar, then reads the bills with their
 * subject's title, ordered by due date. Each row's amount is added to the total. A total row and a
 * blank row close the listing, unless it was stopped.
 */
#include "journal/carteralisting.h"

#include "listing/listingsink.h"
#include "platform/progress.h"
#include "platform/sqlitedatasource.h"

#include <QStringList>

namespace lodrix {

namespace {

// The columns follow the order of the SELECT in writeCarteraListing, which kColumns and
// kImporteColumn also rely on.
void addColumns(ListingSink& sink)
{
    const QString text = QStringLiteral("C");
    const QString date = QStringLiteral("D");
    sink.AddColumn(QStringLiteral("Fecha"), date, Value(10), {}, {}, QStringLiteral("C"));
    sink.AddColumn(QStringLiteral("NumDoc"), text, Value(15), {}, {}, QStringLiteral("L"));
    sink.AddColumn(QStringLiteral("Vto"), date, Value(10), {}, {}, QStringLiteral("C"));
    sink.AddColumn(QStringLiteral("NEfecto"), text, Value(10), {}, {}, QStringLiteral("L"));
    sink.AddColumn(QStringLiteral("Banco"), text, Value(10), {}, {}, QStringLiteral("C"));
    sink.AddColumn(QStringLiteral("Sujeto"), text, Value(46), {}, {}, QStringLiteral("L"));
    sink.AddColumn(QStringLiteral("Concepto"), text, Value(33), {}, {}, QStringLiteral("L"));
    sink.AddColumn(QStringLiteral("Importe"), QStringLiteral("N"), Value(13), Value(2),
                   QStringLiteral("@E 99,999,999.99"), QStringLiteral("R"));
    sink.AddColumn(QStringLiteral("Est"), text, Value(3), {}, {}, QStringLiteral("C"));
}

// The SELECT yields nine values, and Importe is at 0-based index 7.
constexpr int kColumns = 9;
constexpr int kImporteColumn = 7;

}  // namespace

// Any kind other than "P" is titled "Cobrar".
QString carteraListingTitle(const QString& tipo)
{
    return QStringLiteral("Listado de Cartera a ")
           + (tipo == QLatin1String("P") ? QStringLiteral("Pagar") : QStringLiteral("Cobrar"));
}

SqlCondition carteraListingCondition(const CarteraListingOptions& o)
{
    // Starts from the kind. Each part added later appends its parameters in the same order as its
    // "?" marks.
    SqlCondition c{QStringLiteral("Cartera.Tipo=?"), {Value(o.tipo)}};
    const auto add = [&c](const QString& part, const Value& value) {
        c.text += part;
        c.params << value;
    };
    // With no start date, bills without a due date are also listed. With a start date, `Vto>=?`
    // leaves out NULL due dates.
    if (!o.desdeVto.isValid()) {
        add(QStringLiteral(" AND (Vto IS NULL OR Vto<=?)"), Value(o.hastaVto));
    } else {
        add(QStringLiteral(" AND Vto>=?"), Value(o.desdeVto));
        add(QStringLiteral(" AND Vto<=?"), Value(o.hastaVto));
    }
    // The lower bound is added only when `from` is not blank. The upper bound is always added,
    // using the trimmed `to`.
    const auto range = [&add](const char* column, const QString& from, const QString& to) {
        const QString name = QString::fromLatin1(column);
        if (!from.trimmed().isEmpty())
            add(QStringLiteral(" AND ") + name + QStringLiteral(">=?"), Value(from.trimmed()));
        add(QStringLiteral(" AND ") + name + QStringLiteral("<=?"), Value(to.trimmed()));
    };
    range("Sujeto", o.desdeSujeto, o.hastaSujeto);
    range("Banco", o.desdeBanco, o.hastaBanco);
    range("Estado", o.desdeEstado, o.hastaEstado);
    QStringList checked;
    for (QChar letter : kTiposEfecto)
        if (o.tipos.contains(letter))
            checked << QString(letter);
    // The IN list is added only when some kind is left unchecked. With two kinds checked it reads
    // " AND TipoEfecto IN (?,?)" with those two letters as parameters.
    if (checked.size() < kTiposEfecto.size()) {
        c.text += QStringLiteral(" AND TipoEfecto IN (") + QStringList(checked.size(), QStringLiteral("?")).join(u',')
                  + QLatin1Char(')');
        for (const QString& letter : checked)
            c.params << Value(letter);
    }
    // A bill whose paid mark has no value is pending, as the portfolio window shows it.
    if (o.situacion == SituacionEfectos::Pendientes)
        c.text += QStringLiteral(" AND (Pagado IS NULL OR Pagado<>'S')");
    else if (o.situacion == SituacionEfectos::Pagados)
        c.text += QStringLiteral(" AND Pagado='S'");
    return c;
}

CarteraListingTotals writeCarteraListing(ListingSink& sink, SqliteDataSource& db, const CarteraListingOptions& o,
                                         Progress& progress)
{
    addColumns(sink);
    const SqlCondition condition = carteraListingCondition(o);
    const QString from =
        QStringLiteral(" FROM Cartera LEFT JOIN Subcuentas ON Cartera.Sujeto=Subcuentas.Codigo WHERE ") + condition.text;
    // The count uses the same FROM clause and parameters as the query, so the maximum matches the
    // rows that will be read.
    progress.setMaximum(db.QueryValue(QStringLiteral("SELECT Count(*)") + from, Value(0), condition.params).toInt());
    Statement query(db,
                    QStringLiteral("SELECT Fecha, NumDoc, Vto, NEfecto, Banco, Sujeto||' '||Subcuentas.Titulo, Concepto, "
                                   "Importe, Estado")
                        + from + QStringLiteral(" ORDER BY Vto, NumDoc"),
                    condition.params);
    CarteraListingTotals totals;
    while (query.step()) {
        // The row is counted before the check. The progress step runs every 100th row, and
        // cancelling is checked on every row. When the run stops, the count is decreased, so
        // stopping on the 100th row leaves 99 rows, the ones actually added.
        if ((++totals.rows % 100 == 0 && !progress.step(totals.rows)) || progress.cancelled()) {
            totals.stopped = true;
            --totals.rows;
            break;
        }
        ValueList values;
        for (int i = 0; i < kColumns; ++i)
            values << query.value(i);
        // The amount goes through Amount before being written back, so the row and the total hold
        // the same value.
        const Amount importe = Amount::fromValue(values.at(kImporteColumn));
        values[kImporteColumn] = importe.toValue();
        totals.importe += importe;
        sink.AddRow(values);
    }
    // A stopped listing gets no total row.
    if (totals.stopped)
        return totals;
    // The total row is empty except for the amount column, and an empty row follows it.
    ValueList total(kColumns);
    total[kImporteColumn] = totals.importe.toValue();
    sink.AddTotal(QStringLiteral("Total"), total);
    sink.AddRow(ValueList(kColumns));
    return totals;
}

}  // namespace lodrix
