// The plans SQLite makes for the statements that read the journal in the
// reports. Each must read the journal once, in the order that costs least:
// an enciphered page read twice is deciphered twice. A company's files carry
// no planner statistics, so the plans depend only on the schema.
#include "companybuild.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace lodrix;

namespace {

struct PlanCase {
    const char* what;
    QString statement;
    QStringList plan;  // one pattern per line of EXPLAIN QUERY PLAN, in order
};

const QList<PlanCase> kCases{
    // The whole journal: a scan of the table in its own order and a sort of
    // the sums, instead of walking Diario_Extractos and fetching each line
    // from the table in account order.
    {"sums per subaccount over the journal",
     QStringLiteral("SELECT Cuenta, Sum(Debe), Sum(Haber) FROM Diario NOT INDEXED GROUP BY Cuenta"),
     {QStringLiteral("SCAN Diario"), QStringLiteral("USE TEMP B-TREE FOR GROUP BY")}},
    // A period: only its lines, in date order, which is about the table's.
    {"sums per subaccount over a period",
     QStringLiteral("SELECT Cuenta, Sum(Debe), Sum(Haber) FROM Diario WHERE Fecha BETWEEN ? AND ? GROUP BY Cuenta"),
     {QStringLiteral("SEARCH Diario USING INDEX \\w+ \\(Fecha>\\? AND Fecha<\\?\\)"),
      QStringLiteral("USE TEMP B-TREE FOR GROUP BY")}},
    {"a subaccount's lines between two dates",
     QStringLiteral("SELECT * FROM Diario WHERE Cuenta=? AND Fecha BETWEEN ? AND ? ORDER BY Fecha, Asiento, Apunte"),
     {QStringLiteral("SEARCH Diario USING INDEX Diario_Extractos \\(Cuenta=\\? AND Fecha>\\? AND Fecha<\\?\\)")}},
    // The sums read the account index alone: it holds the amounts.
    {"a subaccount's monthly sums",
     QStringLiteral("SELECT Sum(Debe),Sum(Haber) FROM Diario WHERE Cuenta=? AND Fecha BETWEEN ? AND ?"),
     {QStringLiteral("SEARCH Diario USING COVERING INDEX Diario_Extractos \\(Cuenta=\\? AND Fecha>\\? AND Fecha<\\?\\)")}},
    {"a subaccount's opening and running sums",
     QStringLiteral("SELECT Sum(Debe),Sum(Haber) FROM Diario WHERE Cuenta=? AND Asiento>?"),
     {QStringLiteral("SEARCH Diario USING COVERING INDEX Diario_Extractos \\(Cuenta=\\?\\)")}},
    {"an entry's lines",
     QStringLiteral("SELECT Cuenta,Debe,Haber,Titulo FROM Diario LEFT JOIN Subcuentas ON Cuenta=Codigo"
                    " WHERE Fecha=? AND Asiento=? ORDER BY Apunte"),
     {QStringLiteral("SEARCH Diario USING INDEX \\w+ \\(Fecha=\\? AND Asiento=\\?\\)"),
      QStringLiteral("SEARCH Subcuentas USING INDEX \\w+ \\(Codigo=\\?\\) LEFT-JOIN")}},
    // The whole ledger: the account index holds every column it lists, so
    // its lines come in the listing's order without a sort or a table read.
    {"the whole ledger",
     QStringLiteral("SELECT Fecha,Asiento,Concepto,Debe,Haber,Cuenta,Punteo,Apunte FROM Diario INDEXED BY Diario_Extractos"
                    " WHERE Cuenta<=? AND Fecha>=? AND Fecha<=? ORDER BY Cuenta,Fecha,Asiento,Apunte"),
     {QStringLiteral("SEARCH Diario USING COVERING INDEX Diario_Extractos \\(Cuenta<\\?\\)")}},
    // Entry order is date order, about the order the lines were written in.
    {"the journal in entry order",
     QStringLiteral("SELECT Fecha,Asiento,Apunte,Debe,Haber FROM Diario ORDER BY Fecha,Asiento,Apunte"),
     {QStringLiteral("SCAN Diario USING INDEX \\w+")}},
    // One pass over the journal; each line finds its VAT entry and its
    // subaccount by key.
    {"the 347 listing",
     QStringLiteral("SELECT * FROM Listado347"),
     {QStringLiteral("CO-ROUTINE Listado347"), QStringLiteral("SCAN Diario"),
      QStringLiteral("SEARCH LibroIva USING INDEX \\w+ \\(FAsiento=\\? AND Asiento=\\? AND NumDoc=\\?\\) LEFT-JOIN"),
      QStringLiteral("SEARCH Subcuentas USING INDEX \\w+ \\(Codigo=\\?\\) LEFT-JOIN"),
      QStringLiteral("USE TEMP B-TREE FOR GROUP BY"), QStringLiteral("USE TEMP B-TREE FOR ORDER BY"),
      QStringLiteral("SCAN Listado347")}},
};

QStringList planOf(SqliteDataSource& db, const QString& statement)
{
    QStringList lines;
    for (const Row& row : db.QueryArray(QStringLiteral("EXPLAIN QUERY PLAN ") + statement,
                                        ValueList(statement.count(u'?'), Value(1))))
        lines << row.value(3).toText();
    return lines;
}

}  // namespace

TEST(JournalPlans, ReportStatementsReadTheJournalOnceInTheCheapestOrder)
{
    test::TestFolder folder;
    ASSERT_TRUE(test::buildCompany(folder, QStringLiteral("AAA")).ok);
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(test::companyFile(folder, QStringLiteral("AAA"))));
    for (const PlanCase& c : kCases) {
        const QStringList plan = planOf(db, c.statement);
        ASSERT_EQ(plan.size(), c.plan.size()) << c.what << ": " << plan.join(QStringLiteral(" | ")).toStdString();
        for (qsizetype i = 0; i < plan.size(); ++i)
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + c.plan[i] + QStringLiteral("$")).match(plan[i]).hasMatch())
                << c.what << ": " << plan[i].toStdString();
    }
}
