/*
 * Writes the journal listing to a sink: first the columns, then one query over Diario ordered by
 * date, entry and line. Consecutive lines with the same date and entry number form one entry, with
 * a heading and a "Total asiento" row. The line condition joins the period with optional
 * entry-number bounds that apply only on the first and last day. Progress, cancellation and an
 * optional pastLastPage callback decide where writing stops; an entry already begun is always
 * closed with its total.
 */
#include "reports/lstdiario.h"

#include "listing/listingsink.h"
#include "platform/dates.h"
#include "platform/progress.h"
#include "platform/sqlitedatasource.h"
#include "reports/journalsums.h"

namespace lodrix {

namespace {

const QString kAmountPicture = QStringLiteral("@EZ ###,###,###.##");

// Trimmed, left-padded with zeros to six characters and truncated when longer, so " 42" becomes
// "000042" and compares as text like a six-digit number.
QString entryNumber(const QString& number)
{
    return number.trimmed().rightJustified(6, u'0', true);
}

// The entry bounds only narrow the boundary days. On the from date, only entries at or after
// fromEntry are taken, and every later date is taken whole. Both bounds need a valid date.
LineCondition listingCondition(const JournalListingOptions& o)
{
    LineCondition condition = periodCondition(o.from, o.to);
    if (!o.fromEntry.trimmed().isEmpty() && o.from.isValid())
        condition.add(QStringLiteral("((Fecha=? AND Asiento>=?) OR Fecha>?)"),
                      {Value(o.from), Value(entryNumber(o.fromEntry)), Value(o.from)});
    // The default "999999" adds no clause. With toEntry "120", the last day keeps entries up to
    // "000120" and every earlier day is kept whole.
    if (!o.toEntry.trimmed().isEmpty() && entryNumber(o.toEntry) < u"999999" && o.to.isValid())
        condition.add(QStringLiteral("((Fecha=? AND Asiento<=?) OR Fecha<?)"),
                      {Value(o.to), Value(entryNumber(o.toEntry)), Value(o.to)});
    return condition;
}

// NumberAndControl leaves the switch by its break and gets the full text; the running number is
// right-justified to eight characters.
QString heading(EntryHeading kind, int n, const QDate& fecha, const QString& asiento)
{
    const QString number = QStringLiteral("Nº Asiento: ") + QString::number(n).rightJustified(8);
    const QString date = QStringLiteral("Fecha: ") + dateToText(fecha);
    switch (kind) {
    case EntryHeading::NumberOnly:
        return number + QStringLiteral("   ") + date;
    case EntryHeading::ControlOnly:
        return date + QStringLiteral("  ") + asiento;
    case EntryHeading::NumberAndControl:
        break;
    }
    return number + QStringLiteral("   ") + date + QStringLiteral("  ") + asiento;
}

void addColumns(ListingSink& sink, bool punteo)
{
    sink.AddColumn(QStringLiteral("Cuenta"), QStringLiteral("C"), Value(46), {}, {}, QStringLiteral("L"));
    sink.AddColumn(QStringLiteral("Concepto"), QStringLiteral("C"), Value(40), {}, {}, QStringLiteral("L"));
    sink.AddColumn(QStringLiteral("Debe"), QStringLiteral("N"), Value(13), Value(2), kAmountPicture, QStringLiteral("R"));
    sink.AddColumn(QStringLiteral("Haber"), QStringLiteral("N"), Value(13), Value(2), kAmountPicture, QStringLiteral("R"));
    // The P column exists only with mostrarPunteo, so every row and total must add a fifth value
    // exactly when it is set.
    if (punteo)
        sink.AddColumn(QStringLiteral("P"), QStringLiteral("C"), Value(2), {}, QStringLiteral("!"), QStringLiteral("C"));
}

void totalRow(ListingSink& sink, const QString& text, Amount debe, Amount haber, bool punteo)
{
    // Cuenta and Concepto stay empty in a total; the extra empty cell fills the P column when it
    // is shown.
    ValueList values{Value(), Value(), debe.toValue(), haber.toValue()};
    if (punteo)
        values << Value();
    sink.AddTotal(text, values);
}

}  // namespace

QString journalListingTitle(const QDate& from, const QDate& to)
{
    return QStringLiteral("Listado de diario ( Del ") + dateToText(from) + QStringLiteral(" al ") + dateToText(to)
           + QStringLiteral(" )");
}

JournalListingTotals writeJournalListing(ListingSink& sink, SqliteDataSource& db, const JournalListingOptions& o,
                                         Progress& progress, const std::function<bool()>& pastLastPage)
{
    addColumns(sink, o.mostrarPunteo);
    const LineCondition condition = listingCondition(o);
    // A line whose subaccount is missing still shows its code.
    Statement query(db,
                    QStringLiteral("SELECT Cuenta||' '||IfNull(Subcuentas.Titulo,''),Concepto,Debe,Haber,Punteo,Fecha,"
                                   "Asiento FROM Diario LEFT JOIN Subcuentas ON Diario.Cuenta=Subcuentas.Codigo")
                        + condition.where() + QStringLiteral(" ORDER BY Fecha,Asiento,Apunte"),
                    condition.params);
    JournalListingTotals totals;
    QDate fecha;
    QString asiento;
    Amount debe, haber;
    bool open = false;
    qint64 row = 0;
    while (query.step()) {
        // Progress is stepped every hundred lines, and a false answer stops the listing;
        // cancellation is checked on every line.
        if ((++row % 100 == 0 && !progress.step(row)) || progress.cancelled())
            break;
        const QDate lineDate = query.value(5).toDate();
        const QString lineEntry = query.value(6).toText();
        // The query order keeps the lines of one entry together, so a change of date or entry
        // number starts a new entry.
        if (!open || lineDate != fecha || lineEntry != asiento) {
            if (open)
                totalRow(sink, QStringLiteral("Total asiento"), debe, haber, o.mostrarPunteo);
            // Cleared before the page check, so stopping here does not write the total a second
            // time after the loop.
            open = false;
            // No entry is started past the last page, none is cut short.
            if (pastLastPage && pastLastPage())
                break;
            fecha = lineDate;
            asiento = lineEntry;
            debe = haber = Amount();
            open = true;
            // n counts only the entries actually started, so it runs 1, 2, 3 whatever the entries'
            // own numbers are.
            sink.AddGroup({heading(o.heading, ++totals.entries, fecha, asiento)});
        }
        const Amount lineDebe = Amount::fromValue(query.value(2));
        const Amount lineHaber = Amount::fromValue(query.value(3));
        ValueList values{query.value(0), query.value(1), lineDebe.toValue(), lineHaber.toValue()};
        if (o.mostrarPunteo)
            values << query.value(4);
        sink.AddRow(values);
        debe += lineDebe;
        haber += lineHaber;
        totals.debe += lineDebe;
        totals.haber += lineHaber;
    }
    // Also reached after a cancel, which leaves the current entry open with the lines already
    // written.
    if (open)
        totalRow(sink, QStringLiteral("Total asiento"), debe, haber, o.mostrarPunteo);
    // No grand total after a cancel; after a stop at pastLastPage it is still written.
    if (!progress.cancelled())
        totalRow(sink, QStringLiteral("Total diario"), totals.debe, totals.haber, o.mostrarPunteo);
    return totals;
}

}  // namespace lodrix
