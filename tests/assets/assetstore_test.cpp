/*
 * Tests the asset store without any window: numbering a short asset code, proposing the
 * depreciation and expense subaccounts, saving an asset with its schedule and subaccounts,
 * deleting it and recomputing its totals. AssetRecord puts saveAssetDetails inside the standard
 * form record, so each save goes through Aceptar and the base Save as the form's own would. The
 * save helper works out whether the asset exists and opens the Inmovilizado row for its code. It
 * then hands both to AssetRecord. Each test reads the tables back through the fixture's count and
 * valueOf queries.
 */
#include "bookguard.h"
#include "assetfixture.h"
#include "assets/assetaccounts.h"
#include "core/stdformrecord.h"
#include "journal/yearendrefs.h"
#include "platform/prompter.h"
#include "sqlerrorstop.h"

namespace lodrix::test {
namespace {

// Builds an Amount from whole cents, so 1200000 is 12,000.00.
Amount cents(qint64 value)
{
    return Amount::fromCents(value);
}

// The asset form's save without its window.
class AssetRecord : public StdFormRecord {
public:
    AssetRecord(const RecordContext& context, AssetValues values, Schedule schedule, QList<NewSubaccount> subaccounts)
        : StdFormRecord(context), values_(std::move(values)), schedule_(std::move(schedule)),
          subaccounts_(std::move(subaccounts))
    {
    }
    // saveAssetDetails runs before the base Save. The failed-save test below shows that when the
    // details step is refused, none of the asset, schedule or subaccount rows remain.
    bool Save() override
    {
        saveAssetDetails(*oEmpresa(), *oTable(), values_, schedule_, subaccounts_);
        return StdFormRecord::Save();
    }

private:
    AssetValues values_;
    Schedule schedule_;
    QList<NewSubaccount> subaccounts_;
};

class AssetStoreTest : public AssetFixture {
protected:
    const FormCaller caller{true, QStringLiteral("CtaInmovilizado")};

    // New or existing is decided by whether an Inmovilizado row already holds the code, so a
    // second call for the same code is an update. The dataset is opened on that one code before
    // the record is built. showOutcome turns Aceptar's outcome into the bool the tests assert.
    bool save(const AssetValues& values, const Schedule& schedule, const QList<NewSubaccount>& subaccounts = {})
    {
        const bool isNew = !hasAssetRecord(db(), values.ctaInmovilizado);
        SqliteDataset row(db(), QStringLiteral("SELECT * FROM Inmovilizado WHERE CtaInmovilizado=?"),
                          {Value(values.ctaInmovilizado)});
        row.Open();
        AssetRecord record({company, &row, &caller, isNew}, values, schedule, subaccounts);
        return showOutcome(record.Aceptar());
    }

