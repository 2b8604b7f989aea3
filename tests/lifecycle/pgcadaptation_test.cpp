/*
 * Tests the adaptation of a copied company to the 2008 chart. Adaptation::SetUp fills source
 * company 001 with makeSourceCompany and builds company 005 for 2012. It then copies 001's masters
 * into 005 and runs adaptTo2008Plan with true, all through one connection c and one StepLog, so
 * every test body starts after the whole chain has succeeded. The tests read back titles, asset
 * account codes and the log text. Adaptation2 instead builds a bare company, inserts two
 * subaccounts itself and adapts with false.
 */
#include "lifecycle/companycopy.h"
#include "lifecycle/pgcadaptation.h"
#include "lifecycle/steplog.h"
#include "newcompanyfixture.h"

#include "accounts/charts/chartfill.h"

using namespace lodrix;
using namespace lodrix::test;

namespace {

// A 2012 company copied from a company of the 1990 plan, then adapted.
class Adaptation : public ::testing::Test {
protected:
    // The order is required: the source must exist before the copy, 005 must be built before the
    // connection opens, and the copy must succeed before adapting. A fatal failure in SetUp makes
    // gtest skip the test body.
    void SetUp() override
    {
        makeSourceCompany(QStringLiteral("001"));
        ASSERT_TRUE(buildCompany(QStringLiteral("005"), 2012));
        ASSERT_TRUE(c.db.CONNECT(companyFile(QStringLiteral("005"))));
        ASSERT_TRUE(copyFromCompany(c.db, CompanyCopy{QStringLiteral("005"), QStringLiteral("001"), {}}, log).succeeded);
        // On failure the log's own text is printed, so the step that stopped is visible.
        ASSERT_TRUE(adaptTo2008Plan(c.db, true, log)) << log.text().toStdString();
    }

    QString title(const QString& table, const QString& code)
    {
        return c.db.QueryValue(QStringLiteral("SELECT Titulo FROM ") + table + QStringLiteral(" WHERE Codigo=?"), Value(QStringLiteral("<none>")),
                               {Value(code)}).toText();
    }

    WorkingFolder folder;
    RecordingPrompter prompts;
    StepLog log;
    CompanyConnection c;  // on the new company once it is built
};

}  // namespace

TEST_F(Adaptation, EveryChartAccountAndItsPaddedSubaccountExistWithTheChartsTitleAndNature)
{
    // Every chart row must be stored in Cuentas with its title and with its nature in Tipo.
    const QList<ChartRow>& chart = PGC2008(true);
    for (const ChartRow& row : chart) {
        const Row stored = c.db.QueryRow(QStringLiteral("SELECT Titulo,Tipo FROM Cuentas WHERE Codigo=?"), {Value(row.code)});
        // Two columns means the code was found; ASSERT stops at the first missing code, naming it.
        ASSERT_EQ(stored.size(), 2) << row.code.toStdString();
        EXPECT_EQ(stored.value(0).toText(), row.title);
        EXPECT_EQ(stored.value(1).toText(), row.nature);
    }
    // Each row accountLevelSubaccounts derives from the chart must also exist in Subcuentas under
    // the same title.
    for (const ChartRow& row : accountLevelSubaccounts(chart))
        EXPECT_EQ(title(QStringLiteral("Subcuentas"), row.code), row.title) << row.code.toStdString();
    // Adapting with true leaves Config.PGC2008 at "S"; Adaptation2, adapting with false, expects
    // "G".
    EXPECT_EQ(c.text(QStringLiteral("SELECT PGC2008 FROM Config")), QStringLiteral("S"));
}

