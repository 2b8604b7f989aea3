/*
 * Pins evaluateExpression and Expression, an interpreter for a dBase-style expression language.
 * The tests cover literals, names looked up through a callback, operators, logical short-circuits,
 * and a library of text, date and number functions. They also cover limits that give NIL instead
 * of exhausting memory or the stack. Syntax errors, type clashes and unknown names show up in
 * these cases as a NIL Value. Functions that read the date use the clock set by
 * setClockForTesting.
 */
#include "platform/clock.h"
#include "platform/expression.h"

#include <gtest/gtest.h>

using namespace lodrix;

namespace {

// The name callback for most tests. Known names give a Value, and anything else gives nullopt,
// which evaluates to NIL. Names may contain a dot or non-ASCII letters.
std::optional<Value> fields(const QString& name)
{
    if (name == u"N")
        return Value(12.5);
    if (name == u"A")
        return Value("x");
    if (name == u"Z")
        return Value(0);
    if (name == u"t.campo")
        return Value("abc");
    if (name == u"F")
        return Value(QDate(2024, 1, 31));
    if (name == u"Página")
        return Value(3);
    return std::nullopt;
}

// exact is the switch that makes = compare texts exactly; it stays off unless a test asks for it.
Value eval(const QString& source, bool exact = false)
{
    return evaluateExpression(source, fields, exact);
}

struct Case {
    const char* source;
    Value expected;
};

void expectAll(const std::vector<Case>& cases, bool exact = false)
{
    for (const Case& c : cases) {
        const Value v = eval(QString::fromUtf8(c.source), exact);
        // The type is checked apart from the value, so each case pins the kind of result and not
        // only what it compares equal to.
        EXPECT_EQ(v.type(), c.expected.type()) << c.source << " gave " << v.toDisplayText().toStdString();
        EXPECT_EQ(v, c.expected) << c.source << " gave " << v.toDisplayText().toStdString();
    }
}

}  // namespace

TEST(Expression, LiteralsAndNames)
{
    // 'it'' reads as the text it followed by an unterminated text. Trailing tokens or an unclosed
    // parenthesis fail the whole parse. Texts written as e"..." take backslash escapes.
    expectAll({
        {"12", Value(12)},
        {"12.5", Value(12.5)},
        {".5", Value(0.5)},
        {"\"a b\"", Value("a b")},
        {"'it''", Value()},  // unterminated after the first text
        {"'say \"hi\"'", Value("say \"hi\"")},
        {"e\"a\\\"b\\n\\x41\\\\\"", Value("a\"b\nA\\")},
        {".T.", Value(true)},
        {".f.", Value(false)},
        {".Y.", Value(true)},
        {"NIL", Value()},
        {"N", Value(12.5)},
        {"t.campo", Value("abc")},
        {"Página", Value(3)},
        {"Nope", Value()},
        {"", Value()},
        {"1 2", Value()},
        {"(1", Value()},
    });
}

TEST(Expression, Arithmetic)
{
    // (2 ** 3) ^ 2 = 8 ^ 2 = 64, not 2 ** 9 = 512. Text minus text moves the left side's trailing
    // blanks to the end, so "ab  " - "cd" is "abcd  ". A date plus or minus a number moves by
    // days, and a date minus a date is the day count: 31 - 1 = 30.
    expectAll({
        {"1 + 2 * 3", Value(7)},
        {"(1 + 2) * 3", Value(9)},
        {"-N + 1", Value(-11.5)},
        {"- - 2", Value(2)},
        {"2 ** 3 ^ 2", Value(64)},  // left to right
        {"7 % 4", Value(3)},
        {"N / 0", Value(0)},
        {"N % 0", Value(0)},
        {"10 ^ 400", Value()},  // not a finite number
        {"\"ab\" + \"cd\"", Value("abcd")},
        {"\"ab  \" - \"cd\"", Value("abcd  ")},
        {"F + 1", Value(QDate(2024, 2, 1))},
        {"1 + F", Value(QDate(2024, 2, 1))},
        {"F - 31", Value(QDate(2023, 12, 31))},
        {"F - Ctod('01/01/2024')", Value(30)},
        {"\"x\" + 1", Value()},
        {"A * 2", Value()},
        {"NIL + 1", Value()},
    });
}