    // These values describe asset 2130000005, acquired and started on 1 January 2021 over 4
    // periods, with equal acquisition and initial values. The expense subaccount 6810000000 is the
    // one proposedExpenseAccount gives for this code.
    AssetValues fourYears(Amount initial)
    {
        AssetValues v;
        v.ctaInmovilizado = QStringLiteral("2130000005");
        v.ctaAmortizacion = QStringLiteral("2813000005");
        v.ctaGasto = QStringLiteral("6810000000");
        v.descripcion = QStringLiteral("Torno");
        v.fechaAdquisicion = v.fechaInicio = QDate(2021, 1, 1);
        v.valorAdquisicion = v.valorInicial = initial;
        v.periodo = 4;
        return v;
    }
};

// Each typed prefix is looked up on its own. "213" and "2130" name the same group, so both give
// 2130000005, the next after the highest under 2130. A non-asset group or a five-digit entry gives
// NotApplicable with an empty code.
TEST_F(AssetStoreTest, ShortAssetCodeIsNumberedAfterTheHighestUnderItsPrefix)
{
    const struct {
        const char* typed;
        AssetNumbering::Outcome outcome;
        const char* code;
    } cases[] = {
        {"213", AssetNumbering::Outcome::Numbered, "2130000005"},
        {"2130", AssetNumbering::Outcome::Numbered, "2130000005"},
        {"216", AssetNumbering::Outcome::Numbered, "2160000002"},
        {"217", AssetNumbering::Outcome::NotApplicable, ""},      // nothing under 2170: left to the expansion
        {"400", AssetNumbering::Outcome::NotApplicable, ""},      // not an asset group
        {"21300", AssetNumbering::Outcome::NotApplicable, ""},    // longer than a prefix
    };
    for (const auto& c : cases) {
        const AssetNumbering n = nextAssetSubaccount(db(), QString::fromLatin1(c.typed));
        EXPECT_EQ(n.outcome, c.outcome) << c.typed;
        EXPECT_EQ(n.code, QString::fromLatin1(c.code)) << c.typed;
    }
    // With 2190999999 taken, no higher number is left under 2190, so the prefix reports Full
    // instead of a code.
    addSubaccount(QStringLiteral("2190999999"), QStringLiteral("Última"));
    EXPECT_EQ(nextAssetSubaccount(db(), QStringLiteral("219")).outcome, AssetNumbering::Outcome::Full);
}

// In both examples the depreciation subaccount puts the two digits after the leading 2 behind 28
// and keeps the last six: 2130000005 gives 28, 13, 000005. Here 213 gives expense 6810000000 and
// 206 gives 6800000000.
TEST_F(AssetStoreTest, ProposalsFollowTheAssetCode)
{
    EXPECT_EQ(proposedDepreciationAccount(QStringLiteral("2130000005")), QStringLiteral("2813000005"));
    EXPECT_EQ(proposedExpenseAccount(QStringLiteral("2130000005")), QStringLiteral("6810000000"));
    EXPECT_EQ(proposedDepreciationAccount(QStringLiteral("2060000012")), QStringLiteral("2806000012"));
    EXPECT_EQ(proposedExpenseAccount(QStringLiteral("2060000012")), QStringLiteral("6800000000"));
}

// The fourth entry names 2130000004, which already exists. Its H is not applied and it reads back
// as D, so an existing subaccount is left as it is. Pendiente is the whole 12,000.00, since
// nothing is depreciated yet. The save writes one Log line and one New entry.
TEST_F(AssetStoreTest, NewAssetCreatesItsThreeSubaccountsWithTheirNatures)
{
    const AssetValues values = fourYears(cents(1200000));
    const auto schedule = CalcularTabla(values.terms());
    ASSERT_TRUE(save(values, *schedule,
                     {{values.ctaInmovilizado, QStringLiteral("Torno"), QStringLiteral("D")},
                      {values.ctaAmortizacion, QStringLiteral("Amort. acum. Torno"), QStringLiteral("H")},
                      {values.ctaGasto, QStringLiteral("Amortización"), QStringLiteral("D")},
                      {QStringLiteral("2130000004"), QStringLiteral("no cambia"), QStringLiteral("H")}}));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT group_concat(Codigo||Tipo,' ') FROM (SELECT * FROM Subcuentas WHERE "
                                     "Codigo IN ('2130000005','2813000005','6810000000','2130000004') ORDER BY Codigo)")),
              QStringLiteral("2130000004D 2130000005D 2813000005H 6810000000D"));
    // Four whole years from 1 January give exactly four rows, with no prorated extra.
    EXPECT_EQ(count(QStringLiteral("Amortizaciones"), QStringLiteral("CtaInmovilizado='2130000005'")), 4);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Pendiente FROM Inmovilizado")), QStringLiteral("12000"));
    EXPECT_EQ(count(QStringLiteral("Log"), QStringLiteral("Info='Save inmovilizado 2130000005'")), 1);
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"), QStringLiteral("Op='New'")), 1);
    EXPECT_TRUE(hasAssetRecord(db(), QStringLiteral("2130000005")));
}

// Row 1 is marked posted with 3,000.00 before the edit. Cutting to 2 periods with an initial value
// of 8,000.00 keeps that row untouched and leaves one row for the rest: 8,000.00 − 3,000.00 =
// 5,000.00. That is also Pendiente, beside Acumulado 3,000.00.
TEST_F(AssetStoreTest, SavingKeepsPostedRowsAndShortensTheRest)
{
    AssetValues values = fourYears(cents(1000000));
    ASSERT_TRUE(save(values, *CalcularTabla(values.terms())));
    test::writeFixtureRows(db(), QStringLiteral("UPDATE Amortizaciones SET Cuota=3000,Amortizado=3000,Asiento='000012',"
                                                "Apunte='000004' WHERE Periodo=1"));
    Schedule current = loadSchedule(db(), values.ctaInmovilizado);
    ASSERT_TRUE(current[0].posted());
    values.periodo = 2;
    values.valorInicial = cents(800000);
    // Passing the stored schedule makes CalcularTabla keep its posted rows. An empty result would
    // mean the change drops a posted row.
    const auto schedule = CalcularTabla(values.terms(), current);
    ASSERT_TRUE(schedule);
    ASSERT_TRUE(save(values, *schedule));
    const Schedule stored = loadSchedule(db(), values.ctaInmovilizado);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0], current[0]);
    EXPECT_EQ(stored[1].cuota, cents(500000));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Acumulado||' '||Pendiente FROM Inmovilizado")), QStringLiteral("3000 5000"));
}

