/*
 * Tests configBindings, the table tying each dialog control to a Config column. It also tests the
 * round trip through loadConfigValues, which reads the open Config dataset into a map keyed by
 * control name, and saveConfigRow, which writes the map back and logs the save. The cases check
 * that the bindings are complete and unique, that a row survives a load and save byte for byte,
 * and that edited values reach their columns. They also cover foreign import paths, the older plan
 * marker, missing linked companies and a failing write.
 */
#include "admin/configbindings.h"

#include "companyfixture.h"
#include "platform/error.h"
#include "platform/sqldataset.h"

#include <QSet>

namespace lodrix {
namespace {

using test::CompanyFixture;

class ConfigBindingsTest : public CompanyFixture {
protected:
    std::unique_ptr<SqliteDataset> openConfig()
    {
        // Opens the Config table and moves to its first row, which the load and save calls then
        // use.
        auto ds = db().OPENTABLE(QStringLiteral("Config"));
        ds->GoTop();
        return ds;
    }
    void setColumn(const QString& column, const Value& value)
    {
        // Updates the column in every Config row. The column name is pasted into the SQL, so it is
        // only given literal names.
        db().Execute(QStringLiteral("UPDATE Config SET ") + column + QStringLiteral("=?"), {value});
    }
    Row wholeRow() { return db().QueryRow(QStringLiteral("SELECT * FROM Config")); }
};

// Every control is bound to a column of its own (the rates share their
// list), and each control name is used once.
TEST_F(ConfigBindingsTest, EveryControlHasOneColumnAndNoColumnIsForgotten)
{
    QSet<QString> controls;
    QSet<QString> columns;
    for (const ConfigBinding& b : configBindings()) {
        EXPECT_FALSE(controls.contains(b.control)) << b.control.toStdString();
        controls << b.control;
        columns << b.column;
    }
    // 81 controls in all; the rate controls share their list columns, so the column set can be
    // smaller.
    EXPECT_EQ(controls.size(), 22 + 28 + 20 + 11);
    auto config = openConfig();
    for (const QString& column : columns)
        EXPECT_GE(config->FieldPos(column), 0) << column.toStdString();
}

// A row with a distinct value in every bound column loads into the
// controls and saves back unchanged, byte for byte.
TEST_F(ConfigBindingsTest, EveryControlLoadsFromItsColumnAndSavesBackUnchanged)
{
    // A second company 002 must exist so that the company-link columns keep their value when
    // loaded.
    ASSERT_TRUE(test::createTestCompany(QStringLiteral("002"), QStringLiteral("Año anterior"), 2023));
    // n is the binding's 1-based position across all kinds, so the 18th binding gets T18 even
    // though it is not the 18th Text binding.
    int n = 0;
    for (const ConfigBinding& b : configBindings()) {
        ++n;
        switch (b.kind) {
        case ConfigControl::Text:
            setColumn(b.column, Value(QStringLiteral("T%1").arg(n)));
            break;
        // Odd positions store S and even ones an empty string, so both check states are covered.
        case ConfigControl::Check: setColumn(b.column, Value(n % 2 ? QStringLiteral("S") : QString())); break;
        case ConfigControl::Choice: setColumn(b.column, Value(1)); break;
        case ConfigControl::Plan: setColumn(b.column, Value(QStringLiteral("G"))); break;
        case ConfigControl::CompanyLink: setColumn(b.column, Value(QStringLiteral("002"))); break;
        // Rate controls are skipped here because their shared list columns are set whole below.
        case ConfigControl::Rate: break;
        }
    }
    // Seven entries separated by |, each with two decimals and a leading blank for values under
    // 10.
    setColumn(QStringLiteral("TiposIva"), Value(QStringLiteral("21.00|10.00| 4.00| 0.00| 0.00| 0.00| 0.00")));
    setColumn(QStringLiteral("TiposRec"), Value(QStringLiteral(" 5.20| 1.40| 0.50| 0.00| 0.00| 0.00| 0.00")));
    setColumn(QStringLiteral("TiposIgic"), Value(QStringLiteral("35.00|20.00|13.50| 9.50| 7.00| 3.00| 0.00")));
    setColumn(QStringLiteral("TiposRecIgic"), Value(QStringLiteral(" 3.50| 2.00| 1.35| 0.95| 0.70| 0.30| 0.01")));
    const Row before = wholeRow();

    auto config = openConfig();
    const ConfigValues values = loadConfigValues(*config);
    // As loaded, the Choice stored as 1 shows as 2 and the plan G as 2; oIva3 reads the third
    // entry 4.00 as 400 cents, and oRecIgic7 reads the seventh entry 0.01 as 1 cent.
    EXPECT_EQ(values.value("oCtaIVASop"), Value(QStringLiteral("T%1").arg(18)));
    EXPECT_EQ(values.value("oTipoConta"), Value(2));
    EXPECT_EQ(values.value("oFormatoDatos"), Value(2));
    EXPECT_EQ(values.value("oAnterior"), Value(QStringLiteral("002")));
    EXPECT_EQ(Amount::fromValue(values.value("oIva3")), Amount::fromCents(400));
    EXPECT_EQ(Amount::fromValue(values.value("oRecIgic7")), Amount::fromCents(1));
    EXPECT_EQ(companyLink(QStringLiteral("002")).name, QStringLiteral("Año anterior"));

    // Saving the unchanged values must give back the whole row exactly and add exactly one log
    // line.
    ASSERT_TRUE(saveConfigRow(*company, *config, values));
    EXPECT_EQ(wholeRow(), before);
    EXPECT_EQ(count("Log", QStringLiteral("Info='Save config'")), 1);
}

TEST_F(ConfigBindingsTest, ControlsChangedInTheDialogReachTheirColumns)
{
    auto config = openConfig();
    ConfigValues values = loadConfigValues(*config);
    values["oNombre"] = Value(QStringLiteral("Nueva S.L."));
    values["oCtaPerdGana"] = Value(QStringLiteral("1290000000"));
    values["oCta_fin_35"] = Value(QStringLiteral("6125000000"));
    values["oImpFecha"] = Value(false);
    values["oSaveDiario"] = Value(true);
    // Control values are one above the stored value: 1 stores 0 in FormatoDatos, and plan 1 stores
    // S in PGC2008.
    values["oFormatoDatos"] = Value(1);
    values["oTipoConta"] = Value(1);
    // All seven rates are set to zero first so that the saved list is fully defined.
    for (int i = 1; i <= 7; ++i)
        values[QStringLiteral("oIva%1").arg(i)] = Value(0);
    values["oIva1"] = Value(21);
    values["oIva2"] = Value(10);
    values["oIva3"] = Value(4);
    ASSERT_TRUE(saveConfigRow(*company, *config, values));
    const Row r = db().QueryRow(QStringLiteral(
        "SELECT Nombre, Perd_Gana, CtaFin35, ImpFecha, SaveDiario, FormatoDatos, PGC2008, TiposIva FROM Config"));
    EXPECT_EQ(r.value(0).toText(), QStringLiteral("Nueva S.L."));
    EXPECT_EQ(r.value(1).toText(), QStringLiteral("1290000000"));
    EXPECT_EQ(r.value(2).toText(), QStringLiteral("6125000000"));
    // A false check is saved as an empty string, and a true one as S.
    EXPECT_EQ(r.value(3).toText(), QString());
    EXPECT_EQ(r.value(4).toText(), QStringLiteral("S"));
    EXPECT_EQ(r.value(5).toInt(), 0);
    EXPECT_EQ(r.value(6).toText(), QStringLiteral("S"));
    // 21, 10 and 4 are written in the same five-character, two-decimal form, and the rates left
    // unset as 0.00.
    EXPECT_EQ(r.value(7).toText(), QStringLiteral("21.00|10.00| 4.00| 0.00| 0.00| 0.00| 0.00"));
}

// A path that another product's files set stays foreign until the user
// types another one here.
TEST_F(ConfigBindingsTest, AnImportPathTypedInTheDialogIsTheUsersOwn)
{
    setColumn(QStringLiteral("FDiario"), Value(QStringLiteral("/otra/carpeta/diario.txt")));
    setColumn(QStringLiteral("RutasAjenas"), Value(QStringLiteral("S")));
    {
        auto config = openConfig();
        // A save that changes nothing keeps the foreign marker.
        ASSERT_TRUE(saveConfigRow(*company, *config, loadConfigValues(*config)));
    }
    EXPECT_EQ(valueOf(QStringLiteral("SELECT RutasAjenas FROM Config")), QStringLiteral("S"));
    auto config = openConfig();
    ConfigValues values = loadConfigValues(*config);
    values["oFDiario"] = Value(QStringLiteral("diario.txt"));
    ASSERT_TRUE(saveConfigRow(*company, *config, values));
    // Typing a new path clears RutasAjenas.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT FDiario || '|' || RutasAjenas FROM Config")), QStringLiteral("diario.txt|"));
}

TEST_F(ConfigBindingsTest, ACompanyOnTheOlderPlanShowsNoPlanAndKeepsItsMarker)
{
    // An empty marker and an unknown one both load as plan 0 and are saved back as they were.
    for (const char* marker : {"", "X"}) {
        setColumn(QStringLiteral("PGC2008"), Value(QString::fromUtf8(marker)));
        auto config = openConfig();
        const ConfigValues values = loadConfigValues(*config);
        EXPECT_EQ(values.value("oTipoConta"), Value(0)) << marker;
        ASSERT_TRUE(saveConfigRow(*company, *config, values));
        EXPECT_EQ(valueOf(QStringLiteral("SELECT PGC2008 FROM Config")), QString::fromUtf8(marker));
    }
}

TEST_F(ConfigBindingsTest, APreviousYearWhoseFileIsGoneShowsEmptyAndIsSavedEmpty)
{
    // Neither 007 nor ../ names an existing company.
    setColumn(QStringLiteral("Anterior"), Value(QStringLiteral("007")));
    setColumn(QStringLiteral("Siguiente"), Value(QStringLiteral("../")));
    auto config = openConfig();
    const ConfigValues values = loadConfigValues(*config);
    EXPECT_EQ(values.value("oAnterior"), Value(QString()));
    EXPECT_EQ(values.value("oSiguiente"), Value(QString()));
    // Saving the emptied values clears both columns.
    ASSERT_TRUE(saveConfigRow(*company, *config, values));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Anterior || '|' || Siguiente FROM Config")), QStringLiteral("|"));
}

// The log line and the row are written together or not at all.
TEST_F(ConfigBindingsTest, AFailedRowWriteLeavesNoLogLine)
{
    // The trigger makes every UPDATE of Config fail with an SQL error.
    db().Execute(QStringLiteral(
        "CREATE TRIGGER NoConfig BEFORE UPDATE ON Config BEGIN SELECT RAISE(ABORT, 'bloqueado'); END"));
    auto config = openConfig();
    ConfigValues values = loadConfigValues(*config);
    values["oNombre"] = Value(QStringLiteral("Otra"));
    // The error comes out as Error: no log line is written, the fixture's name remains, and no
    // transaction is left open.
    EXPECT_THROW(saveConfigRow(*company, *config, values), Error);
    EXPECT_EQ(count("Log", QStringLiteral("Info='Save config'")), 0);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Nombre FROM Config")), QStringLiteral("Peña y Cía"));
    EXPECT_FALSE(db().inTransaction());
}

TEST(ConfigYear, EjercicioIsTheYearOfTheFirstDayOrTheCurrentYear)
{
    // The year of the first day when it is set; a null value falls back to the current year.
    EXPECT_EQ(fiscalYearShown(Value(QDate(2019, 1, 1))), 2019);
    EXPECT_EQ(fiscalYearShown(Value()), QDate::currentDate().year());
}

}  // namespace
}  // namespace lodrix