TEST_F(Adaptation, CodesWithoutARowAreMarkedCodesWithoutEquivalentAreGone)
{
    const struct {
        const char* table;
        const char* code;
        const char* title;  // "<none>": not there
    } cases[] = {
        {"Cuentas", "999", "*Cuenta propia"},           // no conversion row
        {"Cuentas", "111", "<none>"},                   // row without 2008 code
        {"Cuentas", "116", "<none>"},                   // moved to 1141, the chart's
        {"Cuentas", "1141", "Reservas estatutarias"},
        {"Subcuentas", "1160000123", "<none>"},
        {"Subcuentas", "1141000123", "Reserva uno"},    // 4-character 2008 code replaces 4 characters
        {"Subcuentas", "4300000001", "Cliente Peña"},   // same code, mark taken off
        {"Subcuentas", "9990000001", "*Propia"},
        {"Subcuentas", "1110000001", "<none>"},
        {"Subcuentas", "2130000001", "Maquinaria"},
    };
    // The failure message names the table and the code of the case.
    for (const auto& k : cases)
        EXPECT_EQ(title(QString::fromLatin1(k.table), QString::fromLatin1(k.code)), QString::fromUtf8(k.title)) << k.table << " " << k.code;
    // The subaccount keeps its own data through the change of code.
    EXPECT_EQ(c.text(QStringLiteral("SELECT Ctrl347 FROM Subcuentas WHERE Codigo='4300000001'")), QStringLiteral("S"));
    // SQLite's Substr is 1-based, so this selects codes whose characters 5 to 10 are zeros, such
    // as 1140000000. None of these padded account-level subaccounts may keep a "*" mark.
    EXPECT_EQ(c.db.QueryValue(QStringLiteral("SELECT count(*) FROM Subcuentas WHERE Substr(Codigo,5,6)='000000' AND Titulo LIKE '*%'")).toInt(), 0);
}

TEST_F(Adaptation, TheAssetsFollowTheirSubaccounts)
{
    // All three asset accounts move with their subaccounts (223 to 213, 282 to 281, 682 to 681),
    // keeping their last seven characters; the amortization row follows its asset.
    EXPECT_EQ(c.text(QStringLiteral("SELECT CtaInmovilizado||' '||CtaAmortizacion||' '||CtaGasto FROM Inmovilizado")),
              QStringLiteral("2130000001 2810000001 6810000001"));
    EXPECT_EQ(c.text(QStringLiteral("SELECT CtaInmovilizado FROM Amortizaciones")), QStringLiteral("2130000001"));
}

TEST_F(Adaptation, TheProgressEndsWithTheNotice)
{
    // Both "Hecho." step lines must appear in this order, then a blank line, then the start of the
    // notice about the "*" marks.
    EXPECT_TRUE(log.text().contains(QStringLiteral("\nAdaptando CUENTAS al nuevo P.G.C...  Hecho.\nAdaptando SUBCUENTAS al nuevo P.G.C...  Hecho.\n\n"
                                                   "Se han marcado, con un asterisco (*)")));
    EXPECT_TRUE(log.text().endsWith(QStringLiteral("Es conveniente 'verificar' ahora para comprobar que la conversión ha sido correcta.")));
    // The adaptation writes exactly one Log row with this Info.
    EXPECT_EQ(c.text(QStringLiteral("SELECT count(*) FROM Log WHERE Info='Adaptar cuentas al nuevo PGC'")), QStringLiteral("1"));
}

TEST(Adaptation2, ACodeTakenTwiceKeepsTheFirstAndDropsTheSecond)
{
    WorkingFolder folder;
    RecordingPrompter prompts;
    ASSERT_TRUE(buildCompany(QStringLiteral("005"), 2012));
    CompanyConnection c(QStringLiteral("005"));
    // 1130000001 converts to 1140000001, which keeps its code: it steps aside under "*", then goes.
    c.db.ExecuteScript(QStringLiteral("INSERT INTO Subcuentas(Codigo,Titulo,Tipo) VALUES('1140000001','Ya estaba','H'),"
                                      "('1130000001','Convertida','H')"));
    StepLog log;
    // Adapted with false and without a copy, so only the two inserted subaccounts are at stake.
    ASSERT_TRUE(adaptTo2008Plan(c.db, false, log));
    // The LIKE pattern matches both 1130000001 and 1140000001. A single result with the old title
    // shows that the converted row was dropped and left no "*" copy behind.
    EXPECT_EQ(c.text(QStringLiteral("SELECT group_concat(Codigo||' '||Titulo) FROM Subcuentas WHERE Codigo LIKE '%11_0000001'")),
              QStringLiteral("1140000001 Ya estaba"));
    EXPECT_EQ(c.text(QStringLiteral("SELECT PGC2008 FROM Config")), QStringLiteral("G"));
}
