#include "reports/balanceformula.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace lodrix {
namespace {

Amount euros(qint64 e, qint64 c = 0)
{
    return Amount::fromCents(e * 100 + c);
}

// Fixed balances: 129 = 500 (credit nature), 100 = 10,000, 430 = 800 from
// one customer, 21 = 300, 22 = 50, 70 = 2,000, 60 = 1,500.
CompanyBalances fixedBalances()
{
    const QList<SubaccountSums> sums = {
        {QStringLiteral("1000000000"), {}, euros(10000)},      {QStringLiteral("1290000000"), {}, euros(500)},
        {QStringLiteral("2100000000"), euros(300), {}},        {QStringLiteral("2200000000"), euros(50), {}},
        {QStringLiteral("4300000001"), euros(1000), euros(200)}, {QStringLiteral("6000000000"), euros(1500), {}},
        {QStringLiteral("7000000000"), {}, euros(2000)},
    };
    QHash<QString, QString> subaccounts;
    for (const SubaccountSums& s : sums)
        subaccounts.insert(s.cuenta, s.cuenta.startsWith(u'1') || s.cuenta.startsWith(u'7') ? QStringLiteral("H")
                                                                                           : QStringLiteral("D"));
    const QHash<QString, QString> accounts = {
        {QStringLiteral("1"), QStringLiteral("H")},   {QStringLiteral("100"), QStringLiteral("H")},
        {QStringLiteral("129"), QStringLiteral("H")}, {QStringLiteral("21"), QStringLiteral("D")},
        {QStringLiteral("22"), QStringLiteral("D")},  {QStringLiteral("43"), QStringLiteral("D")},
        {QStringLiteral("430"), QStringLiteral("D")}, {QStringLiteral("4300"), QStringLiteral("D")},
        {QStringLiteral("430000"), QStringLiteral("D")}, {QStringLiteral("60"), QStringLiteral("D")},
        {QStringLiteral("70"), QStringLiteral("H")},  {QStringLiteral("6"), QStringLiteral("D")},
        {QStringLiteral("7"), QStringLiteral("H")},   {QStringLiteral("12345"), QStringLiteral("H")},
    };
    return CompanyBalances::build(sums, subaccounts, accounts);
}

class BalanceFormulaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.aSaldos = fixedBalances();
        f.aSaldos2 = CompanyBalances();
    }
    FormulaValue calc(const QString& formula, bool second = false) { return f.Calcula(formula, second); }
    Amount number(const QString& formula)
    {
        const FormulaValue v = calc(formula);
        EXPECT_FALSE(v.isText) << formula.toStdString() << " gave " << v.text.toStdString();
        return v.number;
    }
    Amount var(const QString& name, bool second = false)
    {
        const FormulaValue* v = f.find(name, second);
        return v ? v->number : Amount::fromCents(-999999);
    }

    BalanceFormulas f;
};

TEST_F(BalanceFormulaTest, OperandsAndOperationsGiveTheirAmounts)
{
    const struct {
        const char* formula;
        Amount expected;
    } cases[] = {
        {"129", euros(500)},                        // an account's balance by its nature
        {"100", euros(10000)},                      // the account, never the number
        {"#100", euros(100)},                       // the number
        {"#", {}},                                  // a hash alone
        {"43 0", euros(800)},                       // blanks inside a token
        {"4300000001", euros(800)},                 // a subaccount
        {"4300000001 + 1290000000", euros(1300)},   // two subaccounts
        {"4300000002", {}},                         // a subaccount without lines
        {"12345", {}},                              // five digits is no account length
        {"9", {}},                                  // an account without movement
        {"1", euros(10500)},
        {"70 - 60", euros(500)},
        {"(21 + 22) * #-1", -euros(10500)},         // "#-1" is a hash, 0, minus account 1
        {"#0 - (21 + 22)", -euros(350)},
        {"#1 / #0", {}},                            // a division by zero is 0
        {"#7 / #2", euros(3, 50)},
        {"#2 / #3", euros(0, 67)},                  // rounded to cents, halves away from zero
        {"#0 - #2 / #3", euros(0, -67)},
        {"#10 - #4 * #3", euros(18)},               // left to right, no precedence
        {"", {}},
        {"  #5  ", euros(5)},
        {"(#5", euros(5)},                          // an unclosed parenthesis ends with the text
        {"#12AB", euros(12)},                       // the digits after the hash
    };
    for (const auto& c : cases)
        EXPECT_EQ(number(QString::fromUtf8(c.formula)), c.expected) << c.formula;
}

