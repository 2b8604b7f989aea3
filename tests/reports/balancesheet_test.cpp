/*
 * Prints balance sheets and profit and loss accounts with Imprimir into a RecordingListingSink and
 * reads the printed rows back to check amounts, signs, totals and layout. BalanceSheetTest keeps
 * one BalanceFormulas that each print evaluates into. Since variables persist, tests replace it
 * before another print and then install the stock callback again with stockAsInTheBooks. Rows are
 * searched by an item's text, or by the path of item prefixes that amountsByPlace rebuilds from
 * indentation. StatementPlacesTest posts one balance per subaccount to find the line each standard
 * format puts it on, and the last test feeds randomly mutated formats through reading, evaluation
 * and layout.
 */
#include "bookguard.h"
#include "reportfixture.h"

#include "accounts/charts/chartfill.h"
#include "failingprompter.h"
#include "platform/picture.h"
#include "reports/balancesheet.h"
#include "reports/cuentaresultado.h"
#include "reports/existencias.h"
#include "testfolder.h"
#include "yeargen.h"

#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace lodrix::test {
namespace {

// The stock regularization of a balance without the dialog: the stock as
// it is in the books, or as a test sets it.
void stockAsInTheBooks(BalanceFormulas& f, TEMPRESA& first, TEMPRESA* second, const QDate& to,
                       const QHash<QString, Amount>& counted = {})
{
    // The callback captures the formulas and the first company by reference, so both must outlive
    // the print; the second company pointer, the period end and the counted amounts are copied.
    // The second company, when there is one, is simulated with its own rows and accounts.
    f.onExistencias = [&f, &first, second, to, counted] {
        QList<StockRow> rows = stockRows(first, to);
        // Each stock row keeps its booked amount unless counted holds its code, as the
        // counted-stock test does for 3000000000.
        for (StockRow& row : rows)
            row.importe = counted.value(row.codigo, row.importe);
        StockSimulation(f, *first.database(), false, second != nullptr, StockAccounts::of(first)).run(rows);
        if (second)
            StockSimulation(f, *second->database(), true, true, StockAccounts::of(*second)).run(stockRows(*second));
    };
}

// Reads a test format from the :/balances/ resources and expects it read whole; standardFormat
// below reads the shipped ones instead.
TBalance fixture(const char* name)
{
    QFile file(QStringLiteral(":/balances/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    bool complete = false;
    TBalance b = readBalanceFormat(file.readAll(), &complete);
    EXPECT_TRUE(complete) << name;
    return b;
}

// The amount beside a text, searched in every column of the rows.
std::optional<FormulaValue> amountBeside(const RecordingListingSink& sink, const QString& text, int amountColumns = 1)
{
    // A row holds groups of one text cell followed by amountColumns amount cells; c steps from
    // group to group, and only the first amount after a matching text is returned. The first match
    // ends the search.
    for (const ValueList& row : sink.rows())
        for (int c = 0; c + amountColumns < row.size(); c += 1 + amountColumns)
            if (row.at(c).toText().trimmed() == text) {
                const Value v = row.at(c + 1);
                // A nil cell is an item printed without an amount.
                if (v.isNil())
                    return std::nullopt;
                return v.isText() ? FormulaValue::of(v.toText()) : FormulaValue::of(Amount::fromValue(v));
            }
    // No row holds the text: a non-fatal failure is recorded.
    ADD_FAILURE() << "no row " << text.toStdString();
    return std::nullopt;
}

class BalanceSheetTest : public ReportFixture {
protected:
    // The whole year of the fixture's company, from its first to its last day; second, when given,
    // adds the comparison column of that company.
    BalanceSheetOptions wholeYear(TEMPRESA* second = nullptr)
    {
        return {day(1, 1), day(12, 31), second};
    }
    // Imprimir evaluates into the shared formulas, so a variable left by an earlier print still
    // holds unless the test replaced formulas first.
    void print(const TBalance& format, const BalanceSheetOptions& o, RecordingListingSink& sink)
    {
        TestProgressRunner progress;
        Imprimir(sink, formulas, format, *company, o, progress);
    }

    // Shared by print and by the stock callback, which holds a reference to it. Replacing its
    // value keeps that reference valid, and tests call stockAsInTheBooks again afterwards.
    BalanceFormulas formulas;
};

// On a year generated over the small-company chart, the balance sheet's two totals agree, its
// result line equals the year's result, and the profit and loss account ends on the same amount.
TEST_F(BalanceSheetTest, OnAGeneratedYearAssetsEqualEquityPlusLiabilitiesWithTheYearsResult)
{
    // The chart is emptied first so it holds only the accounts fillChartFrom2008 adds.
    db().Execute(QStringLiteral("DELETE FROM Cuentas"));
    db().Execute(QStringLiteral("DELETE FROM Subcuentas"));
    fillChartFrom2008(db(), true);
    YearOptions year;
    year.lines = 3000;
    year.bulkFrom = 0;
    generateYear(*company, year);
    // Credits minus debits of every account from 6 up to but not including 8 in text order, which
    // takes in groups 6 and 7: the year's result, positive for a profit.
    const Amount result = amount(db().QueryValue(QStringLiteral("SELECT Sum(Haber)-Sum(Debe) FROM Diario "
                                                                "WHERE Cuenta>='6' AND Cuenta<'8'")));
    // A zero result would let the comparisons below pass without checking anything.
    ASSERT_FALSE(result.isZero());

    stockAsInTheBooks(formulas, *company, nullptr, day(12, 31));
    RecordingListingSink balance;
    print(fixture("balance-pymes.bal"), wholeYear(), balance);
    const auto activo = amountBeside(balance, QStringLiteral("TOTAL ACTIVO (A + B)"));
    const auto pasivo = amountBeside(balance, QStringLiteral("TOTAL PATRIMONIO NETO Y PASIVO (A + B + C)"));
    ASSERT_TRUE(activo && pasivo);
    EXPECT_FALSE(activo->number.isZero());
    EXPECT_EQ(activo->number, pasivo->number);
    EXPECT_EQ(amountBeside(balance, QStringLiteral("VII. Resultado del ejercicio."))->number, result);

    // A fresh set of formulas, so no variable of the balance sheet feeds the profit and loss
    // account; the stock callback then has to be set again.
    BalanceFormulas again;
    formulas = std::move(again);
    stockAsInTheBooks(formulas, *company, nullptr, day(12, 31));
    RecordingListingSink pyg;
    print(fixture("perdidas-ganancias-pymes.bal"), wholeYear(), pyg);
    EXPECT_EQ(amountBeside(pyg, QStringLiteral("D) RESULTADO DEL EJERCICIO (C + 19)"))->number, result);
}

// Every amount beside a text, in every column, in row order.
QList<Amount> amountsBeside(const RecordingListingSink& sink, const QString& text)
{
    // Unlike amountBeside, it assumes pairs of text and amount and returns every match, one per
    // column the text is in. It skips cells that are not numbers, such as the nil amount on a
    // wrapped title's first rows.
    QList<Amount> found;
    for (const ValueList& row : sink.rows())
        for (int c = 0; c + 1 < row.size(); c += 2)
            if (row.at(c).toText().trimmed() == text && row.at(c + 1).isNumber())
                found << Amount::fromValue(row.at(c + 1));
    return found;
}

// Reads a shipped format from the :/balanceformats/ resources, expecting a whole read and at least
// one column.
TBalance standardFormat(const QString& name)
{
    bool complete = false;
    QFile in(QStringLiteral(":/balanceformats/") + name);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << name.toStdString();
    TBalance b = readBalanceFormat(in.readAll(), &complete);
    EXPECT_TRUE(complete) << name.toStdString();
    EXPECT_FALSE(b.aCols.isEmpty()) << name.toStdString();
    return b;
}

// The standard statements on a generated year of the general plan (the
// small-company chart is a part of it): each balance sheet balances with
// the year's result in it, each profit and loss account ends on the result
// that the profit and loss listing gives.
TEST_F(BalanceSheetTest, TheStandardStatementsBalanceAndEndOnTheYearsResult)
{
    db().Execute(QStringLiteral("DELETE FROM Cuentas"));
    db().Execute(QStringLiteral("DELETE FROM Subcuentas"));
    // The general chart this time. The expected result comes from computeProfitLoss, incomes less
    // expenses, not from the journal.
    fillChartFrom2008(db(), false);
    YearOptions year;
    year.lines = 3000;
    year.bulkFrom = 0;
    generateYear(*company, year);
    ProfitLossOptions whole;
    whole.from = day(1, 1);
    whole.to = day(12, 31);
    const ProfitLoss pyg = computeProfitLoss(*company, whole);
    Amount result;
    for (const ProfitLossRow& row : pyg.ingresos)
        result += row.saldo;
    for (const ProfitLossRow& row : pyg.gastos)
        result -= row.saldo;
    ASSERT_FALSE(result.isZero());

    struct Case {
        const char* file;
        const char* first;   // the balance sheet's total of assets, or the result line
        const char* second;  // the total of equity and liabilities; none for a profit and loss account
    };
    const Case cases[] = {
        {"balance-normal.bal", "TOTAL ACTIVO (A + B)", "TOTAL PATRIMONIO NETO Y PASIVO (A + B + C)"},
        {"balance-abreviado.bal", "TOTAL ACTIVO (A + B)", "TOTAL PATRIMONIO NETO Y PASIVO (A + B + C)"},
        {"balance-pymes.bal", "TOTAL ACTIVO (A + B)", "TOTAL PATRIMONIO NETO Y PASIVO (A + B + C)"},
        {"perdidas-ganancias-normal.bal", "A.5) RESULTADO DEL EJERCICIO (A.4 + 20)", nullptr},
        {"perdidas-ganancias-abreviado.bal", "D) RESULTADO DEL EJERCICIO (C + 20)", nullptr},
        {"perdidas-ganancias-pymes.bal", "D) RESULTADO DEL EJERCICIO (C + 19)", nullptr},
    };
    // The table must cover every shipped format, so each of them is checked.
    ASSERT_EQ(standardBalanceFormats().size(), qsizetype(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each format starts from empty variables and its own stock callback.
        formulas = BalanceFormulas();
        stockAsInTheBooks(formulas, *company, nullptr, day(12, 31));
        RecordingListingSink sink;
        print(standardFormat(QString::fromLatin1(c.file)), wholeYear(), sink);
        // No cell may carry the formula error text, which a type mismatch or foreign character
        // anywhere in the format would print.
        for (const ValueList& row : sink.rows())
            for (const Value& cell : row)
                EXPECT_FALSE(cell.toText().contains(QStringLiteral("ERROR")));
        // The first text must be printed exactly once with an amount.
        const QList<Amount> first = amountsBeside(sink, QString::fromUtf8(c.first));
        ASSERT_EQ(first.size(), 1);
        if (!c.second) {
            EXPECT_EQ(first.at(0), result);
            continue;
        }
        EXPECT_FALSE(first.at(0).isZero());
        // The equity and liabilities total must be a single amount equal to the assets total.
        EXPECT_EQ(amountsBeside(sink, QString::fromUtf8(c.second)), first);
        EXPECT_EQ(amountsBeside(sink, QStringLiteral("VII. Resultado del ejercicio.")), QList<Amount>{result});
    }
}

// Banks, current accounts with partners and derivatives go to the side
// their balance gives.
TEST_F(BalanceSheetTest, BalanceDependentAccountsGoToTheSideTheirBalanceGives)
{
    // Amounts are in cents. The two subaccounts of 551 net to a debit of 1,000.00 - 300.00 =
    // 700.00, and those of 572 to a credit of 700.00. With the bank overdrawn, cash shows 0 and
    // both balances go to the short-term lines.
    fillChartFrom2008(db(), true);
    line(day(3, 1), "000001", "000002", "5510000001", 100000, 0);
    line(day(3, 1), "000001", "000004", "5720000001", 0, 100000);
    line(day(3, 2), "000001", "000002", "5720000002", 30000, 0);
    line(day(3, 2), "000001", "000004", "5510000002", 0, 30000);
    stockAsInTheBooks(formulas, *company, nullptr, day(12, 31));
    RecordingListingSink sink;
    print(standardFormat(QStringLiteral("balance-pymes.bal")), wholeYear(), sink);
    // The bank is overdrawn by 700 and the partners owe 700: no cash, a
    // short-term bank debt and a short-term investment.
    EXPECT_EQ(amountsBeside(sink, QStringLiteral("VI. Efectivo y otros activos líquidos equivalentes.")),
              QList<Amount>{cents(0)});
    // The line appears twice in row order: the first at 0, the second holding the 700.00
    // overdraft.
    EXPECT_EQ(amountsBeside(sink, QStringLiteral("1. Deudas con entidades de crédito.")),
              (QList<Amount>{cents(0), cents(70000)}));
    EXPECT_EQ(amountsBeside(sink, QStringLiteral("IV. Inversiones financieras a corto plazo.")),
              QList<Amount>{cents(70000)});
    EXPECT_EQ(amountsBeside(sink, QStringLiteral("TOTAL ACTIVO (A + B)")), QList<Amount>{cents(70000)});
    EXPECT_EQ(amountsBeside(sink, QStringLiteral("TOTAL PATRIMONIO NETO Y PASIVO (A + B + C)")),
              QList<Amount>{cents(70000)});
}

// Every amount of a printed statement by the place of its item: the column
// ("A" the first, "P" the second) and the prefixes of the item and of those
// it is nested in, as "P:C.III.5" or "A:6.c"; totals by their text.
QHash<QString, Amount> amountsByPlace(const RecordingListingSink& sink)
{
    // An item prefix is a capital letter, a capital with a dash and a digit as A-1, a Roman
    // numeral, a number, or a lower-case letter with an optional digit, followed by a dot or a
    // closing parenthesis.
    static const QRegularExpression prefix(QStringLiteral("^([A-Z]|[A-Z]-\\d|[IVX]+|\\d+|[a-z]\\d?)[.)]$"));
    QHash<QString, Amount> found;
    // One path per column of the sheet; columns beyond the second are ignored.
    QStringList paths[2];
    bool pending[2] = {false, false};  // an item whose amount is on a row still to come
    // Cells come in text and amount pairs; c steps through the pairs and column counts them.
    for (const ValueList& row : sink.rows())
        for (int c = 0, column = 0; c + 1 < row.size() && column < 2; c += 2, ++column) {
            const QString text = row.at(c).toText();
            const QString trimmed = text.trimmed();
            if (trimmed.isEmpty())
                continue;
            // Each level is indented by three more spaces, so the indent gives the level.
            qsizetype indent = 0;
            while (indent < text.size() && text.at(indent) == u' ')
                ++indent;
            QStringList& path = paths[column];
            const QString token = trimmed.section(u' ', 0, 0);
            // An item's first row: its prefix at the indent of its level,
            // which is at most one deeper than the item before; a total's
            // text is right-aligned.
            const bool starts =
                indent % 3 == 0 && indent / 3 <= path.size() && prefix.match(token).hasMatch();
            // The path is cut back to the item's level, and the prefix, without its dot or
            // parenthesis, is appended: "   II." under "B)" gives B.II.
            if (starts) {
                path = path.mid(0, indent / 3);
                path << token.chopped(1);
                pending[column] = true;
            }
            // A wrapped title's first rows carry no amount, so pending keeps the item's key, as
            // "P:C.III.5" for an item in the second column, until the row with the number. Any
            // other row, such as a total, is keyed by its trimmed text.
            const QString key = starts || pending[column]
                                    ? QString(column == 0 ? u'A' : u'P') + u':' + path.join(u'.')
                                    : trimmed;
            // A later row with the same key replaces the earlier amount; rows without a number add
            // nothing.
            if (row.at(c + 1).isNumber()) {
                found.insert(key, Amount::fromValue(row.at(c + 1)));
                pending[column] = false;
            }
        }
    return found;
}

// Where one balance of 100.00 on an account goes: its place and sign when
// it is a debit balance, and when it is a credit balance.
struct Placed {
    const char* subcuenta;
    // The place keys follow amountsByPlace, and each sign multiplies the 100.00 posted.
    const char* debitAt;
    int debitSign;
    const char* creditAt;
    int creditSign;
};
// On an asset line (or deducted from one): a debit adds, a credit takes away.
constexpr Placed asset(const char* sub, const char* at) { return {sub, at, 1, at, -1}; }
// On a line of equity, liabilities or the profit and loss account.
constexpr Placed credit(const char* sub, const char* at) { return {sub, at, -1, at, 1}; }
// A debit balance on one line, a credit balance on another, both positive.
constexpr Placed split(const char* sub, const char* debitAt, const char* creditAt)
{
    // Both signs are positive: the debit balance shows on an asset line and the credit balance on
    // a liability line, each as an amount of its own.
    return {sub, debitAt, 1, creditAt, 1};
}

class StatementPlacesTest : public BalanceSheetTest {
protected:
    // Stops if the base set-up failed fatally. Journal and chart are emptied and refilled with the
    // general chart, which tests looping over charts replace.
    void SetUp() override
    {
        BalanceSheetTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* table : {"Diario", "Cuentas", "Subcuentas"})
            test::writeFixtureRows(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        fillChartFrom2008(db(), false);
    }

    // Each account with one balance of 100.00, a debit and then a credit:
    // on the stated line with the stated sign and, for a balance sheet,
    // nowhere else (the totals of its side move by it, the other's not).
    void expectPlaces(const char* file, std::initializer_list<Placed> cases, const char* result = nullptr)
    {
        const TBalance format = standardFormat(QString::fromLatin1(file));
        for (const Placed& c : cases)
            for (const bool debit : {true, false}) {
                SCOPED_TRACE(std::string(file) + " " + c.subcuenta + (debit ? " D" : " H"));
                // Each run leaves only the one line below in the journal, posted without a
                // counterpart.
                test::writeFixtureRows(db(), QStringLiteral("DELETE FROM Diario"));
                // 10000 cents is the 100.00 balance, on the debit or the credit side.
                line(day(3, 1), "000001", "000002", c.subcuenta, debit ? 10000 : 0, debit ? 0 : 10000);
                // Fresh variables and stock callback for each print.
                formulas = BalanceFormulas();
                stockAsInTheBooks(formulas, *company, nullptr, day(12, 31));
                RecordingListingSink sink;
                print(format, wholeYear(), sink);
                const QHash<QString, Amount> amounts = amountsByPlace(sink);
                const QString at = QString::fromLatin1(debit ? c.debitAt : c.creditAt);
                // For example, credit("1603000001", "P:B.III") with a debit balance expects
                // -100.00 at P:B.III.
                const Amount expected = cents(10000 * (debit ? c.debitSign : c.creditSign));
                // The item must print an amount, zero included, so a missing key means no line of
                // the sheet is at that place.
                ASSERT_TRUE(amounts.contains(at)) << at.toStdString();
                EXPECT_EQ(amounts.value(at), expected) << at.toStdString();
                // For a profit and loss account, the result line moves by the same signed amount
                // as the item.
                if (result) {
                    EXPECT_EQ(amounts.value(QString::fromUtf8(result)), expected);
                    continue;
                }
                // On a balance sheet, only the total of the item's side moves. The other total is
                // zero, since value gives a default Amount for a key the sheet lacks.
                const bool onAssets = at.startsWith(u'A');
                EXPECT_EQ(amounts.value(QStringLiteral("TOTAL ACTIVO (A + B)")), onAssets ? expected : Amount());
                EXPECT_EQ(amounts.value(QStringLiteral("TOTAL PATRIMONIO NETO Y PASIVO (A + B + C)")),
                          onAssets ? Amount() : expected);
            }
    }
};

TEST_F(StatementPlacesTest, NormalBalanceSheet)
{
    expectPlaces("balance-normal.bal",
                 {asset("2403000001", "A:A.IV.1"),          asset("2405000001", "A:A.V.1"),
                  asset("2495000001", "A:A.V.1"),           asset("2415000001", "A:A.V.3"),
                  asset("2945000001", "A:A.V.3"),           asset("2425000001", "A:A.V.2"),
                  asset("2955000001", "A:A.V.2"),           asset("5303000001", "A:B.IV.1"),
                  asset("5305000001", "A:B.V.1"),           asset("5395000001", "A:B.V.1"),
                  asset("5315000001", "A:B.V.3"),           asset("5335000001", "A:B.V.3"),
                  asset("5945000001", "A:B.V.3"),           asset("5325000001", "A:B.V.2"),
                  asset("5345000001", "A:B.V.2"),           asset("5955000001", "A:B.V.2"),
                  asset("5355000001", "A:B.V.5"),           credit("1603000001", "P:B.III"),
                  credit("1605000001", "P:B.II.2"),         credit("1615000001", "P:B.II.5"),
                  credit("1635000001", "P:B.II.5"),         credit("1625000001", "P:B.II.3"),
                  credit("5103000001", "P:C.IV"),           credit("5105000001", "P:C.III.2"),
                  credit("5115000001", "P:C.III.5"),        credit("5135000001", "P:C.III.5"),
                  credit("5145000001", "P:C.III.5"),        credit("5125000001", "P:C.III.3"),
                  split("5523000001", "A:B.IV.5", "P:C.IV"), split("5524000001", "A:B.IV.5", "P:C.IV"),
                  split("5525000001", "A:B.V.5", "P:C.III.5"), credit("5563000001", "P:C.IV"),
                  credit("5564000001", "P:C.IV"),           credit("5565000001", "P:C.III.5"),
                  credit("5530000001", "P:C.III.5"),        credit("5532000001", "P:C.III.5"),
                  asset("5531000001", "A:B.III.3"),         asset("5533000001", "A:B.III.3"),
                  credit("5585000001", "P:B.VII"),          asset("5580000001", "A:B.III.7"),
                  credit("1034000001", "P:C.III.5"),        credit("1044000001", "P:C.III.5"),
                  credit("1030000001", "P:A.A-1.I.2"),      credit("1950000001", "P:C.VII"),
                  credit("1970000001", "P:C.VII"),          credit("1990000001", "P:C.VII"),
                  credit("1940000001", "P:C.III.5"),        asset("4730000001", "A:B.III.6"),
                  asset("4709000001", "A:B.III.5"),         asset("5590000001", "A:B.V.4"),
                  asset("5593000001", "A:B.V.4"),           credit("5595000001", "P:C.III.4"),
                  credit("5598000001", "P:C.III.4"),        credit("1370000001", "P:A.A-2.V"),
                  asset("5900000001", "A:B.V.5"),           asset("2570000001", "A:A.V.6"),
                  asset("2580000001", "A:A.V.5"),           credit("1146000001", "P:A.A-1.III.3"),
                  credit("1140000001", "P:A.A-1.III.2")});
    // The journal still holds the last case's line; the two items must print an amount even so, as
    // a zero is printed as one.
    RecordingListingSink sink;
    print(standardFormat(QStringLiteral("balance-normal.bal")), wholeYear(), sink);
    const QHash<QString, Amount> amounts = amountsByPlace(sink);
    EXPECT_TRUE(amounts.contains(QStringLiteral("A:A.IV.6")));
    EXPECT_TRUE(amounts.contains(QStringLiteral("A:A.V.6")));
}

TEST_F(StatementPlacesTest, AbbreviatedBalanceSheet)
{
    // The abbreviated sheet gathers several of the normal sheet's sub-lines onto their parent
    // line, so many places end one level higher.
    expectPlaces("balance-abreviado.bal",
                 {asset("2403000001", "A:A.IV"),           asset("2405000001", "A:A.V"),
                  asset("2495000001", "A:A.V"),            asset("2415000001", "A:A.V"),
                  asset("2945000001", "A:A.V"),            asset("2425000001", "A:A.V"),
                  asset("2955000001", "A:A.V"),            asset("5303000001", "A:B.IV"),
                  asset("5305000001", "A:B.V"),            asset("5395000001", "A:B.V"),
                  asset("5315000001", "A:B.V"),            asset("5945000001", "A:B.V"),
                  asset("5955000001", "A:B.V"),            asset("5355000001", "A:B.V"),
                  credit("1603000001", "P:B.III"),         credit("1605000001", "P:B.II.1"),
                  credit("1615000001", "P:B.II.3"),        credit("1635000001", "P:B.II.3"),
                  credit("1625000001", "P:B.II.2"),        credit("5103000001", "P:C.IV"),
                  credit("5105000001", "P:C.III.1"),       credit("5115000001", "P:C.III.3"),
                  credit("5135000001", "P:C.III.3"),       credit("5145000001", "P:C.III.3"),
                  credit("5125000001", "P:C.III.2"),       split("5523000001", "A:B.IV", "P:C.IV"),
                  split("5524000001", "A:B.IV", "P:C.IV"), split("5525000001", "A:B.V", "P:C.III.3"),
                  credit("5563000001", "P:C.IV"),          credit("5565000001", "P:C.III.3"),
                  credit("5530000001", "P:C.III.3"),       credit("5532000001", "P:C.III.3"),
                  asset("5531000001", "A:B.III.3"),        asset("5533000001", "A:B.III.3"),
                  credit("5585000001", "P:B.VII"),         asset("5580000001", "A:B.III.2"),
                  credit("1034000001", "P:C.III.3"),       credit("1044000001", "P:C.III.3"),
                  credit("1030000001", "P:A.A-1.I.2"),     credit("1950000001", "P:C.VII"),
                  credit("1970000001", "P:C.VII"),         credit("1990000001", "P:C.VII"),
                  asset("4730000001", "A:B.III.3"),        asset("5590000001", "A:B.V"),
                  asset("5593000001", "A:B.V"),            credit("5595000001", "P:C.III.3"),
                  credit("5598000001", "P:C.III.3"),       credit("1370000001", "P:A.A-2"),
                  asset("5900000001", "A:B.V"),            credit("1146000001", "P:A.A-1.III")});
}

TEST_F(StatementPlacesTest, SmallCompanyBalanceSheet)
{
    // The small-company sheet groups as the abbreviated one does, with several current-asset and
    // current-liability lines numbered one place lower.
    expectPlaces("balance-pymes.bal",
                 {asset("2403000001", "A:A.IV"),           asset("2405000001", "A:A.V"),
                  asset("2495000001", "A:A.V"),            asset("2415000001", "A:A.V"),
                  asset("2945000001", "A:A.V"),            asset("2425000001", "A:A.V"),
                  asset("2955000001", "A:A.V"),            asset("5303000001", "A:B.III"),
                  asset("5305000001", "A:B.IV"),           asset("5395000001", "A:B.IV"),
                  asset("5315000001", "A:B.IV"),           asset("5945000001", "A:B.IV"),
                  asset("5955000001", "A:B.IV"),           asset("5355000001", "A:B.IV"),
                  credit("1603000001", "P:B.III"),         credit("1605000001", "P:B.II.1"),
                  credit("1615000001", "P:B.II.3"),        credit("1635000001", "P:B.II.3"),
                  credit("1625000001", "P:B.II.2"),        credit("5103000001", "P:C.III"),
                  credit("5105000001", "P:C.II.1"),        credit("5115000001", "P:C.II.3"),
                  credit("5135000001", "P:C.II.3"),        credit("5145000001", "P:C.II.3"),
                  credit("5125000001", "P:C.II.2"),        split("5523000001", "A:B.III", "P:C.III"),
                  split("5524000001", "A:B.III", "P:C.III"), split("5525000001", "A:B.IV", "P:C.II.3"),
                  credit("5563000001", "P:C.III"),         credit("5565000001", "P:C.II.3"),
                  credit("5530000001", "P:C.II.3"),        credit("5532000001", "P:C.II.3"),
                  asset("5531000001", "A:B.II.3"),         asset("5533000001", "A:B.II.3"),
                  credit("5585000001", "P:B.VII"),         asset("5580000001", "A:B.II.2"),
                  credit("1034000001", "P:C.II.3"),        credit("1044000001", "P:C.II.3"),
                  credit("1030000001", "P:A.A-1.I.2"),     credit("1950000001", "P:C.VI"),
                  credit("1970000001", "P:C.VI"),          credit("1990000001", "P:C.VI"),
                  asset("4730000001", "A:B.II.3"),         asset("5590000001", "A:B.IV"),
                  credit("5595000001", "P:C.II.3"),        credit("1370000001", "P:A.A-2"),
                  credit("1300000001", "P:A.A-3"),         credit("1130000001", "P:A.A-1.III"),
                  asset("5900000001", "A:B.IV"),           credit("1146000001", "P:A.A-1.III")});
}

TEST_F(StatementPlacesTest, ProfitAndLossAccounts)
{
    // Every profit and loss line shows credit less debit, so income is positive and an expense
    // negative, and each moves the result line by the same amount.
    expectPlaces("perdidas-ganancias-normal.bal",
                 {credit("6457000001", "A:6.c"),    credit("6450000001", "A:6.a"),    credit("6440000001", "A:6.c"),
                  credit("7000000001", "A:1.a"),    credit("6300000001", "A:19"),     credit("7460000001", "A:9"),
                  credit("7461000001", "A:14.c"),   credit("7600000001", "A:14.a.a1"), credit("7601000001", "A:14.a.a1"),
                  credit("7602000001", "A:14.a.a2"), credit("7603000001", "A:14.a.a2"), credit("7610000001", "A:14.b.b1"),
                  credit("7620000001", "A:14.b.b1"), credit("7621100001", "A:14.b.b1"), credit("7612000001", "A:14.b.b2"),
                  credit("7620300001", "A:14.b.b2"), credit("7621200001", "A:14.b.b2"), credit("7670000001", "A:14.b.b2"),
                  credit("7690000001", "A:14.b.b2"), credit("6610000001", "A:15.a"),   credit("6621000001", "A:15.a"),
                  credit("6655000001", "A:15.a"),    credit("6612000001", "A:15.b"),   credit("6623000001", "A:15.b"),
                  credit("6657000001", "A:15.b"),    credit("6690000001", "A:15.b"),   credit("6600000001", "A:15.c"),
                  credit("6630000001", "A:16.a"),    credit("7633000001", "A:16.a"),   credit("6632000001", "A:16.b"),
                  credit("7632000001", "A:16.b"),    credit("6960000001", "A:18.a"),   credit("7990000001", "A:18.a"),
                  credit("6660000001", "A:18.b"),    credit("6670000001", "A:18.b"),   credit("7750000001", "A:18.b")},
                 "A.5) RESULTADO DEL EJERCICIO (A.4 + 20)");
    expectPlaces("perdidas-ganancias-abreviado.bal",
                 {credit("6457000001", "A:6"), credit("7740000001", "A:12"), credit("6780000001", "A:13"),
                  credit("7600000001", "A:14"), credit("6300000001", "A:20"), credit("7460000001", "A:9"),
                  credit("7461000001", "A:14.a"), credit("7600000001", "A:14.b"), credit("7690000001", "A:14.b")},
                 "D) RESULTADO DEL EJERCICIO (C + 20)");
    expectPlaces("perdidas-ganancias-pymes.bal",
                 {credit("6457000001", "A:6"), credit("6780000001", "A:12"), credit("7600000001", "A:13"),
                  credit("6300000001", "A:19"), credit("7460000001", "A:9"), credit("7461000001", "A:13.a"),
                  credit("7600000001", "A:13.b"), credit("7690000001", "A:13.b")},
                 "D) RESULTADO DEL EJERCICIO (C + 19)");
}

// Both charts hold 7461 under 746: a subaccount of it is financial income in
// each profit and loss account with either chart, and the rest of 746 stays
// in item 9, without an account opened by hand.
TEST_F(StatementPlacesTest, A7461SubaccountIsFinancialIncomeWithEitherChart)
{
    // Each chart is loaded in turn, replacing the one SetUp loaded.
    for (const bool small : {false, true}) {
        SCOPED_TRACE(small ? "small-company chart" : "general chart");
        for (const char* table : {"Diario", "Cuentas", "Subcuentas"})
            test::writeFixtureRows(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        fillChartFrom2008(db(), small);
        expectPlaces("perdidas-ganancias-normal.bal", {credit("7461000001", "A:14.c"), credit("7460000001", "A:9")},
                     "A.5) RESULTADO DEL EJERCICIO (A.4 + 20)");
        expectPlaces("perdidas-ganancias-abreviado.bal", {credit("7461000001", "A:14.a"), credit("7460000001", "A:9")},
                     "D) RESULTADO DEL EJERCICIO (C + 20)");
        expectPlaces("perdidas-ganancias-pymes.bal", {credit("7461000001", "A:13.a"), credit("7460000001", "A:9")},
                     "D) RESULTADO DEL EJERCICIO (C + 19)");
    }
}

// A subaccount of the capitalization reserve is on its line in the three
// sheets of a company made from either chart, and still is in a company
// whose chart lacks account 1146 (made before the charts held it).
TEST_F(StatementPlacesTest, A1146SubaccountIsOnTheCapitalizationReserveLineWithOrWithoutItsAccount)
{
    for (const bool small : {false, true})
        for (const bool accountExists : {true, false}) {
            SCOPED_TRACE(std::string(small ? "small-company chart" : "general chart")
                         + (accountExists ? "" : ", without account 1146"));
            for (const char* table : {"Diario", "Cuentas", "Subcuentas"})
                test::writeFixtureRows(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
            fillChartFrom2008(db(), small);
            // Both charts hold 1146 with credit nature; the second pass then deletes it to check
            // the line still takes its subaccounts.
            ASSERT_EQ(valueOf(QStringLiteral("SELECT Tipo FROM Cuentas WHERE Codigo='1146'")), QStringLiteral("H"));
            if (!accountExists)
                test::writeFixtureRows(db(), QStringLiteral("DELETE FROM Cuentas WHERE Codigo='1146'"));
            // The normal sheet numbers the capitalization reserve III.3, the two shorter sheets
            // III.1.
            expectPlaces("balance-normal.bal", {credit("1146000001", "P:A.A-1.III.3")});
            expectPlaces("balance-abreviado.bal", {credit("1146000001", "P:A.A-1.III.1")});
            expectPlaces("balance-pymes.bal", {credit("1146000001", "P:A.A-1.III.1")});
        }
}

// Every account code a shipped format's formulas read is an account of one
// of the reference charts: a code in neither would read nothing in a company
// made from them, and its subaccounts would be on no line or on another.
TEST(ShippedBalanceFormats, EveryAccountAFormulaReadsIsInAReferenceChart)
{
    // The codes of both reference charts together.
    QSet<QString> charted;
    for (const bool small : {false, true})
        for (const ChartRow& row : PGC2008(small))
            charted.insert(row.code);
    // The language skips blanks inside a token and reads texts as they are.
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\""));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // A token is a run of digits, capitals, Ñ, underscore or hash. One starting with a digit is an
    // account code; # numbers and variables start otherwise.
    static const QRegularExpression token(QStringLiteral("[0-9A-Z\u00D1_#]+"));
    const auto codesRead = [&](QString formula, QSet<QString>& codes) {
        // Texts are dropped so their contents are not read as codes, and all blanks removed as the
        // language does inside a token: "43 0" reads as 430.
        formula.remove(quoted).remove(blanks);
        for (auto m = token.globalMatch(formula); m.hasNext();) {
            const QString t = m.next().captured();
            if (t.at(0).isDigit())
                codes.insert(t);
        }
    };
    const QStringList names = standardBalanceFormats();
    // The six shipped formats.
    ASSERT_EQ(names.size(), 6);
    for (const QString& name : names) {
        const TBalance format = standardFormat(name);
        QSet<QString> codes;
        for (const QString& line : format.formulaLines())
            codesRead(line, codes);
        // Walks the items depth first, reading each item's formula and then those of the items
        // nested in it.
        std::function<void(const std::vector<TBalanceItem>&)> items = [&](const std::vector<TBalanceItem>& list) {
            for (const TBalanceItem& item : list) {
                codesRead(item.cFormula, codes);
                items(item.aItems);
            }
        };
        for (const TBalanceCol& column : format.aCols)
            items(column.aItems);
        // More than twenty codes shows the formulas were read at all, so an empty missing list
        // means something.
        EXPECT_GT(codes.size(), 20u) << name.toStdString();
        QStringList missing;
        for (const QString& code : codes)
            if (!charted.contains(code))
                missing << code;
        missing.sort();
        EXPECT_EQ(missing, QStringList()) << name.toStdString();
    }
}

// The abbreviated and small-company sheets split their reserves as the
// official models do: the capitalization reserve, and the other reserves,
// legal ones included, as the normal sheet's first two lines together.
TEST_F(StatementPlacesTest, TheReserveLinesOfEverySheetAgree)
{
    // Cents again: the bank holds 600.00 against 300.00 of capitalization reserve, 200.00 on 112
    // and 100.00 on 113. The journal stays as posted for every sheet printed below.
    line(day(3, 1), "000001", "000002", "5720000000", 60000, 0);
    line(day(3, 1), "000001", "000004", "1146000001", 0, 30000);
    line(day(3, 1), "000001", "000006", "1120000001", 0, 20000);
    line(day(3, 1), "000001", "000008", "1130000001", 0, 10000);
    const auto reserves = [&](const char* file) {
        formulas = BalanceFormulas();
        stockAsInTheBooks(formulas, *company, nullptr, day(12, 31));
        RecordingListingSink sink;
        print(standardFormat(QString::fromLatin1(file)), wholeYear(), sink);
        return amountsByPlace(sink);
    };
    const QHash<QString, Amount> normal = reserves("balance-normal.bal");
    const Amount capitalization = normal.value(QStringLiteral("P:A.A-1.III.3"));
    // The normal sheet splits the other reserves over III.1 and III.2, which together must hold
    // 300.00.
    const Amount others = normal.value(QStringLiteral("P:A.A-1.III.1")) + normal.value(QStringLiteral("P:A.A-1.III.2"));
    EXPECT_EQ(capitalization, cents(30000));
    EXPECT_EQ(others, cents(30000));
    for (const char* file : {"balance-abreviado.bal", "balance-pymes.bal"}) {
        SCOPED_TRACE(file);
        const QHash<QString, Amount> sheet = reserves(file);
        // The shorter sheets put the capitalization reserve first and the other reserves second,
        // and their III total matches the normal sheet's.
        EXPECT_EQ(sheet.value(QStringLiteral("P:A.A-1.III.1")), capitalization);
        EXPECT_EQ(sheet.value(QStringLiteral("P:A.A-1.III.2")), others);
        EXPECT_EQ(sheet.value(QStringLiteral("P:A.A-1.III")), normal.value(QStringLiteral("P:A.A-1.III")));
    }
}

// Every subaccount a new company of either chart gets in groups 1 to 5, each
// with a balance of its own in one balanced journal: all three balance sheets
// balance, so none leaves an account of either chart off its lines or puts
// one on two. On a failure, the subaccounts that alone unbalance a sheet are
// named.
TEST_F(StatementPlacesTest, EverySubaccountOfGroupsOneToFiveOfBothChartsBalancesEverySheet)
{
    // Every posting is balanced by one line on this subaccount, which is therefore skipped among
    // the codes.
    const QString counter = QStringLiteral("1000000000");
    const auto post = [&](const QStringList& codes) {
        test::writeFixtureRows(db(), QStringLiteral("DELETE FROM Diario"));
        qint64 total = 0;
        int n = 0;
        for (const QString& code : codes) {
            if (code == counter)
                continue;
            ++n;
            // Both sides and many amounts, so balance-dependent accounts go both ways.
            const qint64 c = (n % 2 ? 1 : -1) * (10000 + n);
            total += c;
            // Entry line numbers are 2n in six digits, apart from the counter's 999998.
            const QString apunte = QString::number(2 * n).rightJustified(6, u'0');
            line(day(3, 1), "000001", qPrintable(apunte), qPrintable(code), std::max<qint64>(c, 0),
                 std::max<qint64>(-c, 0));
        }
        // The counter takes the opposite of the running total so the journal balances: after the
        // two lines above, it debits 0.01.
        line(day(3, 1), "000001", "999998", qPrintable(counter), std::max<qint64>(-total, 0),
             std::max<qint64>(total, 0));
    };
    // The two totals of the sheet.
    const auto totals = [&](const TBalance& format) {
        formulas = BalanceFormulas();
        stockAsInTheBooks(formulas, *company, nullptr, day(12, 31));
        RecordingListingSink sink;
        print(format, wholeYear(), sink);
        const QHash<QString, Amount> amounts = amountsByPlace(sink);
        return std::pair(amounts.value(QStringLiteral("TOTAL ACTIVO (A + B)")),
                         amounts.value(QStringLiteral("TOTAL PATRIMONIO NETO Y PASIVO (A + B + C)")));
    };
    for (const bool small : {false, true}) {
        for (const char* table : {"Diario", "Cuentas", "Subcuentas"})
            test::writeFixtureRows(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        fillChartFrom2008(db(), small);
        QStringList codes;
        // Subaccounts of the chart's account level in groups 1 to 5; more than 300 shows the whole
        // chart was taken.
        for (const ChartRow& row : accountLevelSubaccounts(PGC2008(small)))
            if (row.code.at(0) >= u'1' && row.code.at(0) <= u'5')
                codes << row.code;
        ASSERT_GT(codes.size(), 300);
        for (const char* file : {"balance-normal.bal", "balance-abreviado.bal", "balance-pymes.bal"}) {
            SCOPED_TRACE(std::string(file) + (small ? " small-company chart" : " general chart"));
            const TBalance format = standardFormat(QString::fromLatin1(file));
            post(codes);
            const auto [assets, liabilities] = totals(format);
            EXPECT_FALSE(assets.isZero());
            // Equal totals pass. Otherwise each code is posted alone against the counter, and the
            // codes that alone unbalance the sheet are named.
            if (assets == liabilities)
                continue;
            QStringList culprits;
            for (const QString& code : codes) {
                post({code});
                const auto [a, l] = totals(format);
                if (a != l)
                    culprits << code;
            }
            ADD_FAILURE() << "off the sheet or on it twice: " << culprits.join(u' ').toStdString();
        }
    }
}

// A count of the stock that differs from the books moves the result and
// keeps the balance balanced.
TEST_F(BalanceSheetTest, TheCountedStockIsInTheBalanceAndItsResult)
{
    fillChartFrom2008(db(), true);
    // Cents: an opening stock of 1,000.00 against capital, and purchases of 500.00 paid from the
    // bank.
    line(day(1, 1), "000000", "000002", "3000000000", 100000, 0);
    line(day(1, 1), "000000", "000004", "1000000000", 0, 100000);
    line(day(3, 1), "000001", "000002", "6000000000", 50000, 0);
    line(day(3, 1), "000001", "000004", "5720000000", 0, 50000);
    // The count puts the stock at 1,200.00 instead of the booked 1,000.00.
    stockAsInTheBooks(formulas, *company, nullptr, day(12, 31), {{QStringLiteral("3000000000"), cents(120000)}});
    RecordingListingSink sink;
    print(fixture("balance-pymes.bal"), wholeYear(), sink);
    EXPECT_EQ(amountBeside(sink, QStringLiteral("I. Existencias."))->number, cents(120000));
    // Purchases 500 and a stock that grew by 200: a loss of 300.
    EXPECT_EQ(amountBeside(sink, QStringLiteral("VII. Resultado del ejercicio."))->number, cents(-30000));
    EXPECT_EQ(amountBeside(sink, QStringLiteral("TOTAL ACTIVO (A + B)"))->number,
              amountBeside(sink, QStringLiteral("TOTAL PATRIMONIO NETO Y PASIVO (A + B + C)"))->number);
    // The simulation leaves the stock variation in the first column's variable 610: the increase
    // of 200.00 is held as -200.00.
    EXPECT_EQ(formulas.find(QStringLiteral("610"), false)->number, cents(-20000));
}

TEST_F(BalanceSheetTest, RunsWithoutAskingAnything)
{
    fillChartFrom2008(db(), true);
    line(day(3, 1), "000001", "000002", "6000000000", 50000, 0);
    line(day(3, 1), "000001", "000004", "5720000000", 0, 50000);
    stockAsInTheBooks(formulas, *company, nullptr, day(12, 31));
    // A FailingPrompter is in scope through the print. The result is the 500.00 purchase as a
    // loss, with no stock to offset it.
    FailingPrompter noQuestions;
    RecordingListingSink sink;
    print(fixture("balance-pymes.bal"), wholeYear(), sink);
    EXPECT_EQ(amountBeside(sink, QStringLiteral("VII. Resultado del ejercicio."))->number, cents(-50000));
}

TEST_F(BalanceSheetTest, ItemsWrapUnderTheirPrefixTotalsAlignRightAndZeroIsAnAmount)
{
    // Continuation lines start under the text after the prefix: 3 spaces of level plus "II. " give
    // 7.
    EXPECT_EQ(wrapItemTitle(QStringLiteral("II. Deudores comerciales y otras cuentas a cobrar"), 3, 30),
              (QStringList{QStringLiteral("   II. Deudores comerciales"), QStringLiteral("       y otras cuentas a"),
                           QStringLiteral("       cobrar")}));
    EXPECT_EQ(wrapItemTitle(QStringLiteral("Resultado"), 0, 60), QStringList{QStringLiteral("Resultado")});
    // An indent wider than the width still yields the whole title on one line.
    EXPECT_EQ(wrapItemTitle(QStringLiteral("A) B"), 80, 60), (QStringList{QString(80, u' ') + QStringLiteral("A) B")}));

    line(day(2, 1), "000001", "000002", "5720000000", 12345, 0);
    line(day(2, 1), "000001", "000004", "7000000000", 0, 12345);
    // The group's formula 57 takes the bank's 123.45 from the two lines posted above. The untitled
    // line assigns X, and the second column adds a number to a text.
    const TBalance format = readBalanceFormat(R"(<BALANCE><TITULO>Prueba</TITULO>
      <COLUMNA><TITULO>Uno</TITULO><ANCHO>30,12</ANCHO>
        <GRUPO><TITULO>A) Tesorería y bancos de la empresa en el año</TITULO><FORMULA>57</FORMULA>
          <LINEA><TITULO>1. Sin fórmula</TITULO></LINEA>
          <LINEA><TITULO>2. Cero</TITULO><FORMULA>6</FORMULA></LINEA>
          <LINEA><FORMULA>X = #1</FORMULA></LINEA>
        </GRUPO>
        <TOTAL><TITULO>TOTAL</TITULO><FORMULA>57 + X</FORMULA></TOTAL>
      </COLUMNA>
      <COLUMNA><TITULO>Dos</TITULO><LINEA><TITULO>Texto</TITULO><FORMULA>"a" + #1</FORMULA></LINEA></COLUMNA>
    </BALANCE>)");
    RecordingListingSink sink;
    print(format, wholeYear(), sink);
    const QList<ListingColumn> columns = sink.columns();
    // A text column and an amount column for each of the two format columns.
    ASSERT_EQ(columns.size(), 4);
    EXPECT_EQ(columns.at(0).title, QStringLiteral("Uno"));
    EXPECT_EQ(columns.at(1).picture, kBalanceAmountPicture);
    const QList<ValueList> rows = sink.rows();
    ASSERT_EQ(rows.size(), 6);
    // The first row is blank in the first column and carries the second column's only line, whose
    // text plus number gives the error value.
    EXPECT_EQ(rows.at(0), (ValueList{Value(QString()), Value(), Value(QStringLiteral("Texto")), Value(kFormulaError)}));
    // The group's title wraps over two rows; the first row's amount is nil and the amount is on
    // the last.
    EXPECT_EQ(rows.at(1).at(0).toText(), QStringLiteral("A) Tesorería y bancos de la"));
    EXPECT_TRUE(rows.at(1).at(1).isNil());
    EXPECT_EQ(rows.at(2).at(0).toText(), QStringLiteral("   empresa en el año"));
    EXPECT_EQ(amount(rows.at(2).at(1)), cents(12345));
    EXPECT_EQ(rows.at(3).at(0).toText(), QStringLiteral("   1. Sin fórmula"));
    EXPECT_TRUE(rows.at(3).at(1).isNil());
    // Group 6 has no movement, yet the line prints 0,00 rather than nothing.
    EXPECT_TRUE(rows.at(4).at(1).isNumber());  // a zero is an amount, printed
    EXPECT_EQ(TRANSFORM(rows.at(4).at(1), kBalanceAmountPicture).trimmed(), QStringLiteral("0,00"));
    // The untitled line printed nothing and evaluated nothing: X is 0.
    EXPECT_EQ(rows.at(5).at(0).toText(), QStringLiteral("TOTAL").rightJustified(29));
    // The total 57 + X is the bank alone, 123.45, since X was never set; its text is right-aligned
    // to 29, one less than the column width of 30.
    EXPECT_EQ(amount(rows.at(5).at(1)), cents(12345));
    // The second column has run out of lines, so its cells are an empty text and nil.
    EXPECT_EQ(rows.at(5).at(2).toText(), QString());  // the shorter column is empty
    EXPECT_TRUE(rows.at(5).at(3).isNil());
}

// A spreadsheet gets numbers, with the picture the format's FORMATO names.
TEST_F(BalanceSheetTest, ASpreadsheetTakesItsAmountPictureFromFormato)
{
    // FORMATO, set in the format's formula block, replaces the predefined amount picture for a
    // spreadsheet.
    const TBalance format = readBalanceFormat("<BALANCE><FORMULA>FORMATO = \"999999.99\"</FORMULA><COLUMNA><LINEA>"
                                              "<TITULO>x</TITULO><FORMULA>#5</FORMULA></LINEA></COLUMNA></BALANCE>");
    // A sink built with true stands for a spreadsheet: it gets that picture prefixed with @E, and
    // numbers in its cells.
    RecordingListingSink sheet(true);
    print(format, wholeYear(), sheet);
    EXPECT_EQ(sheet.columns().at(1).picture, QStringLiteral("@E 999999.99"));
    EXPECT_TRUE(sheet.rows().at(0).at(1).isNumber());
    RecordingListingSink paper;
    // Fresh variables for the second print.
    formulas = BalanceFormulas();
    print(format, wholeYear(), paper);
    // On paper the fixed amount picture is kept, whatever FORMATO says.
    EXPECT_EQ(paper.columns().at(1).picture, kBalanceAmountPicture);
}

TEST_F(BalanceSheetTest, PredefinedVariablesAndTheTitle)
{
    const TBalance format = readBalanceFormat("<BALANCE><TITULO>Balance</TITULO></BALANCE>");
    // A period inside the year, without a comparison company.
    BalanceSheetOptions o{day(3, 1), day(3, 31), nullptr};
    RecordingListingSink sink;
    print(format, o, sink);
    const auto text = [this](const char* name) { return formulas.find(QString::fromLatin1(name), false)->text; };
    // The predefined variables open the variable list in this order.
    EXPECT_EQ(formulas.aVars.mid(0, 7), (QStringList{QStringLiteral("FORMATO"), QStringLiteral("EMPRESA"),
                                                     QStringLiteral("FECHA"), QStringLiteral("FECHAS"),
                                                     QStringLiteral("EJERCICIO"), QStringLiteral("EJERCICIO1"),
                                                     QStringLiteral("EJERCICIO2")}));
    EXPECT_EQ(text("FORMATO"), QStringLiteral("999,999,999.99"));
    EXPECT_EQ(text("EMPRESA"), QStringLiteral("Peña y Cía"));
    EXPECT_EQ(text("FECHA"), QStringLiteral("31/03/2024"));
    // FECHAS gives the period with a leading blank, ready to follow a title.
    EXPECT_EQ(text("FECHAS"), QStringLiteral(" del 01/03/2024 al 31/03/2024"));
    EXPECT_EQ(text("EJERCICIO"), QStringLiteral("2024"));
    // EJERCICIO2 is empty without a comparison company.
    EXPECT_EQ(text("EJERCICIO2"), QString());
    // A part of the year is titled with both dates; the whole year, or a period without a start,
    // only with the end date.
    EXPECT_EQ(balanceTitle(format, *company, o), QStringLiteral("Balance del 01/03/2024 al 31/03/2024"));
    EXPECT_EQ(balanceTitle(format, *company, wholeYear()), QStringLiteral("Balance al 31/12/2024"));
    EXPECT_EQ(balanceTitle(format, *company, {{}, day(6, 30), nullptr}), QStringLiteral("Balance al 30/06/2024"));
}

// The previous fiscal year beside the current one: its own whole year,
// without its profit-and-loss and closing entries, whatever the current
// company's settings.
TEST_F(BalanceSheetTest, ThePreviousYearColumnIsThatCompanysWholeYearWithoutItsClosingEntries)
{
    // A second company for the previous year, whose chart and journal are set up by hand below.
    ASSERT_TRUE(createTestCompany(QStringLiteral("002"), QStringLiteral("Anterior"), 2023, QStringLiteral("S")));
    TEMPRESA previous;
    ASSERT_TRUE(openCompany(previous, QStringLiteral("002"), true));
    SqliteDataSource& old = *previous.database();
    old.Execute(QStringLiteral("DELETE FROM Cuentas"));
    old.Execute(QStringLiteral("DELETE FROM Subcuentas"));
    fillChart(old);
    // Cents: sales of 700.00 and 300.00, then a profit and loss entry moving the 1,000.00 from 70
    // to 129, and a closing entry moving it from 129 out of the bank.
    line(old, QDate(2023, 2, 1), "000001", "000002", "5720000000", 70000, 0);
    line(old, QDate(2023, 2, 1), "000001", "000004", "7000000000", 0, 70000);
    line(old, QDate(2023, 9, 1), "000002", "000002", "5720000000", 30000, 0);
    line(old, QDate(2023, 9, 1), "000002", "000004", "7000000000", 0, 30000);
    line(old, QDate(2023, 12, 31), "000003", "000002", "7000000000", 100000, 0);  // profit and loss
    line(old, QDate(2023, 12, 31), "000003", "000004", "1290000000", 0, 100000);
    line(old, QDate(2023, 12, 31), "000004", "000002", "1290000000", 100000, 0);  // closing
    line(old, QDate(2023, 12, 31), "000004", "000004", "5720000000", 0, 100000);
    // The config names both entries and the closing date, so the print can leave those entries
    // out; the table is refreshed to read the change.
    old.Execute(QStringLiteral("UPDATE Config SET FechaCierre=?,AsientoPYG='000003',AsientoCierre='000004'"),
                {Value(QDate(2023, 12, 31))});
    previous.configTable()->Refresh();
    // The current year's one sale: 25.00.
    line(day(5, 1), "000001", "000002", "5720000000", 2500, 0);
    line(day(5, 1), "000001", "000004", "7000000000", 0, 2500);

    const TBalance format = readBalanceFormat(
        "<BALANCE><COLUMNA><LINEA><TITULO>Ventas</TITULO><FORMULA>70</FORMULA></LINEA>"
        "<LINEA><TITULO>Bancos</TITULO><FORMULA>5720000000</FORMULA></LINEA>"
        "<LINEA><TITULO>Resultado</TITULO><FORMULA>129</FORMULA></LINEA></COLUMNA></BALANCE>");
    RecordingListingSink whole;
    print(format, wholeYear(&previous), whole);
    EXPECT_EQ(whole.columns().at(1).title, QStringLiteral("2024"));
    EXPECT_EQ(whole.columns().at(2).title, QStringLiteral("2023"));
    // Sales show 1,000.00 for the previous year, as if the profit and loss entry had not emptied
    // 70.
    EXPECT_EQ(whole.rows().at(0), (ValueList{Value(QStringLiteral("Ventas")), cents(2500).toValue(), cents(100000).toValue()}));
    // The bank keeps its 1,000.00 without the closing entry.
    EXPECT_EQ(amount(whole.rows().at(1).at(2)), cents(100000));
    // 129 is 0: the entries that filled and emptied it are both left out.
    EXPECT_EQ(amount(whole.rows().at(2).at(2)), Amount());
    EXPECT_EQ(formulas.find(QStringLiteral("EJERCICIO2"), false)->text, QStringLiteral("2023"));

    // A part of the year compares with the same part a year earlier.
    RecordingListingSink part;
    formulas = BalanceFormulas();
    // The first half of the year compares with the same half a year earlier, which holds only the
    // 700.00 sale.
    print(format, {day(1, 1), day(6, 30), &previous}, part);
    EXPECT_EQ(amount(part.rows().at(0).at(1)), cents(2500));
    EXPECT_EQ(amount(part.rows().at(0).at(2)), cents(70000));
    // comparisonPeriod moves the start back one year.
    EXPECT_EQ(comparisonPeriod(*company, previous, {day(3, 1), day(6, 30)}).from, QDate(2023, 3, 1));
    // The previous company was opened by the test, so the test closes it.
    EXPECT_TRUE(previous.CLOSE());
}

}  // namespace
}  // namespace lodrix::test

namespace lodrix::test {
namespace {

QByteArray mutated(QByteArray bytes, QRandomGenerator& random)
{
    // Fragments of markup, formulas, DTDs and entities to insert, plus a lone byte that is not
    // valid UTF-8.
    static const QByteArray pieces[] = {"<", ">", "</GRUPO>", "<LINEA>", "(", ")", "¿", "?", ",", "\"", "#", "=", "\n",
                                        "a", "\xf1", "<!DOCTYPE x>", "&amp;", "&x;", "\0"};
    // One to seven edits: deleting up to 39 bytes, inserting a fragment, or overwriting a byte
    // with any value; an emptied array stops the edits.
    const int edits = random.bounded(1, 8);
    for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
        const int at = random.bounded(int(bytes.size()));
        switch (random.bounded(3)) {
        case 0:
            bytes.remove(at, random.bounded(1, 40));
            break;
        case 1:
            bytes.insert(at, pieces[random.bounded(int(std::size(pieces)))]);
            break;
        default:
            bytes[at] = char(random.bounded(256));
        }
    }
    return bytes;
}

// The fuzz target's rounds in small: mutated copies of the fixtures are
// read and everything in them evaluated and laid out, and each ends.
TEST(BalanceFormatRounds, MutatedFormatsAndFormulasAlwaysEnd)
{
    // A fixed seed makes every run the same 400 rounds.
    QRandomGenerator random(2028);
    QList<QByteArray> seeds;
    for (const char* name : {"balance-pymes.bal", "perdidas-ganancias-pymes.bal"}) {
        QFile file(QStringLiteral(":/balances/") + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        seeds << file.readAll();
    }
    int rows = 0;
    for (int round = 0; round < 400; ++round) {
        // Rounds alternate between the two seeds.
        const QByteArray bytes = mutated(seeds.at(round % 2), random);
        BalanceFormulas f;
        const TBalance format = readBalanceFormat(bytes);
        for (const QString& line : format.formulaLines()) {
            f.Calcula(line, false);
            // Each formula line is evaluated as read for the first column, then a mutated copy for
            // the second, passed through Latin-1 both ways.
            f.Calcula(QString::fromLatin1(mutated(line.toLatin1(), random)), true);
        }
        for (const TBalanceCol& col : format.aCols) {
            QList<BalanceCell> cells;
            for (const TBalanceItem& item : col.aItems)
                ImprimirItem(f, item, cells, 0, col.nAncho1, true);
            rows += int(cells.size());
        }
    }
    // Some cells were laid out, so the rounds did more than fail to read.
    EXPECT_GT(rows, 0);
}

}  // namespace
}  // namespace lodrix::test
