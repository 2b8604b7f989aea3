#pragma once
// The journal summed per subaccount under a condition: the one heavy query
// of every report here. Everything else works on its few thousand rows.

#include "platform/amount.h"
#include "platform/value.h"

#include <QDate>
#include <QList>
#include <QString>

namespace lodrix {

class SqliteDataSource;

struct SubaccountSums {
    QString cuenta;
    Amount debe;
    Amount haber;
    Amount debe2;  // the second company's, when two are listed side by side
    Amount haber2;
};

// A WHERE condition with its bound values; empty text is "every line".
struct LineCondition {
    QString text;
    ValueList params;

    void add(const QString& clause, const ValueList& values = {});
    QString where() const { return text.isEmpty() ? QString() : QStringLiteral(" WHERE ") + text; }
};

// `Fecha` within the dates that are given (both bounds inclusive).
LineCondition periodCondition(const QDate& from, const QDate& to);

// "SELECT Cuenta,Sum(Debe),Sum(Haber) FROM <table> WHERE ... GROUP BY
// Cuenta", read into cents in subaccount order.
QList<SubaccountSums> sumsPerSubaccount(SqliteDataSource& db, const LineCondition& condition,
                                        const QString& table = QStringLiteral("Diario"));

Amount amountOf(const Value& value);

}  // namespace lodrix