// An account the chart lacks still sums the subaccounts under it, by the
// nature of the nearest account above it, else by the subaccounts' own.
TEST_F(BalanceFormulaTest, AnAccountTheChartLacksReadsItsSubaccounts)
{
    const struct {
        const char* formula;
        Amount expected;
    } cases[] = {
        {"12", euros(500)},      // under 1, credit nature
        {"1290", euros(500)},    // under 129
        {"2", euros(350)},       // nothing above: the subaccounts' debit nature
        {"210000", euros(300)},  // six digits under 21
        {"43", euros(800)},      // an account the chart holds, as before
        {"8", {}},               // no subaccount under it
    };
    for (const auto& c : cases)
        EXPECT_EQ(number(QString::fromUtf8(c.formula)), c.expected) << c.formula;
}

TEST_F(BalanceFormulaTest, AssignmentsKeepVariablesFromFormulaToFormula)
{
    EXPECT_EQ(number(QStringLiteral("A = 70 - 60")), euros(500));
    EXPECT_EQ(var(QStringLiteral("A")), euros(500));
    EXPECT_EQ(number(QStringLiteral("A")), euros(500));
    EXPECT_EQ(number(QStringLiteral("A += #5")), euros(5));  // the right-hand value
    EXPECT_EQ(var(QStringLiteral("A")), euros(505));
    EXPECT_EQ(number(QStringLiteral("A -= #5")), euros(5));
    EXPECT_EQ(number(QStringLiteral("A *= #2")), euros(2));
    EXPECT_EQ(var(QStringLiteral("A")), euros(1000));
    EXPECT_EQ(number(QStringLiteral("A /= #4")), euros(4));
    EXPECT_EQ(var(QStringLiteral("A")), euros(250));
    EXPECT_EQ(number(QStringLiteral("B = -#5")), -euros(5));  // "=" leaves the minus to the value
    EXPECT_EQ(number(QStringLiteral("NUEVA")), Amount());     // a new variable is 0
    EXPECT_EQ(number(QStringLiteral("_X + #1")), euros(1));
    EXPECT_EQ(number(QStringLiteral("AÑO = #3")), euros(3));
    // The variables of the second company column are apart.
    EXPECT_EQ(var(QStringLiteral("A"), true), Amount());
    EXPECT_EQ(f.Calcula(QStringLiteral("C = 129"), true).number, Amount());  // no balances in column 2
    EXPECT_EQ(f.Calcula(QStringLiteral("C = #9"), true).number, euros(9));
    EXPECT_EQ(var(QStringLiteral("C")), Amount());
    EXPECT_EQ(var(QStringLiteral("C"), true), euros(9));
}

TEST_F(BalanceFormulaTest, ConditionalsCompareAndChoose)
{
    calc(QStringLiteral("A = #500"));
    calc(QStringLiteral("N = #0 - #5"));
    const struct {
        const char* formula;
        const char* expected;  // number in euros or text
    } cases[] = {
        {"¿A > #0, A, #0?", "500"},
        {"¿N > #0, N, #0?", "0"},
        {"¿A>=#500,#1,#2?", "1"},
        {"¿A <= #499, #1, #2?", "2"},
        {"¿A <> #500, #1, #2?", "2"},
        {"¿A = #500, #1, #2?", "1"},
        {"¿A < #1000, #1, #2?", "1"},
        {"¿70 - 60 = A, #1, #2?", "1"},  // the left part calculates
        {"¿\"a\" < \"b\", \"si\", \"no\"?", "si"},
        {"#1 + ¿A > #0, #10, #20? + #1", "12"},
        {"¿A > #0, ¿N > #0, #1, #2?, #3?", "2"},  // nested
    };
    for (const auto& c : cases) {
        const FormulaValue v = calc(QString::fromUtf8(c.formula));
        const QString text = v.isText ? v.text : QString::number(v.number.toDouble());
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.formula;
    }
}

