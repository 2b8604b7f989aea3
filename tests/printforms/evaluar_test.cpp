/*
 * Checks how QVImpreso turns form texts into values. Evaluar replaces each bracketed expression in
 * a text with its formatted result, while EvaluarExpresion and Expresion evaluate a single
 * expression. Names resolve either to entries of the form's Campos map or to columns of the tables
 * registered in Tablas. A table must be opened before its columns can be read, and each Skip
 * changes the row the expressions see. Most cases are tables of input and expected output, checked
 * in one loop.
 */
#include "bookguard.h"
#include "printforms/impreso.h"
#include "printforms/tablas.h"

#include "platform/sqlitedatasource.h"

#include <gtest/gtest.h>

namespace lodrix {
namespace {

// Shared fields: a fractional number, a one-letter text, a zero, an accented name and a text that
// itself looks like a bracketed field. That last one must come out literally, so a substituted
// value is never expanded again.
void fillFields(QVImpreso& form)
{
    form.Campos.insert(QStringLiteral("N"), Value(12.5));
    form.Campos.insert(QStringLiteral("A"), Value("x"));
    form.Campos.insert(QStringLiteral("Z"), Value(0));
    form.Campos.insert(QStringLiteral("Página"), Value(3));
    form.Campos.insert(QStringLiteral("L"), Value("[A]"));
}

TEST(EvaluarTest, FieldsAreSubstitutedAndFormatted)
{
    QVImpreso form;
    fillFields(form);
    // Each case gives the text, the picture used for every substitution and the expected result. A
    // lone leading bracket stays literal, and an unknown name is kept as written. With the
    // picture, 12.5 fills the 13 columns of 99,999,999.99 right-aligned with a decimal comma, and
    // zero prints as 13 blanks. Without one, N * 2 prints 25 with no decimals, and a comparison
    // prints .T.
    const struct {
        const char* text;
        const char* picture;
        const char* expected;
    } cases[] = {
        {"Total [N]", "", "Total 12.5"},
        {"[A][A]", "", "xx"},
        {"[A] [A]", "", "x x"},
        {"[[A]", "", "[x"},
        {"abc [A", "", "abc [A"},
        {"[Nope]", "", "[Nope]"},
        {"a [Nope] b [A]", "", "a [Nope] b x"},
        {"[Página]", "", "3"},
        {"[N]", "@EZ 99,999,999.99", "        12,50"},
        {"[Z]", "@EZ 99,999,999.99", "             "},
        {"[L]", "", "[A]"},
        {"[N * 2]", "", "25"},
        {"[Iif(N > 10, 'alto', 'bajo')]", "", "alto"},
        {"[A = 'x']", "", ".T."},
        {"sin campos", "", "sin campos"},
        {"", "", ""},
    };
    // The case text is streamed after a failure so the failing row can be identified.
    for (const auto& c : cases)
        EXPECT_EQ(form.Evaluar(QString::fromUtf8(c.text), QString::fromUtf8(c.picture)), QString::fromUtf8(c.expected))
            << c.text;
}

TEST(EvaluarTest, ManyFieldsJoinInOneText)
{
    QVImpreso form;
    fillFields(form);
    // Every occurrence in a long text is replaced: 20000 copies of the two fields give 20000
    // copies of x12.5.
    EXPECT_EQ(form.Evaluar(QStringLiteral("[A][N]").repeated(20000)), QStringLiteral("x12.5").repeated(20000));
}

TEST(EvaluarTest, ConditionsCompareWholeTextsWhenAsked)
{
    QVImpreso form;
    fillFields(form);
    form.Campos.insert(QStringLiteral("T"), Value("abc"));
    // Without the second argument, = counts 'abc' as equal to 'ab' because it begins with it.
    EXPECT_EQ(form.EvaluarExpresion(QStringLiteral("T = 'ab'")), Value(true));
    // Passing true makes = compare whole texts, so the same comparison is false.
    EXPECT_EQ(form.EvaluarExpresion(QStringLiteral("T = 'ab'"), true), Value(false));
    // == compares whole texts.
    EXPECT_EQ(form.EvaluarExpresion(QStringLiteral("T == 'abc'"), true), Value(true));
    // The switch holds for an expression of no fields too.
    EXPECT_EQ(form.EvaluarExpresion(QStringLiteral("'abc' = 'ab'")), Value(true));
    EXPECT_EQ(form.EvaluarExpresion(QStringLiteral("'abc' = 'ab'"), true), Value(false));
    // The whole-text switch also applies to a function's result: 'ABC' against 'AB' is false.
    EXPECT_EQ(form.EvaluarExpresion(QStringLiteral("Upper('abc') = 'AB'"), true), Value(false));
    // A field's value is the answer even when it is empty.
    EXPECT_EQ(form.EvaluarExpresion(QStringLiteral("Z")), Value(0));
    // Asking for a billion-character text yields nil rather than a value.
    EXPECT_TRUE(form.EvaluarExpresion(QStringLiteral("Replicate('x', 1e9)")).isNil());
}

TEST(EvaluarTest, TableFieldsByAliasAndByFullNameInTheOrderTablesWereAdded)
{
    QVImpreso form;
    // Two in-memory tables whose columns share the full name Lineas.Importe. The first row of
    // lineas has an empty Nota.
    auto lineas = std::make_shared<QVImpresoTablaMemoria>(
        QList<QVImpresoCampo>{{"Lineas.Importe", "N", 12, 2}, {"Lineas.Nota", "C", 10, 0}},
        QList<Row>{{Value(10.0), Value()}, {Value(20.0), Value("b")}});
    auto otras = std::make_shared<QVImpresoTablaMemoria>(
        QList<QVImpresoCampo>{{"Lineas.Importe", "N", 12, 2}}, QList<Row>{{Value(99.0)}});
    // Added second but sorting first by alias: the full name still reads "z".
    form.Tablas.insert(QStringLiteral("z"), lineas);
    form.Tablas.insert(QStringLiteral("a"), otras);
    lineas->Open();
    otras->Open();

    // A column reads by alias or by full name, with names matched without regard to case. The full
    // name resolves to z, the table added first, so it reads 10 and not 99.
    EXPECT_EQ(form.Expresion(QStringLiteral("z.Importe")), Value(10.0));
    EXPECT_EQ(form.Expresion(QStringLiteral("LINEAS.importe")), Value(10.0));
    // With lNullAsBlank at its default, an empty column value reads as an empty text. Once it is
    // turned off, the empty Value itself comes back.
    EXPECT_EQ(form.Expresion(QStringLiteral("z.Nota")), Value(QString()));
    // An unknown column gives no value at all, not an empty one.
    EXPECT_EQ(form.Expresion(QStringLiteral("z.Falta")), std::nullopt);
    // Columns of two tables combine in one expression: 10 + 99 prints 109.
    EXPECT_EQ(form.Evaluar(QStringLiteral("[z.Importe + a.Importe]")), QStringLiteral("109"));
    form.lNullAsBlank = false;
    EXPECT_EQ(form.Expresion(QStringLiteral("z.Nota")), Value());
    // Skip moves the current row, so the next reads see 20 and b.
    lineas->Skip();
    EXPECT_EQ(form.Evaluar(QStringLiteral("[z.Importe] [z.Nota]")), QStringLiteral("20 b"));
    // Past the last of the two rows, the table reports end of file.
    lineas->Skip();
    EXPECT_TRUE(lineas->Eof());
}

TEST(EvaluarTest, AQueryReadsAliasFieldsAndFullNames)
{
    // SQLite's :memory: database holds the fixture for the length of the test.
    SqliteDataSource db;
    ASSERT_TRUE(db.Connect(QStringLiteral(":memory:"), false));
    db.Execute(QStringLiteral("CREATE TABLE Diario(Cuenta TEXT, Debe REAL)"));
    test::writeFixtureRows(db, QStringLiteral("INSERT INTO Diario VALUES('4300000001', 100.5), ('5720000001', 0)"));
    QVImpreso form;
    // Ordering by Cuenta makes 4300000001 the first row read.
    auto diario = std::make_shared<QVImpresoTablaSql>(db, QStringLiteral("SELECT Cuenta, Debe FROM Diario ORDER BY Cuenta"));
    form.Tablas.insert(QStringLiteral("d"), diario);
    diario->Open();
    // After Open, each query column is described by a full name carrying its source table and by a
    // type letter: C for the TEXT column, N for the REAL one.
    const QList<QVImpresoCampo> fields = diario->aFields();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0].cFullname, QStringLiteral("Diario.Cuenta"));
    EXPECT_EQ(fields[0].cType, QStringLiteral("C"));
    EXPECT_EQ(fields[1].cFullname, QStringLiteral("Diario.Debe"));
    EXPECT_EQ(fields[1].cType, QStringLiteral("N"));
    // An alias column and a full-name column of the same table both read the current row.
    EXPECT_EQ(form.Evaluar(QStringLiteral("[d.Cuenta] [Diario.Debe]")), QStringLiteral("4300000001 100.5"));
    diario->Skip();
    // The lower-case column name still resolves.
    EXPECT_EQ(form.Evaluar(QStringLiteral("[d.cuenta]")), QStringLiteral("5720000001"));
    diario->Skip();
    EXPECT_TRUE(diario->Eof());
    // End closes the table and releases it from the form. Afterwards the table reports closed with
    // no columns, and its names no longer resolve.
    form.End();
    EXPECT_FALSE(diario->lOpen());
    EXPECT_TRUE(diario->aFields().isEmpty());
    EXPECT_EQ(form.Expresion(QStringLiteral("d.Cuenta")), std::nullopt);
}

}  // namespace
}  // namespace lodrix
