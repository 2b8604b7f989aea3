#include "reports/journalsums.h"

#include "platform/codec.h"
#include "platform/sqlitedatasource.h"

#include <sqlite3.h>

#include <QHash>
#include <map>

namespace lodrix {

void LineCondition::add(const QString& clause, const ValueList& values)
{
    text += (text.isEmpty() ? QString() : QStringLiteral(" AND ")) + clause;
    params += values;
}

LineCondition periodCondition(const QDate& from, const QDate& to, const QDate& yearFrom, const QDate& yearTo)
{
    LineCondition condition;
    condition.wholeJournal = yearFrom.isValid() && yearTo.isValid() && (!from.isValid() || from <= yearFrom)
                             && (!to.isValid() || to >= yearTo);
    if (from.isValid())
        condition.add(QStringLiteral("Fecha>=?"), {Value(from)});
    if (to.isValid())
        condition.add(QStringLiteral("Fecha<=?"), {Value(to)});
    return condition;
}

// The lines are summed here rather than by "GROUP BY Cuenta": SQLite would
// sort every line to group them, while a few thousand running sums in a hash
// cost one look-up a line. Each line is added in whole cents, so the sums
// are exact however many lines there are.
QList<SubaccountSums> sumsPerSubaccount(SqliteDataSource& db, const LineCondition& condition, const QString& table)
{
    struct Cents {
        qint64 debe = 0;
        qint64 haber = 0;
    };
    QHash<QByteArray, Cents> byCode;
    Statement query(db,
                    QStringLiteral("SELECT Cuenta,Debe,Haber FROM ") + table
                        + (condition.wholeJournal ? QStringLiteral(" NOT INDEXED") : QString()) + condition.where(),
                    condition.params);
    sqlite3_stmt* stmt = query.handle();
    while (query.step()) {
        const char* code = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const QByteArray key = QByteArray::fromRawData(code ? code : "", sqlite3_column_bytes(stmt, 0));
        auto it = byCode.find(key);
        if (it == byCode.end())
            it = byCode.insert(QByteArray(key.constData(), key.size()), {});
        // Stored amounts carry two decimals: a hundredfold is an integer
        // but for the binary fraction.
        it->debe += qRound64(sqlite3_column_double(stmt, 1) * 100.0);
        it->haber += qRound64(sqlite3_column_double(stmt, 2) * 100.0);
    }
    std::map<QString, SubaccountSums> ordered;
    for (auto it = byCode.cbegin(); it != byCode.cend(); ++it) {
        const QString code = fromWindows1252(it.key().constData(), it.key().size()).trimmed();
        SubaccountSums& s = ordered[code];
        s.cuenta = code;
        s.debe += Amount::fromCents(it->debe);
        s.haber += Amount::fromCents(it->haber);
    }
    QList<SubaccountSums> sums;
    sums.reserve(qsizetype(ordered.size()));
    for (const auto& [code, s] : ordered)
        sums.append(s);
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