TEST_F(BalanceFormulaTest, TextsJoinAndTypeMismatchesAreTheErrorValue)
{
    EXPECT_EQ(calc(QStringLiteral("\"ab\" + \"c d\"")), FormulaValue::of(QStringLiteral("abc d")));
    EXPECT_EQ(calc(QStringLiteral("\"sin cierre")), FormulaValue::of(QStringLiteral("sin cierre")));
    calc(QStringLiteral("T = \"x\""));
    for (const char* formula :
         {"\"x\" + #1", "#1 + \"x\"", "\"a\" - \"b\"", "¿#1 = #1, \"s\", #0?", "¿\"a\" = #1, #1, #2?", "T += #1"})
        EXPECT_TRUE(calc(QString::fromUtf8(formula)).isError()) << formula;
    EXPECT_EQ(calc(QStringLiteral("T")), FormulaValue::of(QStringLiteral("x")));
    EXPECT_EQ(FormulaValue::error().text, QStringLiteral(" *** ERROR ***"));
}

// Characters outside the language end the evaluation instead of looping.
TEST_F(BalanceFormulaTest, ForeignCharactersTooDeepNestingAndOverflowGiveTheErrorValue)
{
    for (const char* formula : {"a", "129 + a", "#1.5", "#1\n+ #2", "É", "¡#1", "#1 + 1.2", "#1\t+ #2", "A = b"})
        EXPECT_TRUE(calc(QString::fromUtf8(formula)).isError()) << formula;
    EXPECT_TRUE(calc(QString(kMaxFormulaDepth + 1, u'(') + QStringLiteral("#1")).isError());
    EXPECT_EQ(calc(QString(kMaxFormulaDepth - 1, u'(') + QStringLiteral("#1")).number, euros(1));
    EXPECT_TRUE(calc(QStringLiteral("#99999999999999999")).isError());
    EXPECT_TRUE(calc(QStringLiteral("#9999999999999 * #9999999999999")).isError());
    EXPECT_TRUE(calc(QStringLiteral("#9999999999999 / #0 + #9999999999999 * #100000")).isError());
}

TEST_F(BalanceFormulaTest, ExistenciasRunsOnceForTheFirstColumnAndIsZero)
{
    int runs = 0;
    f.onExistencias = [&runs] { ++runs; };
    EXPECT_EQ(calc(QStringLiteral(" existencias ")), FormulaValue::of(Amount()));
    EXPECT_EQ(calc(QStringLiteral("EXISTENCIAS"), true), FormulaValue::of(Amount()));
    EXPECT_EQ(runs, 1);
}

// A few thousand random formulas over the language's characters and some
// outside it: each ends, whatever it gives.
TEST_F(BalanceFormulaTest, RandomFormulasAlwaysEnd)
{
    const QString alphabet = QStringLiteral("0123456789ABZÑ_#+-*/=<>!(),?¿\" a.\n");
    QRandomGenerator random(28);
    for (int round = 0; round < 3000; ++round) {
        QString formula;
        const int length = random.bounded(1, 40);
        for (int i = 0; i < length; ++i)
            formula += alphabet.at(random.bounded(int(alphabet.size())));
        f.Calcula(formula, random.bounded(2) == 1);
    }
    SUCCEED();
}

}  // namespace
}  // namespace lodrix
