/*
 * Tests generateYear. It fills the fixture's company through the normal save path, then checks
 * that the books are sound and that credit notes, intra-community, withholding and payment rows
 * appear. The same options then fill a second company with bulkFrom set, and both companies' rows
 * must match exactly. A deletion afterwards shows the change-log triggers work again.
 */
#include "bookguard.h"
#include "journalfixture.h"

#include "yeargen.h"

namespace lodrix::test {
namespace {

class YearGeneratorTest : public JournalFixture {
protected:
    // Dumps four tables in a fixed ORDER BY, each row's display values joined by '|', one per
    // line. Two databases then compare as one string, whatever their insert order.
    static QString rows(SqliteDataSource& source)
    {
        QString all;
        for (const char* sql :
             {"SELECT Fecha,Asiento,Apunte,Cuenta,DH,Concepto,Debe,Haber,Ctrl347,Enlace,NumDoc FROM Diario "
              "ORDER BY Fecha,Asiento,Apunte",
              "SELECT Tipo,Fecha,NumDoc,Registro,FAsiento,Asiento,Apunte,Base,IVA,IRPF,TotalFact,ClaveRegimen,"
              "Intracomun FROM LibroIva ORDER BY Tipo,Fecha,NumDoc",
              "SELECT * FROM PagosIva ORDER BY Tipo,Fecha,NumDoc,Linea",
              "SELECT Tipo,Fecha,NumDoc,NEfecto,FAsiento,Asiento,Apunte,Importe,Pagado FROM Cartera ORDER BY Tipo,"
              "Fecha,NumDoc"})
            for (const Row& r : source.QueryArray(QString::fromLatin1(sql))) {
                QStringList values;
                for (const Value& v : r)
                    values << v.toDisplayText();
                all += values.join(QLatin1Char('|')) + QLatin1Char('\n');
            }
        return all;
    }
};

TEST_F(YearGeneratorTest, TheBulkPathWritesWhatTheSaveWritesAndBothAreSound)
{
    YearOptions options;
    options.lines = 400;
    // Both runs share this seed, which is what lets their rows match.
    options.seed = 5;
    options.thirdParties = 6;
    const YearResult saved = generateYear(*company, options);
    // The check allows more lines than requested.
    EXPECT_GE(saved.lines, 400);
    EXPECT_GT(saved.invoices, 20);
    EXPECT_GT(saved.bills, 0);
    expectSoundBooks();
    EXPECT_EQ(count(QStringLiteral("Diario"), QStringLiteral("Asiento='000000'")), 3);  // the opening entry
    EXPECT_GT(count(QStringLiteral("PagosIva")), 0);
    EXPECT_GT(count(QStringLiteral("LibroIva"), QStringLiteral("Base<0")), 0);  // credit notes
    EXPECT_GT(count(QStringLiteral("LibroIva"), QStringLiteral("Intracomun='S'")), 0);
    EXPECT_GT(count(QStringLiteral("LibroIva"), QStringLiteral("IRPF<>0")), 0);

    ASSERT_TRUE(lodrix::test::createTestCompany(QStringLiteral("002"), QStringLiteral("Copia"), 2024, QStringLiteral("S")));
    TEMPRESA bulk;
    ASSERT_TRUE(openCompany(bulk, QStringLiteral("002"), true));
    // Only bulkFrom changes between the two runs.
    options.bulkFrom = 1;
    const YearResult written = generateYear(bulk, options);
    EXPECT_EQ(written.lines, saved.lines);
    EXPECT_TRUE(checkBookInvariants(*bulk.database()).isEmpty());
    EXPECT_EQ(rows(*bulk.database()), rows(db()));
    // The change-log triggers are back after the bulk path.
    test::writeFixtureRows(*bulk.database(), QStringLiteral("DELETE FROM Diario WHERE Asiento='000000'"));
    // Deleting the three opening-entry lines must log three 'Del' rows, so the triggers fire
    // again.
    EXPECT_EQ(bulk.database()->QueryValue(QStringLiteral("SELECT count(*) FROM Log WHERE Op='Del'")).toInt(), 3);
    bulk.CLOSE();
}

}  // namespace
}  // namespace lodrix::test
