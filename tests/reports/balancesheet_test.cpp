#include "reportfixture.h"

#include "accounts/charts/chartfill.h"
#include "platform/picture.h"
#include "reports/balancesheet.h"
#include "reports/cuentaresultado.h"
#include "reports/existencias.h"
#include "testfolder.h"
#include "yeargen.h"

#include <QFile>
#include <QRandomGenerator>

namespace lodrix::test {
namespace {

// The stock regularization of a balance without the dialog: the stock as
// it is in the books, or as a test sets it.
void stockAsInTheBooks(BalanceFormulas& f, TEMPRESA& first, TEMPRESA* second, const QDate& to,
                       const QHash<QString, Amount>& counted = {})
{
    f.onExistencias = [&f, &first, second, to, counted] {
        QList<StockRow> rows = stockRows(first, to);
        for (StockRow& row : rows)
            row.importe = counted.value(row.codigo, row.importe);
        StockSimulation(f, *first.ODATABASE, false, second != nullptr, StockAccounts::of(first)).run(rows);
        if (second)
            StockSimulation(f, *second->ODATABASE, true, true, StockAccounts::of(*second)).run(stockRows(*second));
    };
}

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
    for (const ValueList& row : sink.rows())
        for (int c = 0; c + amountColumns < row.size(); c += 1 + amountColumns)
            if (row.at(c).toText().trimmed() == text) {
                const Value v = row.at(c + 1);
                if (v.isNil())
                    return std::nullopt;
                return v.isText() ? FormulaValue::of(v.toText()) : FormulaValue::of(Amount::fromValue(v));
            }
    ADD_FAILURE() << "no row " << text.toStdString();
    return std::nullopt;
}

class BalanceSheetTest : public ReportFixture {
protected:
    BalanceSheetOptions wholeYear(TEMPRESA* second = nullptr)
    {
        return {day(1, 1), day(12, 31), second};
    }
    void print(const TBalance& format, const BalanceSheetOptions& o, RecordingListingSink& sink)
    {
        TestProgressRunner progress;
        Imprimir(sink, formulas, format, *company, o, progress);
    }

    BalanceFormulas formulas;
};

TEST_F(BalanceSheetTest, OnAGeneratedYearAssetsEqualEquityPlusLiabilitiesWithTheYearsResult)
{
    db().Execute(QStringLiteral("DELETE FROM Cuentas"));
    db().Execute(QStringLiteral("DELETE FROM Subcuentas"));
    fillChartFrom2008(db(), true);
    YearOptions year;
    year.lines = 3000;
    year.bulkFrom = 0;
    generateYear(*company, year);
    const Amount result = amount(db().QueryValue(QStringLiteral("SELECT Sum(Haber)-Sum(Debe) FROM Diario "
                                                                "WHERE Cuenta>='6' AND Cuenta<'8'")));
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

    BalanceFormulas again;
    formulas = std::move(again);
    stockAsInTheBooks(formulas, *company, nullptr, day(12, 31));
    RecordingListingSink pyg;
    print(fixture("perdidas-ganancias-pymes.bal"), wholeYear(), pyg);
    EXPECT_EQ(amountBeside(pyg, QStringLiteral("D) RESULTADO DEL EJERCICIO (C + 18)"))->number, result);
}

// Every amount beside a text, in every column, in row order.
QList<Amount> amountsBeside(const RecordingListingSink& sink, const QString& text)
{
    QList<Amount> found;
    for (const ValueList& row : sink.rows())
        for (int c = 0; c + 1 < row.size(); c += 2)
            if (row.at(c).toText().trimmed() == text && row.at(c + 1).isNumber())
                found << Amount::fromValue(row.at(c + 1));
    return found;
}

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
        {"perdidas-ganancias-abreviado.bal", "A.5) RESULTADO DEL EJERCICIO (A.4 + 20)", nullptr},
        {"perdidas-ganancias-pymes.bal", "D) RESULTADO DEL EJERCICIO (C + 18)", nullptr},
    };
    ASSERT_EQ(standardBalanceFormats().size(), qsizetype(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        formulas = BalanceFormulas();
        stockAsInTheBooks(formulas, *company, nullptr, day(12, 31));
        RecordingListingSink sink;
        print(standardFormat(QString::fromLatin1(c.file)), wholeYear(), sink);
        for (const ValueList& row : sink.rows())
            for (const Value& cell : row)
                EXPECT_FALSE(cell.toText().contains(QStringLiteral("ERROR")));
        const QList<Amount> first = amountsBeside(sink, QString::fromUtf8(c.first));
        ASSERT_EQ(first.size(), 1);
        if (!c.second) {
            EXPECT_EQ(first.at(0), result);
            continue;
        }
        EXPECT_FALSE(first.at(0).isZero());
        EXPECT_EQ(amountsBeside(sink, QString::fromUtf8(c.second)), first);
        EXPECT_EQ(amountsBeside(sink, QStringLiteral("VII. Resultado del ejercicio.")), QList<Amount>{result});
    }
}

