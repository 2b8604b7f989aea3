/*
 * Builds a balance statement from a format. Imprimir sets the predefined variables, then reads
 * each company's period balances into the shared BalanceFormulas. It evaluates the format's
 * formula lines for both columns, then walks each format column's items through ImprimirItem to
 * collect rows of text and amount cells. All variables live in the one BalanceFormulas object, so
 * values set by the formula lines are already there when the items' formulas run. Columns are
 * declared in the sink first. Rows are then written across the columns: row i takes the i-th cell
 * of every column.
 */
#include "reports/balancesheet.h"

#include "core/empresa.h"
#include "core/memofuncs.h"
#include "listing/listingsink.h"
#include "platform/dates.h"
#include "platform/progress.h"
#include "reports/yearendentries.h"

#include <algorithm>

namespace lodrix {

namespace {

QString yearOf(const TEMPRESA& company)
{
    // The year of the fiscal year's first day, padded to four digits with leading zeros, so a year
    // below 1000 still prints four characters.
    return QString::number(company.firstDay().year()).rightJustified(4, u'0');
}

Value cellValue(const std::optional<FormulaValue>& v)
{
    // No value gives an empty cell; a text stays text, and a number becomes its amount value.
    if (!v)
        return {};
    return v->isText ? Value(v->text) : v->number.toValue();
}

bool coversYear(const TEMPRESA& company, const BalancePeriod& p)
{
    // True when the period has no start or starts on or before the first day, and ends on or after
    // the last day; a period with no valid end never covers the year.
    return (!p.from.isValid() || p.from <= company.firstDay()) && p.to.isValid() && p.to >= company.lastDay();
}

}  // namespace

BalancePeriod comparisonPeriod(const TEMPRESA& first, const TEMPRESA& second, const BalancePeriod& period)
{
    if (coversYear(first, period))
        return {second.firstDay(), second.lastDay()};
    // Periods that are not the whole year keep their days and shift by whole years. Example: a
    // second company whose year starts one year earlier gives -1, so both ends move back one year;
    // an empty from stays empty.
    const int years = second.firstDay().year() - first.firstDay().year();
    return {period.from.isValid() ? period.from.addYears(years) : QDate(), period.to.addYears(years)};
}

LineCondition balanceCondition(TEMPRESA& company, const BalancePeriod& period)
{
    LineCondition condition = periodCondition(period.from, period.to, company.firstDay(), company.lastDay());
    YearEndEntries::of(company).exclude(condition);
    return condition;
}

QString balanceFechas(const TEMPRESA& company, const BalancePeriod& period)
{
    const QString to = QStringLiteral(" al ") + dateToText(period.to);
    // A from on the year's first day counts as no from, since the period then starts with the
    // year.
    if (!period.from.isValid() || period.from == company.firstDay())
        return to;
    return QStringLiteral(" del ") + dateToText(period.from) + to;
}

void setPredefinedVariables(BalanceFormulas& f, const TEMPRESA& first, const TEMPRESA* second,
                            const BalancePeriod& period)
{
    f.setVariable(QStringLiteral("FORMATO"), FormulaValue::of(QStringLiteral("999,999,999.99")));
    f.setVariable(QStringLiteral("EMPRESA"), FormulaValue::of(first.name()));
    f.setVariable(QStringLiteral("FECHA"), FormulaValue::of(dateToText(period.to)));
    f.setVariable(QStringLiteral("FECHAS"), FormulaValue::of(balanceFechas(first, period)));
    f.setVariable(QStringLiteral("EJERCICIO"), FormulaValue::of(yearOf(first)));
    f.setVariable(QStringLiteral("EJERCICIO1"), FormulaValue::of(yearOf(first)));
    // Without a comparison company EJERCICIO2 still exists, as an empty text.
    f.setVariable(QStringLiteral("EJERCICIO2"), FormulaValue::of(second ? yearOf(*second) : QString()));
}

QStringList wrapItemTitle(const QString& title, int indent, int textWidth)
{
    // The prefix runs up to and including the first blank. Example: "1. Fixed assets" at indent 3
    // and width 20 gives the prefix "1. " and a wrap width of 20-3-3-1 = 13. "Fixed assets" then
    // fits on one line, "   1. Fixed assets".
    const qsizetype blank = title.indexOf(u' ');
    const QString prefix = blank < 0 ? QString() : title.left(blank + 1);
    const QString rest = blank < 0 ? title : title.mid(blank + 1);
    // A deep indent or a long prefix still leaves one character a line.
    const int width = std::clamp(int(textWidth - indent - prefix.size() - 1), 1, 65535);
    QStringList lines;
    // At least one line, so a title that is all prefix still prints the prefix.
    const int count = std::max(1, MLCOUNT(rest, width));
    for (int i = 1; i <= count; ++i) {
        QString text = MEMOLINE(rest, width, i);
        while (text.endsWith(u' '))
            text.chop(1);
        lines << QString(indent, u' ') + (i == 1 ? prefix : QString(prefix.size(), u' ')) + text;
    }
    return lines;
}

void ImprimirItem(BalanceFormulas& f, const TBalanceItem& item, QList<BalanceCell>& rows, int indent, int textWidth,
                  bool comparison)
{
    // A "G" item is preceded by an empty row.
    if (item.cTipo == u"G")
        rows.append(BalanceCell());
    if (!item.cTitulo.isEmpty()) {
        for (const QString& line : wrapItemTitle(item.cTitulo, indent, textWidth))
            rows.append({line, std::nullopt, std::nullopt});
        // Any amount goes on the title's last line, after wrapping.
        BalanceCell& last = rows.last();
        // A "T" title is trimmed and right-aligned to one less than the text width.
        if (item.cTipo == u"T")
            last.text = last.text.trimmed().rightJustified(std::max(0, textWidth - 1));
        // Only items with a title evaluate their formula; an untitled item's formula never runs.
        if (!item.cFormula.isEmpty()) {
            last.amount = f.Calcula(item.cFormula, false);
            if (comparison)
                rows.last().amount2 = f.Calcula(item.cFormula, true);
        }
    }
    // Nested items come after the item's own rows, three blanks further in.
    for (const TBalanceItem& nested : item.aItems)
        ImprimirItem(f, nested, rows, indent + 3, textWidth, comparison);
}

QString balanceTitle(const TBalance& format, const TEMPRESA& first, const BalanceSheetOptions& o)
{
    return format.cTitulo + balanceFechas(first, {o.from, o.to});
}

void Imprimir(ListingSink& sink, BalanceFormulas& f, const TBalance& format, TEMPRESA& first,
              const BalanceSheetOptions& o, Progress& progress)
{
    const BalancePeriod period{o.from, o.to};
    setPredefinedVariables(f, first, o.second, period);
    // The balances must be in place before any Calcula, since formulas read them by code.
    f.aSaldos = CompanyBalances::read(*first.database(), balanceCondition(first, period));
    const bool comparison = o.second != nullptr;
    if (comparison)
        f.aSaldos2 = CompanyBalances::read(*o.second->database(),
                                           balanceCondition(*o.second, comparisonPeriod(first, *o.second, period)));
    if (!progress.step(1))
        return;
    for (const QString& line : format.formulaLines()) {
        f.Calcula(line, false);
        if (comparison)
            f.Calcula(line, true);
    }
    // Read after the formula lines, which may have changed FORMATO. A spreadsheet sink uses its
    // text as the picture when it is a text; otherwise the fixed picture is used.
    const FormulaValue* formato = f.find(QStringLiteral("FORMATO"), false);
    const QString picture = sink.isSpreadsheet() && formato && formato->isText ? QStringLiteral("@E ") + formato->text
                                                                               : kBalanceAmountPicture;
    QList<QList<BalanceCell>> columns;
    for (const TBalanceCol& col : format.aCols) {
        // Each format column becomes a text column plus one amount column, or two amount columns
        // headed by the two years when comparing.
        sink.AddColumn(col.cTitulo, QStringLiteral("C"), Value(col.nAncho1), {}, {}, QStringLiteral("L"));
        if (comparison) {
            sink.AddColumn(yearOf(first), QStringLiteral("N"), Value(col.nAncho2), Value(2), picture, QStringLiteral("R"));
            sink.AddColumn(yearOf(*o.second), QStringLiteral("N"), Value(col.nAncho2), Value(2), picture,
                           QStringLiteral("R"));
        } else {
            sink.AddColumn(QString(), QStringLiteral("N"), Value(col.nAncho2), Value(2), picture, QStringLiteral("R"));
        }
        QList<BalanceCell> rows;
        for (const TBalanceItem& item : col.aItems)
            ImprimirItem(f, item, rows, 0, col.nAncho1, comparison);
        columns << rows;
        if (!progress.step(2 + columns.size()))
            return;
    }
    qsizetype count = 0;
    for (const QList<BalanceCell>& rows : columns)
        count = std::max(count, rows.size());
    for (qsizetype i = 0; i < count; ++i) {
        ValueList values;
        for (const QList<BalanceCell>& rows : columns) {
            // Shorter columns are padded with an empty cell, giving empty text and empty amounts.
            const BalanceCell cell = i < rows.size() ? rows.at(i) : BalanceCell();
            values << Value(cell.text) << cellValue(cell.amount);
            if (comparison)
                values << cellValue(cell.amount2);
        }
        sink.AddRow(values);
        // Progress is reported every 100 rows; a cancel stops the remaining rows.
        if ((i + 1) % 100 == 0 && !progress.step(i + 1))
            return;
    }
}

}  // namespace lodrix
