/*
 * Checks LookupSearch over Subcuentas in several ways. prefixPattern escaping is tested, along
 * with probe() choosing fields, titles and widths. search() matches a title prefix, ignores case
 * on Spanish letters and takes "%" and "_" literally. Results follow cOrder, and an extra WHERE
 * condition is kept. tableRowCount and fieldWhere are also checked. found() reads Codigo from each
 * returned row, and titles() builds the Titulo-ordered search most cases use.
 */
#include "accounts/lookupsearch.h"
#include "companyfixture.h"
#include "platform/sqldataset.h"

using namespace lodrix;

namespace {

class LookupSearchTest : public test::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // The titles differ only by case, by Ñ against N, by "%" against a space and by "_"
        // against "x", which is what the search cases tell apart.
        db().Execute(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,NIF) VALUES"
                                    "('4300000001','PEÑA HERMANOS','B1'),('4300000002','Peña y Cía','B2'),"
                                    "('4300000003','Pena sin tilde','B3'),('4300000004','100% algodón','B4'),"
                                    "('4300000005','100 metros','B5'),('4300000006','A_B','B6'),"
                                    "('4300000007','AxB','B7'),('5720000001','Banco','B8')"));
    }

    QStringList found(LookupSearch& search, const QString& text)
    {
        QStringList codes;
        // The result is read by index from 0 to RecCount()-1, taking Codigo by its field position.
        const auto rows = search.search(text);
        for (int i = 0; i < rows->RecCount(); ++i)
            codes << rows->rowAt(i).value(rows->FieldPos("Codigo")).toText();
        return codes;
    }

    LookupSearch titles(const QString& where = {})
    {
        LookupSearch search(db(), QStringLiteral("Subcuentas"), where);
        search.cOrder = QStringLiteral("Titulo");
        // Three fields but only two titles, so the third column, NIF, gets no given title.
        search.probe({"Codigo", "Titulo", "NIF"}, {"Código", "Título"});
        return search;
    }
};

}  // namespace

TEST(LookupPattern, TakesTheTextLiterally)
{
    EXPECT_EQ(LookupSearch::prefixPattern(QStringLiteral("43")), QStringLiteral("43%"));
    EXPECT_EQ(LookupSearch::prefixPattern(QStringLiteral("100%_a\\")), QStringLiteral("100\\%\\_a\\\\%"));
    // An empty text gives "%" alone, which matches every row.
    EXPECT_EQ(LookupSearch::prefixPattern(QString()), QStringLiteral("%"));
}

TEST_F(LookupSearchTest, ProbingGivesFieldsTitlesAndWidths)
{
    LookupSearch search = titles();
    EXPECT_EQ(search.cFields(), QStringLiteral("Codigo,Titulo,NIF"));
    ASSERT_EQ(search.columns().size(), 3);
    EXPECT_EQ(search.columns()[0].title, QStringLiteral("Código"));
    EXPECT_EQ(search.columns()[2].title, QStringLiteral("NIF"));  // no title: the column itself
    // Widths are expected as 10 plus 7 per character: 10 characters for Codigo give 80, and 60 for
    // Titulo give 430.
    EXPECT_EQ(search.columns()[0].width, 10 + 10 * 7);
    EXPECT_EQ(search.columns()[1].width, 10 + 60 * 7);
    EXPECT_FALSE(search.columns()[0].number);

    // Probing with no field list takes the table's columns, here Codigo and Descri of Estados.
    LookupSearch all(db(), QStringLiteral("Estados"));
    all.probe({});
    EXPECT_EQ(all.cFields(), QStringLiteral("Codigo,Descri"));
}

TEST_F(LookupSearchTest, SpanishLettersAreFoldedOnBothSides)
{
    LookupSearch search = titles();
    const QStringList both = {"4300000001", "4300000002"};
    // Both spellings find both rows written with Ñ, whatever their case. "Pen" finds only "Pena
    // sin tilde", so Ñ is folded by case but never to N.
    EXPECT_EQ(found(search, QStringLiteral("peña")), both);
    EXPECT_EQ(found(search, QStringLiteral("PEÑA")), both);
    EXPECT_EQ(found(search, QStringLiteral("Pen")), QStringList{"4300000003"});
}

TEST_F(LookupSearchTest, WildcardsInTheTextAreOrdinaryCharacters)
{
    LookupSearch search = titles();
    // "100%" finds "100% algodón" but not "100 metros", and "A_" finds "A_B" but not "AxB". A text
    // with quotes is only a pattern and matches nothing.
    EXPECT_EQ(found(search, QStringLiteral("100%")), QStringList{"4300000004"});
    EXPECT_EQ(found(search, QStringLiteral("A_")), QStringList{"4300000006"});
    EXPECT_EQ(found(search, QStringLiteral("x' OR '1'='1")), QStringList{});
}

TEST_F(LookupSearchTest, OrdersByTheOrderFieldAndKeepsTheExtraCondition)
{
    // The extra condition drops NIF B2 (4300000002), and the "43" prefix drops 5720000001, leaving
    // six codes in Codigo order.
    LookupSearch byCode(db(), QStringLiteral("Subcuentas"), QStringLiteral("NIF<>'B2'"));
    byCode.cOrder = QStringLiteral("Codigo");
    byCode.probe({"Codigo", "Titulo"});
    EXPECT_EQ(found(byCode, QStringLiteral("43")),
              (QStringList{"4300000001", "4300000003", "4300000004", "4300000005", "4300000006", "4300000007"}));
    LookupSearch search = titles();
    // Empty text matches all rows. "100 metros" comes first because a space sorts before "%".
    EXPECT_EQ(found(search, QString()).first(), QStringLiteral("4300000005"));  // "100 metros" first
    // tableRowCount counts the whole table, all 8 rows, with no condition.
    EXPECT_EQ(tableRowCount(db(), QStringLiteral("Subcuentas")), 8);
}

TEST_F(LookupSearchTest, FieldWhereFindsEitherWay)
{
    db().Execute(QStringLiteral("INSERT INTO Conceptos(Codigo,Descri) VALUES('07','Cobro de factura')"));
    // fieldWhere returns the third-argument field of the row whose fourth-argument field equals
    // the value, and nil when no row matches.
    EXPECT_EQ(fieldWhere(db(), "Conceptos", "Codigo", "Descri", Value("Cobro de factura")).toText(), "07");
    EXPECT_EQ(fieldWhere(db(), "Conceptos", "Descri", "Codigo", Value("07")).toText(), "Cobro de factura");
    EXPECT_TRUE(fieldWhere(db(), "Conceptos", "Codigo", "Descri", Value("otro")).isNil());
}