// Banks, current accounts with partners and derivatives go to the side
// their balance gives.
TEST_F(BalanceSheetTest, BalanceDependentAccountsGoToTheSideTheirBalanceGives)
{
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
    EXPECT_EQ(amountsBeside(sink, QStringLiteral("1. Deudas con entidades de crédito.")),
              (QList<Amount>{cents(0), cents(70000)}));
    EXPECT_EQ(amountsBeside(sink, QStringLiteral("IV. Inversiones financieras a corto plazo.")),
              QList<Amount>{cents(70000)});
    EXPECT_EQ(amountsBeside(sink, QStringLiteral("TOTAL ACTIVO (A + B)")), QList<Amount>{cents(70000)});
    EXPECT_EQ(amountsBeside(sink, QStringLiteral("TOTAL PATRIMONIO NETO Y PASIVO (A + B + C)")),
              QList<Amount>{cents(70000)});
}

// A count of the stock that differs from the books moves the result and
// keeps the balance balanced.
TEST_F(BalanceSheetTest, TheCountedStockIsInTheBalanceAndItsResult)
{
    fillChartFrom2008(db(), true);
    line(day(1, 1), "000000", "000002", "3000000000", 100000, 0);
    line(day(1, 1), "000000", "000004", "1000000000", 0, 100000);
    line(day(3, 1), "000001", "000002", "6000000000", 50000, 0);
    line(day(3, 1), "000001", "000004", "5720000000", 0, 50000);
    stockAsInTheBooks(formulas, *company, nullptr, day(12, 31), {{QStringLiteral("3000000000"), cents(120000)}});
    RecordingListingSink sink;
    print(fixture("balance-pymes.bal"), wholeYear(), sink);
    EXPECT_EQ(amountBeside(sink, QStringLiteral("I. Existencias."))->number, cents(120000));
    // Purchases 500 and a stock that grew by 200: a loss of 300.
    EXPECT_EQ(amountBeside(sink, QStringLiteral("VII. Resultado del ejercicio."))->number, cents(-30000));
    EXPECT_EQ(amountBeside(sink, QStringLiteral("TOTAL ACTIVO (A + B)"))->number,
              amountBeside(sink, QStringLiteral("TOTAL PATRIMONIO NETO Y PASIVO (A + B + C)"))->number);
    EXPECT_EQ(formulas.find(QStringLiteral("610"), false)->number, cents(-20000));
}

