/*
 * Checks how the reference chart becomes accounts and subaccounts. accountLevelSubaccounts is fed
 * a hand-made chart, and its padded ten-digit rows are compared as text. fillChartFrom2008 fills a
 * fixture company's Cuentas and Subcuentas from each of the two 2008 charts, and the test checks
 * counts, code shape and parent accounts. A company created after installNewCompanyChart can take
 * a customer subaccount at once, while one created for 2007 gets an empty chart.
 */
#include "accounts/charts/chartfill.h"
#include "accounts/newcodecheck.h"
#include "companyfixture.h"
#include "core/companycodes.h"
#include "core/tsqlitedatasource.h"

using namespace lodrix;

namespace {

class ChartFillTest : public test::CompanyFixture {};

}  // namespace

// 430 and 4300 share the ten-digit form 4300000000, which keeps the title and nature of 4300, the
// later of the two in code order. Likewise 7620000000 takes the title of the 762000 row. The
// one-digit codes 1 and 4 yield nothing.
TEST(AccountLevelSubaccounts, PadEveryCodeOfTwoOrMoreDigitsAndTheLastInCodeOrderWins)
{
    const QList<ChartRow> chart = {{"1", "FINANCIACIÓN BÁSICA", "H"},
                                   {"14", "PROVISIONES", "H"},  // no account 140: no subaccount
                                   {"141", "Provisión para impuestos", "H"},
                                   {"4", "ACREEDORES", "H"},
                                   {"43", "CLIENTES", "D"},
                                   {"430", "Clientes", "D"},
                                   {"4300", "Clientes (euros)", "D"},
                                   {"762", "Ingresos de créditos", "H"},
                                   {"7620", "Ingresos de créditos a largo plazo", "H"},
                                   {"762000", "Ingresos de créditos a largo plazo, empresas del grupo", "H"}};
    const QList<ChartRow> subaccounts = accountLevelSubaccounts(chart);
    QStringList shown;
    // Joining code, title and nature into one string per row lets a single list comparison report
    // any field that differs.
    for (const ChartRow& r : subaccounts)
        shown << r.code + u'|' + r.title + u'|' + r.nature;
    EXPECT_EQ(shown, (QStringList{"1410000000|Provisión para impuestos|H", "4300000000|Clientes (euros)|D",
                                  "7620000000|Ingresos de créditos a largo plazo, empresas del grupo|H"}));
}

TEST_F(ChartFillTest, BothChartsFillAccountsAndTheirSubaccounts)
{
    // Each case names a chart (small companies or general), the number of subaccounts its fill
    // must create, and the zero accounts it must contain.
    const struct {
        bool small;
        qint64 subaccounts;
        QStringList zeroAccounts;  // subgroups whose account "<subgroup>0" heads their subaccounts
    } cases[] = {{true, 663, {"1400000000", "5900000000", "7500000000"}},
                 {false, 763, {"5900000000", "7500000000", "8900000000", "9900000000"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.small ? "small companies" : "general");
        // Both tables are emptied before each fill, so the second case's counts do not include
        // rows left by the first.
        db().Execute(QStringLiteral("DELETE FROM Cuentas"));
        db().Execute(QStringLiteral("DELETE FROM Subcuentas"));
        fillChartFrom2008(db(), c.small);
        // Cuentas must hold exactly one row per entry of the chart that PGC2008 returns for the
        // same flag.
        EXPECT_EQ(count("Cuentas"), PGC2008(c.small).size());
        EXPECT_EQ(count("Subcuentas"), c.subaccounts);
        // Subaccount 5720000000 has the same title and nature D in both charts.
        EXPECT_EQ(valueOf("SELECT Titulo||'/'||Tipo FROM Subcuentas WHERE Codigo='5720000000'"), "Bancos e instituciones de crédito c/c vista, euros/D");
        // Every generated subaccount code has exactly ten characters.
        EXPECT_EQ(count("Subcuentas", "length(Codigo)<>10"), 0);
        // Every subaccount falls under an account of the chart.
        EXPECT_EQ(count("Subcuentas", "Substr(Codigo,1,3) NOT IN (SELECT Codigo FROM Cuentas)"), 0);
        // Each heading code must exist exactly once, so a count of zero or two fails the case.
        for (const QString& heading : c.zeroAccounts)
            EXPECT_EQ(count("Subcuentas", QStringLiteral("Codigo='%1'").arg(heading)), 1) << heading.toStdString();
    }
}

// What a new user does first: a company from the menu's dialog, then a
// customer under 430.
TEST(NewCompanyChart, ACreatedCompanyTakesSubaccountsAtOnce)
{
    test::WorkingFolder folder;
    test::RecordingPrompter prompts;
    // installNewCompanyChart is called before both createCompanyFile calls, so what the test then
    // finds in the new files comes from it.
    installNewCompanyChart();
    // Company 005 is for 2025 with "S". Company 006 is for 2007 with an empty last argument, and
    // the final check shows it ends with no accounts.
    ASSERT_TRUE(createCompanyFile(QStringLiteral("005"), QStringLiteral("Nueva"), 2025, QStringLiteral("S")).isDone());
    ASSERT_TRUE(createCompanyFile(QStringLiteral("006"), QStringLiteral("Antigua"), 2007, QString()).isDone());
    setNewCompanyChart({});
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(companyFile(QStringLiteral("005"))));
    // "430.1" is expanded to 4300000001 and accepted with nature D, which requires account 430 to
    // be in the new company's chart already.
    const NewCodeCheck check = checkNewSubaccountCode(db, QStringLiteral("430.1"));
    EXPECT_TRUE(check.accepted) << check.message.toStdString();
    EXPECT_EQ(check.code, QStringLiteral("4300000001"));
    EXPECT_EQ(check.nature, QStringLiteral("D"));
    db.Disconnect();
    ASSERT_TRUE(db.CONNECT(companyFile(QStringLiteral("006"))));
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM Cuentas")).toInt(), 0) << "the 1990 plan has no reference chart";
}