TEST_F(AssetStoreTest, AFailedSaveLeavesNoAssetScheduleNorSubaccount)
{
    // SQL errors reach the prompter as stop messages, which the last check reads.
    test::SqlErrorAsStopMessage sqlErrors;
    // The trigger aborts any insert into Subcuentas, so the depreciation subaccount cannot be
    // created and the whole save must fail.
    db().Execute(QStringLiteral("CREATE TRIGGER NoSubaccounts BEFORE INSERT ON Subcuentas BEGIN "
                                "SELECT RAISE(ABORT,'refused'); END"));
    const AssetValues values = fourYears(cents(1200000));
    EXPECT_FALSE(save(values, *CalcularTabla(values.terms()),
                      {{values.ctaAmortizacion, QStringLiteral("Amort."), QStringLiteral("H")}}));
    // The asset row and the schedule, written in the same save as the refused subaccount, are not
    // kept either.
    EXPECT_EQ(count(QStringLiteral("Inmovilizado")), 0);
    EXPECT_EQ(count(QStringLiteral("Amortizaciones")), 0);
    EXPECT_EQ(count(QStringLiteral("Subcuentas"), QStringLiteral("Codigo='2813000005'")), 0);
    EXPECT_FALSE(prompts.messages.isEmpty());
}

// deleteAsset removes the dataset's current row; with the rows ordered by code that is 2130000001.
// Its schedule goes with it. The other asset's two rows and the subaccount 2130000001 remain. The
// delete is logged and recorded as a Del in RegistroDatos.
TEST_F(AssetStoreTest, DeletingAnAssetTakesItsScheduleAndKeepsItsSubaccounts)
{
    addAsset(QStringLiteral("2130000001"), QStringLiteral("Nave"), QDate(2021, 3, 1),
             *CalcularTabla({cents(100000), {}, 3, QDate(2021, 3, 1)}));
    addAsset(QStringLiteral("2130000004"), QStringLiteral("Grúa"), QDate(2021, 3, 1),
             *CalcularTabla({cents(100000), {}, 2, QDate(2021, 1, 1)}));
    SqliteDataset rows(db(), QStringLiteral("SELECT CtaInmovilizado, Descripcion FROM Inmovilizado ORDER BY CtaInmovilizado"));
    rows.Open();
    ASSERT_TRUE(deleteAsset(*company, rows, QStringLiteral("CtaInmovilizado")));
    EXPECT_EQ(count(QStringLiteral("Inmovilizado")), 1);
    EXPECT_EQ(count(QStringLiteral("Amortizaciones"), QStringLiteral("CtaInmovilizado='2130000001'")), 0);
    EXPECT_EQ(count(QStringLiteral("Amortizaciones"), QStringLiteral("CtaInmovilizado='2130000004'")), 2);
    EXPECT_EQ(count(QStringLiteral("Subcuentas"), QStringLiteral("Codigo='2130000001'")), 1);
    EXPECT_EQ(count(QStringLiteral("Log"), QStringLiteral("Info='Borrar inmovilizado2130000001'")), 1);
    EXPECT_EQ(count(QStringLiteral("RegistroDatos"),
                    QStringLiteral("Op='Del' AND Tabla='Inmovilizado' AND Registro='2130000001'")),
              1);
}

// 1,000.00 over 4 periods gives quotas of 250.00, so depreciating periods 1 and 2 makes Acumulado
// 500 and Pendiente 500. Zeroing them and recomputing with the filter "1", which matches every
// asset, gives back Acumulado 0 and Pendiente 1000.
TEST_F(AssetStoreTest, RecomputedTotalsMoveThePendingWithTheAccumulated)
{
    addAsset(QStringLiteral("2130000001"), QStringLiteral("Nave"), QDate(2021, 1, 1),
             *CalcularTabla({cents(100000), {}, 4, QDate(2021, 1, 1)}));
    test::writeFixtureRows(db(), QStringLiteral("UPDATE Amortizaciones SET Amortizado=Cuota WHERE Periodo<=2"));
    recomputeAssetTotals(db(), QStringLiteral("CtaInmovilizado=?"), {Value(QStringLiteral("2130000001"))});
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Acumulado||' '||Pendiente FROM Inmovilizado")), QStringLiteral("500 500"));
    test::writeFixtureRows(db(), QStringLiteral("UPDATE Amortizaciones SET Amortizado=0"));
    recomputeAssetTotals(db(), QStringLiteral("1"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Acumulado||' '||Pendiente FROM Inmovilizado")), QStringLiteral("0 1000"));
}

}  // namespace
}  // namespace lodrix::test