TEST_F(BalanceSheetTest, ItemsWrapUnderTheirPrefixTotalsAlignRightAndZeroIsAnAmount)
{
    EXPECT_EQ(wrapItemTitle(QStringLiteral("II. Deudores comerciales y otras cuentas a cobrar"), 3, 30),
              (QStringList{QStringLiteral("   II. Deudores comerciales"), QStringLiteral("       y otras cuentas a"),
                           QStringLiteral("       cobrar")}));
    EXPECT_EQ(wrapItemTitle(QStringLiteral("Resultado"), 0, 60), QStringList{QStringLiteral("Resultado")});
    EXPECT_EQ(wrapItemTitle(QStringLiteral("A) B"), 80, 60), (QStringList{QString(80, u' ') + QStringLiteral("A) B")}));

    line(day(2, 1), "000001", "000002", "5720000000", 12345, 0);
    line(day(2, 1), "000001", "000004", "7000000000", 0, 12345);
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
    ASSERT_EQ(columns.size(), 4);
    EXPECT_EQ(columns.at(0).title, QStringLiteral("Uno"));
    EXPECT_EQ(columns.at(1).picture, kBalanceAmountPicture);
    const QList<ValueList> rows = sink.rows();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows.at(0), (ValueList{Value(QString()), Value(), Value(QStringLiteral("Texto")), Value(kFormulaError)}));
    EXPECT_EQ(rows.at(1).at(0).toText(), QStringLiteral("A) Tesorería y bancos de la"));
    EXPECT_TRUE(rows.at(1).at(1).isNil());
    EXPECT_EQ(rows.at(2).at(0).toText(), QStringLiteral("   empresa en el año"));
    EXPECT_EQ(amount(rows.at(2).at(1)), cents(12345));
    EXPECT_EQ(rows.at(3).at(0).toText(), QStringLiteral("   1. Sin fórmula"));
    EXPECT_TRUE(rows.at(3).at(1).isNil());
    EXPECT_TRUE(rows.at(4).at(1).isNumber());  // a zero is an amount, printed
    EXPECT_EQ(TRANSFORM(rows.at(4).at(1), kBalanceAmountPicture).trimmed(), QStringLiteral("0,00"));
    // The untitled line printed nothing and evaluated nothing: X is 0.
    EXPECT_EQ(rows.at(5).at(0).toText(), QStringLiteral("TOTAL").rightJustified(29));
    EXPECT_EQ(amount(rows.at(5).at(1)), cents(12345));
    EXPECT_EQ(rows.at(5).at(2).toText(), QString());  // the shorter column is empty
    EXPECT_TRUE(rows.at(5).at(3).isNil());
}

// A spreadsheet gets numbers, with the picture the format's FORMATO names.
TEST_F(BalanceSheetTest, ASpreadsheetTakesItsAmountPictureFromFormato)
{
    const TBalance format = readBalanceFormat("<BALANCE><FORMULA>FORMATO = \"999999.99\"</FORMULA><COLUMNA><LINEA>"
                                              "<TITULO>x</TITULO><FORMULA>#5</FORMULA></LINEA></COLUMNA></BALANCE>");
    RecordingListingSink sheet(true);
    print(format, wholeYear(), sheet);
    EXPECT_EQ(sheet.columns().at(1).picture, QStringLiteral("@E 999999.99"));
    EXPECT_TRUE(sheet.rows().at(0).at(1).isNumber());
    RecordingListingSink paper;
    formulas = BalanceFormulas();
    print(format, wholeYear(), paper);
    EXPECT_EQ(paper.columns().at(1).picture, kBalanceAmountPicture);
}

TEST_F(BalanceSheetTest, PredefinedVariablesAndTheTitle)
{
    const TBalance format = readBalanceFormat("<BALANCE><TITULO>Balance</TITULO></BALANCE>");
    BalanceSheetOptions o{day(3, 1), day(3, 31), nullptr};
    RecordingListingSink sink;
    print(format, o, sink);
    const auto text = [this](const char* name) { return formulas.find(QString::fromLatin1(name), false)->text; };
    EXPECT_EQ(formulas.aVars.mid(0, 7), (QStringList{QStringLiteral("FORMATO"), QStringLiteral("EMPRESA"),
                                                     QStringLiteral("FECHA"), QStringLiteral("FECHAS"),
                                                     QStringLiteral("EJERCICIO"), QStringLiteral("EJERCICIO1"),
                                                     QStringLiteral("EJERCICIO2")}));
    EXPECT_EQ(text("FORMATO"), QStringLiteral("999,999,999.99"));
    EXPECT_EQ(text("EMPRESA"), QStringLiteral("Peña y Cía"));
    EXPECT_EQ(text("FECHA"), QStringLiteral("31/03/2024"));
    EXPECT_EQ(text("FECHAS"), QStringLiteral(" del 01/03/2024 al 31/03/2024"));
    EXPECT_EQ(text("EJERCICIO"), QStringLiteral("2024"));
    EXPECT_EQ(text("EJERCICIO2"), QString());
    EXPECT_EQ(balanceTitle(format, *company, o), QStringLiteral("Balance del 01/03/2024 al 31/03/2024"));
    EXPECT_EQ(balanceTitle(format, *company, wholeYear()), QStringLiteral("Balance al 31/12/2024"));
    EXPECT_EQ(balanceTitle(format, *company, {{}, day(6, 30), nullptr}), QStringLiteral("Balance al 30/06/2024"));
}

