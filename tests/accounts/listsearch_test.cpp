/*
 * Checks searchCondition, which builds a bound SQL condition from the filled search fields, and
 * ListSearch, which finds the matching rows of an open dataset. The fixture adds ten accounts and
 * opens them ordered by Titulo. found() runs the search and walks next() through the matches,
 * collecting codes in list order. firstRowFrom is checked on the same dataset.
 */
#include "accounts/listsearch.h"
#include "companyfixture.h"
#include "platform/sqldataset.h"

using namespace lodrix;

namespace {

class ListSearchTest : public test::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // The titles include a quote (doubled in the SQL), a "%" and an "_", so the cases can show
        // those characters are matched literally.
        db().Execute(QStringLiteral("INSERT INTO Cuentas(Codigo,Titulo,Tipo) VALUES('100','Capital social','H'),"
                                    "('430','Clientes','D'),('4300','Clientes euros','D'),('572','Bancos','D'),"
                                    "('6','Compras y gastos','D'),('600','Compras de mercaderías','D'),"
                                    "('700','Ventas de mercaderías','H'),('705','Peña''s servicios','H'),"
                                    "('709','Rappels 5% sobre ventas','H'),('629','Trabajos_servicios','D')"));
        rows = db().OPENTABLE(QStringLiteral("SELECT Codigo, Titulo, Tipo FROM Cuentas ORDER BY Titulo"));
    }
    QStringList found(const ListSearchFields& fields)
    {
        ListSearch search;
        QStringList codes;
        // A failed run yields an empty list, the same as finding no matches.
        if (!search.run(db(), *rows, searchCondition(fields)))
            return codes;
        // next() returns one-based dataset row numbers, and 0 ends the loop.
        while (const int row = search.next()) {
            rows->GoTo(row);
            codes << rows->FieldGet("Codigo").toText();
        }
        return codes;
    }

    std::unique_ptr<SqliteDataset> rows;
};

}  // namespace

TEST(SearchCondition, OnlyTheFilledFields)
{
    EXPECT_TRUE(searchCondition({}).isEmpty());
    // The fields, in order, are lowest code, highest code, title prefix and title fragment. The
    // lowest code is trimmed and the empty highest code adds nothing. The prefix becomes "CLI%"
    // and the fragment "%O'S%", both uppercased and compared with Upper(Titulo) using backslash as
    // the escape. The quote travels as a parameter.
    const SqlCondition c = searchCondition({QStringLiteral(" 430 "), {}, QStringLiteral("cli"), QStringLiteral("o's")});
    EXPECT_EQ(c.text, "Codigo>=? AND Upper(Titulo) LIKE ? ESCAPE '\\' AND Upper(Titulo) LIKE ? ESCAPE '\\'");
    EXPECT_EQ(c.params, (ValueList{Value("430"), Value("CLI%"), Value("%O'S%")}));
}

TEST_F(ListSearchTest, MatchesComeInTheListsOrder)
{
    // Codes compare as text. With bounds 430 and 600, "6" is inside because "6" <= "600", while
    // 629 and 700 are outside. Results follow Titulo order, so 572 "Bancos" comes first.
    const struct {
        ListSearchFields fields;
        QStringList codes;
    } cases[] = {
        {{QStringLiteral("430"), QStringLiteral("600")}, {"572", "430", "4300", "600", "6"}},
        {{{}, {}, QStringLiteral("compras")}, {"600", "6"}},
        {{{}, {}, {}, QStringLiteral("MERCADERÍAS")}, {"600", "700"}},
        {{{}, {}, {}, QStringLiteral("peña's")}, {"705"}},
        {{QStringLiteral("7"), {}, {}, QStringLiteral("mercader")}, {"700"}},
        {{QStringLiteral("9")}, {}},
        {{{}, {}, {}, QStringLiteral("%")}, {"709"}},          // "%" and "_" are what was typed
        {{{}, {}, {}, QStringLiteral("5% s")}, {"709"}},
        {{{}, {}, QStringLiteral("trabajos_")}, {"629"}},
        {{{}, {}, {}, QStringLiteral("s_s")}, {"629"}},         // not "Peña's servicios"
    };
    // Typed "%" and "_" match only themselves: "%" finds only the "Rappels 5%" title. An unescaped
    // "_" in "s_s" would also match the quote in "Peña's servicios". found() builds a new
    // ListSearch per case, so nothing carries between cases.
    for (const auto& c : cases)
        EXPECT_EQ(found(c.fields), c.codes);
}

TEST_F(ListSearchTest, ATypedCharacterFindsTheFirstRowAtOrAfterIt)
{
    // Rows are one-based in Titulo order, with "Bancos" as row 1. The character is compared
    // without regard to case, and the result is the first title not sorting before it.
    EXPECT_EQ(firstRowFrom(*rows, QStringLiteral("Titulo"), u'c'), 2);  // "Capital social" is first
    // No title starts with D, so 'd' lands on the next title, "Peña's servicios".
    rows->GoTo(firstRowFrom(*rows, QStringLiteral("Titulo"), u'd'));
    EXPECT_EQ(rows->FieldGet("Titulo").toText(), "Peña's servicios");
    // The result is 0 when no title sorts at or after the character, and also when the field does
    // not exist.
    EXPECT_EQ(firstRowFrom(*rows, QStringLiteral("Titulo"), u'z'), 0);
    EXPECT_EQ(firstRowFrom(*rows, QStringLiteral("Nada"), u'a'), 0);
}