TEST(Expression, ComparisonsFollowTheExactSwitch)
{
    // Without exact, = is true when the left text starts with the right, so any text = "" is true.
    // != is its negation, while == is exact in both modes. NIL equals only NIL, and ordering
    // against NIL or comparing a number with a text gives NIL.
    expectAll({
        {"\"abc\" = \"ab\"", Value(true)},
        {"\"ab\" = \"abc\"", Value(false)},
        {"\"abc\" = \"\"", Value(true)},
        {"\"abc\" == \"ab\"", Value(false)},
        {"\"abc\" != \"ab\"", Value(false)},
        {"\"abc\" <> \"abd\"", Value(true)},
        {"\"b\" $ \"abc\"", Value(true)},
        {"\"d\" $ \"abc\"", Value(false)},
        {"N > 12", Value(true)},
        {"N <= 12.5", Value(true)},
        {"F >= Ctod('31/01/2024')", Value(true)},
        {"NIL == NIL", Value(true)},
        {"A = NIL", Value(false)},
        {"A < NIL", Value()},
        {"1 = \"1\"", Value()},
    });
    // In exact mode trailing blanks still do not count for =, but == compares them too.
    expectAll({
        {"\"abc\" = \"ab\"", Value(false)},
        {"\"ab  \" = \"ab\"", Value(true)},
        {"\"ab  \" == \"ab\"", Value(false)},
        {"\"abc\" # \"ab\"", Value(true)},
    }, true);
}

TEST(Expression, LogicalsShortCircuit)
{
    // 1.AND. reads as 1 followed by .AND., not as the number "1.". An operand that is not logical
    // makes the result NIL. Iif evaluates only the branch it picks and needs a logical condition.
    expectAll({
        {".T. .AND. .F.", Value(false)},
        {".F. .OR. .T.", Value(true)},
        {".NOT. .F.", Value(true)},
        {"!.T.", Value(false)},
        {"N > 1.AND.A == 'x'", Value(true)},
        // The right side would be an error: it is never evaluated.
        {".F. .AND. Nope", Value(false)},
        {".T. .OR. Nope", Value(true)},
        {".T. .AND. Nope", Value()},
        {"1 .AND. .T.", Value()},
        {"Iif(N > 1, 'big', Nope)", Value("big")},
        {"Iif(N < 1, Nope, 'small')", Value("small")},
        {"Iif(1, 'a', 'b')", Value()},
    });
}

TEST(Expression, Functions)
{
    // The fixed clock makes Date() return 14 December 2026.
    setClockForTesting([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0)); });
    // Dow counts Sunday as 1, so Wednesday 31 January 2024 is 4. Str pads to 10 characters by
    // default and fills the width with asterisks when the number does not fit. StrZero keeps the
    // sign within the width, ahead of the zeros. SubStr and At count from 1, and a start past the
    // end gives "". PadC puts the odd fill character on the right. Int cuts toward zero, so -7 + 2
    // = -5. Function names match in any case. An unknown function, a missing argument or a wrong
    // argument type gives NIL.
    expectAll({
        {"Date()", Value(QDate(2026, 12, 14))},
        {"Ctod('05/01/2024')", Value(QDate(2024, 1, 5))},
        {"Dtoc(Ctod('hola'))", Value("")},
        {"Dtoc(F)", Value("31/01/2024")},
        {"Dtos(F)", Value("20240131")},
        {"Stod('20240229')", Value(QDate(2024, 2, 29))},
        {"Year(F) * 100 + Month(F)", Value(202401)},
        {"Day(F)", Value(31)},
        {"Dow(F)", Value(4)},  // a Wednesday
        {"Str(N)", Value("      12.5")},
        {"Str(7)", Value("         7")},
        {"Str(N, 8, 2)", Value("   12.50")},
        {"Str(1234, 3)", Value("***")},
        {"StrZero(42, 5)", Value("00042")},
        {"StrZero(-42, 5)", Value("-0042")},
        {"Val(' 12.5kg')", Value(12.5)},
        {"Val('abc')", Value(0)},
        {"Transform(1234.5, '@E 9,999.99')", Value("1.234,50")},
        {"Upper('ñandú')", Value("ÑANDÚ")},
        {"Lower('ABC')", Value("abc")},
        {"AllTrim('  a b  ') + '|'", Value("a b|")},
        {"Trim(' a ') + '|'", Value(" a|")},
        {"LTrim(' a ') + '|'", Value("a |")},
        {"Left('abcdef', 2) + Right('abcdef', 2)", Value("abef")},
        {"SubStr('abcdef', 2, 3)", Value("bcd")},
        {"SubStr('abcdef', 5)", Value("ef")},
        {"SubStr('abc', 9)", Value("")},
        {"Len(t.campo)", Value(3)},
        {"At('c', t.campo)", Value(3)},
        {"StrTran('a-b-c', '-', '')", Value("abc")},
        {"Space(2) + 'x'", Value("  x")},
        {"Replicate('ab', 3)", Value("ababab")},
        {"PadL('7', 3, '0') + PadR('a', 3) + PadC('b', 4, '*')", Value("007a  *b**")},
        {"PadR('abcdef', 3)", Value("abc")},
        {"Empty('  ') .AND. Empty(0) .AND. .NOT. Empty(N)", Value(true)},
        {"Round(2.675, 2)", Value(2.68)},
        {"Round(-0.125, 2)", Value(-0.13)},
        {"Int(-7.9) + Abs(-2)", Value(-5)},
        {"Max(3, N) + Min(3, N)", Value(15.5)},
        {"Mod(7, 0)", Value(0)},
        {"upper(A)", Value("X")},
        {"Nope(1)", Value()},
        {"Left('a')", Value()},
        {"Left(1, 1)", Value()},
    });
    // Restores the real clock for later tests.
    setClockForTesting({});
}