// The previous fiscal year beside the current one: its own whole year,
// without its profit-and-loss and closing entries, whatever the current
// company's settings.
TEST_F(BalanceSheetTest, ThePreviousYearColumnIsThatCompanysWholeYearWithoutItsClosingEntries)
{
    ASSERT_TRUE(createTestCompany(QStringLiteral("002"), QStringLiteral("Anterior"), 2023, QStringLiteral("S")));
    TEMPRESA previous;
    ASSERT_TRUE(previous.OPEN(QStringLiteral("002"), true));
    SqliteDataSource& old = *previous.ODATABASE;
    old.Execute(QStringLiteral("DELETE FROM Cuentas"));
    old.Execute(QStringLiteral("DELETE FROM Subcuentas"));
    fillChart(old);
    line(old, QDate(2023, 2, 1), "000001", "000002", "5720000000", 70000, 0);
    line(old, QDate(2023, 2, 1), "000001", "000004", "7000000000", 0, 70000);
    line(old, QDate(2023, 9, 1), "000002", "000002", "5720000000", 30000, 0);
    line(old, QDate(2023, 9, 1), "000002", "000004", "7000000000", 0, 30000);
    line(old, QDate(2023, 12, 31), "000003", "000002", "7000000000", 100000, 0);  // profit and loss
    line(old, QDate(2023, 12, 31), "000003", "000004", "1290000000", 0, 100000);
    line(old, QDate(2023, 12, 31), "000004", "000002", "1290000000", 100000, 0);  // closing
    line(old, QDate(2023, 12, 31), "000004", "000004", "5720000000", 0, 100000);
    old.Execute(QStringLiteral("UPDATE Config SET FechaCierre=?,AsientoPYG='000003',AsientoCierre='000004'"),
                {Value(QDate(2023, 12, 31))});
    previous.OCONFIG->Refresh();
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
    EXPECT_EQ(whole.rows().at(0), (ValueList{Value(QStringLiteral("Ventas")), cents(2500).toValue(), cents(100000).toValue()}));
    EXPECT_EQ(amount(whole.rows().at(1).at(2)), cents(100000));
    EXPECT_EQ(amount(whole.rows().at(2).at(2)), Amount());
    EXPECT_EQ(formulas.find(QStringLiteral("EJERCICIO2"), false)->text, QStringLiteral("2023"));

    // A part of the year compares with the same part a year earlier.
    RecordingListingSink part;
    formulas = BalanceFormulas();
    print(format, {day(1, 1), day(6, 30), &previous}, part);
    EXPECT_EQ(amount(part.rows().at(0).at(1)), cents(2500));
    EXPECT_EQ(amount(part.rows().at(0).at(2)), cents(70000));
    EXPECT_EQ(comparisonPeriod(*company, previous, {day(3, 1), day(6, 30)}).from, QDate(2023, 3, 1));
    EXPECT_TRUE(previous.CLOSE());
}

}  // namespace
}  // namespace lodrix::test

namespace lodrix::test {
namespace {

QByteArray mutated(QByteArray bytes, QRandomGenerator& random)
{
    static const QByteArray pieces[] = {"<", ">", "</GRUPO>", "<LINEA>", "(", ")", "¿", "?", ",", "\"", "#", "=", "\n",
                                        "a", "\xf1", "<!DOCTYPE x>", "&amp;", "&x;", "\0"};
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
    QRandomGenerator random(2028);
    QList<QByteArray> seeds;
    for (const char* name : {"balance-pymes.bal", "perdidas-ganancias-pymes.bal"}) {
        QFile file(QStringLiteral(":/balances/") + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        seeds << file.readAll();
    }
    int rows = 0;
    for (int round = 0; round < 400; ++round) {
        const QByteArray bytes = mutated(seeds.at(round % 2), random);
        BalanceFormulas f;
        const TBalance format = readBalanceFormat(bytes);
        for (const QString& line : format.formulaLines()) {
            f.Calcula(line, false);
            f.Calcula(QString::fromLatin1(mutated(line.toLatin1(), random)), true);
        }
        for (const TBalanceCol& col : format.aCols) {
            QList<BalanceCell> cells;
            for (const TBalanceItem& item : col.aItems)
                ImprimirItem(f, item, cells, 0, col.nAncho1, true);
            rows += int(cells.size());
        }
    }
    EXPECT_GT(rows, 0);
}

}  // namespace
}  // namespace lodrix::test
