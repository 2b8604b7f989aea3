#include "reports/journalsums.h"

#include "core/schema.h"
#include "platform/codec.h"
#include "platform/sqlitedatasource.h"

#include <sqlite3.h>

#include <QHash>
#include <algorithm>
#include <map>
#include <vector>

namespace lodrix {

void LineCondition::addText(const QString& clause, const ValueList& values)
{
    text += (text.isEmpty() ? QString() : QStringLiteral(" AND ")) + clause;
    params += values;
}

void LineCondition::add(const QString& clause, const ValueList& values)
{
    addText(clause, values);
    byParts = false;
}

void LineCondition::addFrom(const QDate& day)
{
    addText(QStringLiteral("Fecha>=?"), {Value(day)});
    from = from.isValid() ? std::max(from, day) : day;
}

void LineCondition::addTo(const QDate& day)
{
    addText(QStringLiteral("Fecha<=?"), {Value(day)});
    to = to.isValid() ? std::min(to, day) : day;
}

namespace {

// A second bound of the same kind is rare: its lines are read rather than
// two bounds weighed.
void setBound(LineCondition& condition, QString& bound, const QString& code)
{
    if (!bound.isEmpty())
        condition.byParts = false;
    bound = code;
}

}  // namespace

void LineCondition::addCuentaFrom(const QString& code)
{
    addText(QStringLiteral("+Cuenta>=?"), {Value(code)});
    setBound(*this, cuentaFrom, code);
}

void LineCondition::addCuentaTo(const QString& code)
{
    addText(QStringLiteral("+Cuenta<=?"), {Value(code)});
    setBound(*this, cuentaTo, code);
}

void LineCondition::addCuentaBefore(const QString& code)
{
    addText(QStringLiteral("+Cuenta<?"), {Value(code)});
    setBound(*this, cuentaBefore, code);
}

void LineCondition::addCuenta(const QString& code)
{
    addText(QStringLiteral("Cuenta=?"), {Value(code)});
    setBound(*this, cuentaFrom, code);
    setBound(*this, cuentaTo, code);
}

namespace {

// "(Fecha=? AND Asiento IN (?,...))", or "(Asiento IN (?,...))"
LineCondition entriesCondition(const ExcludedEntries& entries)
{
    LineCondition condition;
    ValueList params;
    if (entries.fecha.isValid())
        params << Value(entries.fecha);
    QStringList marks;
    for (const QString& number : entries.asientos) {
        params << Value(number);
        marks << QStringLiteral("?");
    }
    condition.add((entries.fecha.isValid() ? QStringLiteral("(Fecha=? AND ") : QStringLiteral("("))
                      + QStringLiteral("Asiento IN (") + marks.join(u',') + QStringLiteral("))"),
                  params);
    return condition;
}

}  // namespace

void LineCondition::exclude(const ExcludedEntries& entries)
{
    if (entries.asientos.isEmpty())
        return;
    const LineCondition lines = entriesCondition(entries);
    addText(QStringLiteral("NOT ") + lines.text, lines.params);
    excluded.append(entries);
}

LineCondition periodCondition(const QDate& from, const QDate& to, const QDate& yearFrom, const QDate& yearTo)
{
    LineCondition condition;
    condition.wholeJournal = yearFrom.isValid() && yearTo.isValid() && (!from.isValid() || from <= yearFrom)
                             && (!to.isValid() || to >= yearTo);
    if (from.isValid())
        condition.addFrom(from);
    if (to.isValid())
        condition.addTo(to);
    return condition;
}

namespace {

struct Cents {
    qint64 debe = 0;
    qint64 haber = 0;
    qint64 lines = 0;  // a subaccount all of whose lines were taken away is not listed
};

// Running sums per stored code, in flat storage. The month sums come in
// code order: while the codes keep rising each new one is appended, with no
// look-up at all; the first code out of order (the lines of partial months,
// or of a whole journal) indexes them by code from then on. A code is
// decoded once at the end, not once a row.
class CentsByCode {
public:
    CentsByCode() { sums_.reserve(4096); }

    Cents& of(sqlite3_stmt* stmt)
    {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const QByteArray key = QByteArray::fromRawData(text ? text : "", sqlite3_column_bytes(stmt, 0));
        if (!codes_.isEmpty() && codes_.last() == key)
            return sums_.back();
        if (!indexed_ && (codes_.isEmpty() || codes_.last() < key))
            return append(key);
        if (!indexed_)
            index();
        auto it = index_.constFind(key);
        if (it == index_.cend()) {
            append(key);
            it = index_.insert(codes_.last(), int(sums_.size()) - 1);
        }
        return sums_[size_t(*it)];
    }