TEST(Expression, LimitsGiveNilInsteadOfExhaustingTheProgram)
{
    // Counts or widths near 10^9 would need huge texts, and adding 10^12 days leaves any calendar,
    // so each gives NIL.
    expectAll({
        {"Replicate(\"x\", 1e9)", Value()},
        {"Space(1e9)", Value()},
        {"Replicate(\"x\", 1e18)", Value()},
        {"PadL('a', 1e9)", Value()},
        {"Str(1, 1e9)", Value()},
        {"F + 1e12", Value()},
    });
    // 100000 nested parentheses, a 5000-term sum that groups to the left, and 100000 prefix
    // operators each nest too deep and give NIL.
    const QString deep = QString(100000, u'(') + "1" + QString(100000, u')');
    EXPECT_TRUE(eval(deep).isNil());
    QString chain = "1";
    for (int i = 0; i < 5000; ++i)
        chain += " + 1";
    EXPECT_TRUE(eval(chain).isNil());
    EXPECT_TRUE(eval(QString(100000, u'-') + "1").isNil());
    EXPECT_TRUE(eval(QString(100000, u'!') + ".T.").isNil());

    // Doubling a text twenty-one times passes the text limit.
    QString doubling = "'x'";
    for (int i = 0; i < 21; ++i)
        doubling = "Replicate(" + doubling + ", 2)";
    // 'x' doubled 21 times would be 2^21 = 2097152 characters. The next line's 1000000 characters
    // are still allowed, so the text limit lies between the two.
    EXPECT_TRUE(eval(doubling).isNil());
    EXPECT_EQ(eval("Len(Replicate(Replicate('x', 1000), 1000))"), Value(1000000));
}

TEST(Expression, ParsedTreesAreReusedAndNamesAskedOnEveryRun)
{
    int asked = 0;
    double n = 1;
    const ExpressionNames names = [&](const QString& name) -> std::optional<Value> {
        ++asked;
        if (name == u"N")
            return Value(n);
        return std::nullopt;
    };
    const auto first = Expression::parse("N * 2");
    // parse hands back the same tree for the same source, and a failed parse gives nullptr.
    EXPECT_EQ(first, Expression::parse("N * 2"));
    EXPECT_EQ(first->evaluate(names), Value(2));
    n = 5;
    EXPECT_EQ(first->evaluate(names), Value(10));
    // Two runs asked for N twice. The tree keeps no name values, so the changed n is seen on the
    // second run.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Expression::parse("N *"), nullptr);
}

TEST(Expression, ValuesNeverBecomeSource)
{
    // A field holding expression text is a text, not code to run.
    const ExpressionNames names = [](const QString& name) -> std::optional<Value> {
        if (name == u"A")
            return Value("Replicate('x', 1e9)");
        return std::nullopt;
    };
    EXPECT_EQ(evaluateExpression("A", names), Value("Replicate('x', 1e9)"));
    // The text is 19 characters long, and its content is never parsed.
    EXPECT_EQ(evaluateExpression("Len(A)", names), Value(19));
}
