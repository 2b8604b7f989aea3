/*
 * Tests the mapping between stored workstation settings in TParametros and the WorkstationChoices
 * value: choicesFrom reads the settings and applyChoices writes them back. A round trip must
 * return every field to where it came from. Other tests cover rounding of the scale, the rule that
 * the default printer stores no name, and when a backup destination gets its default file. The
 * last test deletes the user's stored grid layouts while leaving the system-scope ones in place,
 * with a fixture that clears both scopes afterwards.
 */
#include "admin/workstationchoices.h"

#include "core/tparametros.h"
#include "platform/registry.h"
#include "testfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

// The same group is reached in TearDown through QSettings under the organisation and application
// names.
const QString kGrids = QStringLiteral("Software\\Varmelotica\\Lodrix\\Rejillas de datos");

TEST(WorkstationChoices, TheScaleStepsByFiveWithinItsRange)
{
    const std::pair<int, int> cases[] = {{100, 100}, {102, 100}, {103, 105}, {112, 110}, {113, 115},
                                         {147, 145}, {148, 150}, {150, 150}, {90, 100}, {180, 150}};
    // Values round to the nearest multiple of 5, so 102 gives 100 and 103 gives 105. Values
    // outside the range are clamped: 90 gives 100 and 180 gives 150.
    for (auto [moved, shown] : cases)
        EXPECT_EQ(roundScale(moved), shown) << moved;
    EXPECT_EQ(scaleLabel(110), QStringLiteral("110 %"));
}

TEST(WorkstationChoices, TheWindowsDefaultPrinterStoresNoNameEvenAfterOneWasChosen)
{
    TParametros settings;
    settings.Impresora = QStringLiteral("Oficina");
    WorkstationChoices c = choicesFrom(settings);
    EXPECT_TRUE(c.useNamedPrinter);
    c.printer = QStringLiteral("Almacén");
    c.useNamedPrinter = false;
    // With useNamedPrinter false, Impresora is stored empty even though printer still holds a
    // name. The name is written only when the flag is true.
    applyChoices(c, settings);
    EXPECT_EQ(settings.Impresora, QString());
    c.useNamedPrinter = true;
    applyChoices(c, settings);
    EXPECT_EQ(settings.Impresora, QStringLiteral("Almacén"));
}

TEST(WorkstationChoices, TheAutomaticBackupGetsADefaultFileOnlyWhenItHasNone)
{
    TParametros settings;
    WorkstationChoices c = choicesFrom(settings);
    EXPECT_EQ(c.backupEntry, 1);
    EXPECT_FALSE(c.destinationEnabled());
    // Choosing entry 2 fills in kDefaultBackupName only while destino is empty. Switching away and
    // back keeps a path the user set.
    c.chooseBackup(2);
    EXPECT_EQ(c.destino, kDefaultBackupName);
    EXPECT_TRUE(c.destinationEnabled());

    c.destino = QStringLiteral("/copias/conta.zip");
    c.chooseBackup(1);
    c.chooseBackup(2);
    EXPECT_EQ(c.destino, QStringLiteral("/copias/conta.zip"));
}

TEST(WorkstationChoices, EverySettingGoesBackWhereItCameFrom)
{
    TParametros settings;
    settings.Scale = 135;
    settings.DpiAware = false;
    settings.MenuStyle = 2;
    settings.Fondo = QStringLiteral("/img/fondo.jpg");
    settings.OcultarPanel = true;
    settings.Impresora = QStringLiteral("Oficina");
    settings.SaveGrids = false;
    settings.AvisarCopias = 3;
    settings.AutoCopia = true;
    settings.DestinoCopia = QStringLiteral("/copias/c.zip");
    settings.FecharCopia = true;
    const WorkstationChoices c = choicesFrom(settings);
    // AvisarCopias 3 shows as entry 4, and AutoCopia on shows as backup entry 2.
    EXPECT_EQ(c.avisarEntry, 4);
    EXPECT_EQ(c.backupEntry, 2);
    TParametros back;
    applyChoices(c, back);
    // Fondo is compared through a second choicesFrom rather than as the raw field, so what must
    // survive is the value the choices see.
    EXPECT_EQ(choicesFrom(back).fondo, c.fondo);
    EXPECT_EQ(back.Scale, 135);
    EXPECT_FALSE(back.DpiAware);
    EXPECT_EQ(back.MenuStyle, 2);
    EXPECT_TRUE(back.OcultarPanel);
    EXPECT_EQ(back.Impresora, QStringLiteral("Oficina"));
    EXPECT_FALSE(back.SaveGrids);
    EXPECT_EQ(back.AvisarCopias, 3);
    EXPECT_TRUE(back.AutoCopia);
    EXPECT_EQ(back.DestinoCopia, QStringLiteral("/copias/c.zip"));
    EXPECT_TRUE(back.FecharCopia);
}

class GridReset : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Both scopes are cleared after each test so stored layouts do not carry into later runs.
        for (auto s : {QSettings::UserScope, QSettings::SystemScope}) {
            QSettings settings(QSettings::defaultFormat(), s, QStringLiteral("Varmelotica"), QStringLiteral("Lodrix"));
            settings.remove(QStringLiteral("Rejillas de datos"));
        }
    }
};

TEST_F(GridReset, OnlyTheUsersLayoutsAreDeleted)
{
    RegistryKey::create(kGrids + QStringLiteral("\\Diario")).writeNumber(QStringLiteral("Fecha"), 90);
    RegistryKey::create(kGrids + QStringLiteral("\\Cuentas")).writeNumber(QStringLiteral("Código"), 80);
    {
        QSettings system(QSettings::defaultFormat(), QSettings::SystemScope, QStringLiteral("Varmelotica"),
                         QStringLiteral("Lodrix"));
        system.setValue(QStringLiteral("Rejillas de datos/Diario/Fecha"), 70);
        system.sync();
        // Writing the system scope may need rights the test run lacks; a failed sync skips the
        // test instead of failing it.
        if (system.status() != QSettings::NoError)
            GTEST_SKIP() << "no writable system scope here";
    }
    EXPECT_TRUE(deleteUserSubKeys(kGrids));
    auto user = RegistryKey::open(RegistryKey::Hive::CurrentUser, kGrids);
    // The user key may be gone entirely or left with no subkeys; both count as deleted.
    EXPECT_TRUE(!user || user->subKeys().isEmpty());
    auto system = RegistryKey::open(RegistryKey::Hive::LocalMachine, kGrids);
    ASSERT_TRUE(system.has_value());
    // The system-scope Diario layout survives the deletion.
    EXPECT_EQ(system->subKeys(), QStringList{QStringLiteral("Diario")});
    EXPECT_TRUE(deleteUserSubKeys(kGrids));  // nothing left: still fine
}

}  // namespace
}  // namespace lodrix