    qsizetype size() const { return codes_.size(); }
    const QByteArray& code(qsizetype i) const { return codes_[i]; }
    const Cents& cents(qsizetype i) const { return sums_[size_t(i)]; }

private:
    // Appended last, so that a run of its rows finds it without a look-up.
    Cents& append(const QByteArray& key)
    {
        codes_.append(QByteArray(key.constData(), key.size()));
        sums_.push_back({});
        return sums_.back();
    }

    void index()
    {
        index_.reserve(codes_.size() * 2);
        for (qsizetype i = 0; i < codes_.size(); ++i)
            index_.insert(codes_[i], int(i));
        indexed_ = true;
    }

    QList<QByteArray> codes_;
    std::vector<Cents> sums_;
    bool indexed_ = false;
    QHash<QByteArray, int> index_;
};

// The lines are summed here rather than by "GROUP BY Cuenta": SQLite would
// sort every line to group them, while a few thousand running sums in a hash
// cost one look-up a line. Each line is added in whole cents, so the sums
// are exact however many lines there are. `sign` -1 takes them away.
void addLines(SqliteDataSource& db, const QString& table, const LineCondition& condition, bool notIndexed,
              CentsByCode& byCode, int sign = 1)
{
    Statement query(db,
                    QStringLiteral("SELECT Cuenta,Debe,Haber FROM ") + table
                        + (notIndexed ? QStringLiteral(" NOT INDEXED") : QString()) + condition.where(),
                    condition.params);
    sqlite3_stmt* stmt = query.handle();
    while (query.step()) {
        Cents& c = byCode.of(stmt);
        // Stored amounts carry two decimals: a hundredfold is an integer
        // but for the binary fraction.
        c.debe += sign * qRound64(sqlite3_column_double(stmt, 1) * 100.0);
        c.haber += sign * qRound64(sqlite3_column_double(stmt, 2) * 100.0);
        c.lines += sign;
    }
}

int monthKey(const QDate& day)
{
    return day.year() * 100 + day.month();
}

void addMonthSums(SqliteDataSource& db, const QString& sumsTable, const LineCondition& condition,
                  CentsByCode& byCode)
{
    // Summed by SQLite along the table's key, which is in code order: one
    // row a subaccount crosses to here rather than one a month.
    Statement query(db,
                    QStringLiteral("SELECT Cuenta,Sum(Debe),Sum(Haber),Sum(Apuntes) FROM ") + sumsTable
                        + condition.where() + QStringLiteral(" GROUP BY Cuenta"),
                    condition.params);
    sqlite3_stmt* stmt = query.handle();
    while (query.step()) {
        Cents& c = byCode.of(stmt);
        c.debe += sqlite3_column_int64(stmt, 1);
        c.haber += sqlite3_column_int64(stmt, 2);
        c.lines += sqlite3_column_int64(stmt, 3);
    }
}

// The subaccount bounds of a condition made of parts, on `column`.
LineCondition accountBounds(const LineCondition& parts, const QString& column)
{
    LineCondition bounds;
    if (!parts.cuentaFrom.isEmpty() && parts.cuentaFrom == parts.cuentaTo && parts.cuentaBefore.isEmpty()) {
        bounds.add(QStringLiteral("Cuenta=?"), {Value(parts.cuentaFrom)});
        return bounds;
    }
    if (!parts.cuentaFrom.isEmpty())
        bounds.add(column + QStringLiteral(">=?"), {Value(parts.cuentaFrom)});
    if (!parts.cuentaTo.isEmpty())
        bounds.add(column + QStringLiteral("<=?"), {Value(parts.cuentaTo)});
    if (!parts.cuentaBefore.isEmpty())
        bounds.add(column + QStringLiteral("<?"), {Value(parts.cuentaBefore)});
    return bounds;
}

// The lines of the days [from, to] under the condition's subaccount bounds
// and excluded entries.
void addDays(SqliteDataSource& db, const QString& table, const LineCondition& parts, const QDate& from,
             const QDate& to, CentsByCode& byCode)
{
    LineCondition days = accountBounds(parts, QStringLiteral("+Cuenta"));
    days.add(QStringLiteral("Fecha>=? AND Fecha<=?"), {Value(from), Value(to)});
    for (const ExcludedEntries& entries : parts.excluded) {
        const LineCondition lines = entriesCondition(entries);
        days.add(QStringLiteral("NOT ") + lines.text, lines.params);
    }
    addLines(db, table, days, false, byCode);
}

bool keepsMonthSums(SqliteDataSource& db, const QString& schema)
{
    return db.QueryValue(QStringLiteral("SELECT count(*) FROM ") + schema
                             + QStringLiteral(".sqlite_master WHERE type='table' AND name=?"),
                         Value(0), {Value(kJournalSumsTable)})
               .toInt()
           > 0;
}

// Whole months from the month sums, the days of partial months and the
// excluded entries of whole months from the lines. False when the period
// holds no whole month: its lines are then read as they are.
bool addByParts(SqliteDataSource& db, const QString& table, const LineCondition& parts, CentsByCode& byCode)
{
    const QDate& from = parts.from;
    const QDate& to = parts.to;
    const QDate first = !from.isValid() || from.day() == 1 ? from : QDate(from.year(), from.month(), 1).addMonths(1);
    const QDate last = !to.isValid() || to.day() == to.daysInMonth() ? to : QDate(to.year(), to.month(), 1).addDays(-1);
    if (first.isValid() && last.isValid() && first > last)
        return false;
    const qsizetype dot = table.lastIndexOf(u'.');
    const QString schema = dot < 0 ? QStringLiteral("main") : table.left(dot);
    if (!keepsMonthSums(db, schema))
        return false;

    LineCondition months = accountBounds(parts, QStringLiteral("Cuenta"));
    if (first.isValid())
        months.add(QStringLiteral("Mes>=?"), {Value(monthKey(first))});
    if (last.isValid())
        months.add(QStringLiteral("Mes<=?"), {Value(monthKey(last))});
    addMonthSums(db, schema + u'.' + kJournalSumsTable, months, byCode);
    if (from.isValid() && from < first)
        addDays(db, table, parts, from, first.addDays(-1), byCode);
    if (to.isValid() && last < to)
        addDays(db, table, parts, last.addDays(1), to, byCode);
    for (const ExcludedEntries& entries : parts.excluded) {
        const bool anyDay = !entries.fecha.isValid();
        if (!anyDay && ((first.isValid() && entries.fecha < first) || (last.isValid() && entries.fecha > last)))
            continue;  // outside the whole months: the days' lines left it out
        LineCondition lines = accountBounds(parts, QStringLiteral("+Cuenta"));
        const LineCondition entryLines = entriesCondition(entries);
        lines.add(entryLines.text, entryLines.params);
        // On any day of the whole months: the date index holds the numbers,
        // so only the lines of those entries are read.
        if (anyDay && first.isValid())
            lines.add(QStringLiteral("Fecha>=?"), {Value(first)});
        if (anyDay && last.isValid())
            lines.add(QStringLiteral("Fecha<=?"), {Value(last)});
        addLines(db, table, lines, false, byCode, -1);
    }
    return true;
}

}  // namespace

QList<SubaccountSums> sumsPerSubaccount(SqliteDataSource& db, const LineCondition& condition, const QString& table)
{
    CentsByCode byCode;
    if (!condition.byParts || !addByParts(db, table, condition, byCode))
        addLines(db, table, condition, condition.wholeJournal, byCode);
    QList<SubaccountSums> sums;
    sums.reserve(byCode.size());
    for (qsizetype i = 0; i < byCode.size(); ++i) {
        const Cents& c = byCode.cents(i);
        if (c.lines <= 0)
            continue;
        SubaccountSums s;
        s.cuenta = fromWindows1252(byCode.code(i).constData(), byCode.code(i).size()).trimmed();
        s.debe = Amount::fromCents(c.debe);
        s.haber = Amount::fromCents(c.haber);
        sums.append(std::move(s));
    }
    std::stable_sort(sums.begin(), sums.end(),
                     [](const SubaccountSums& a, const SubaccountSums& b) { return a.cuenta < b.cuenta; });
    // Stored codes that differ only by trailing blanks are one subaccount.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < sums.size(); ++i) {
        if (kept > 0 && sums[kept - 1].cuenta == sums[i].cuenta) {
            sums[kept - 1].debe += sums[i].debe;
            sums[kept - 1].haber += sums[i].haber;
            continue;
        }
        if (kept != i)
            sums[kept] = std::move(sums[i]);
        ++kept;
    }
    sums.resize(kept);
    return sums;
}

QList<SubaccountSums> mergeSums(const QList<SubaccountSums>& first, const QList<SubaccountSums>& second,
                                bool sideBySide)
{
    std::map<QString, SubaccountSums> merged;
    for (const SubaccountSums& s : first)
        merged[s.cuenta] = s;
    for (const SubaccountSums& s : second) {
        SubaccountSums& m = merged[s.cuenta];
        m.cuenta = s.cuenta;
        if (sideBySide) {
            m.debe2 += s.debe;
            m.haber2 += s.haber;
        } else {
            m.debe += s.debe;
            m.haber += s.haber;
        }
    }
    QList<SubaccountSums> sums;
    sums.reserve(qsizetype(merged.size()));
    for (auto& [code, s] : merged)
        sums.append(s);
    return sums;
}

QList<SubaccountSums> sumsOfBothCompanies(SqliteDataSource& db, const LineCondition& condition, bool sideBySide)
{
    return mergeSums(sumsPerSubaccount(db, condition, QStringLiteral("main.Diario")),
                     sumsPerSubaccount(db, condition, kSecondCompany + QStringLiteral(".Diario")), sideBySide);
}

}  // namespace lodrix
