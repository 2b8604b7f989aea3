/*
 * Checks how TParametros loads and saves the program's "Config" settings through QSettings. Each
 * test starts from an empty "Config" group in both the user and the system scope and writes raw
 * values with setValue. It then checks what Load reads back, including defaults, out-of-range
 * numbers and the ".T."/".F." booleans. It also checks what Save writes, which empty texts it
 * removes, how system values are copied to the user scope, and that Save runs the action
 * registered with setAfterSave.
 */
#include "core/tparametros.h"

#include "platform/registry.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace lodrix;

namespace {

// Opens the settings store for the given scope under the fixed organisation and application names,
// so the tests read and write the same store as TParametros.
QSettings scope(QSettings::Scope s)
{
    return QSettings(QSettings::defaultFormat(), s, QStringLiteral("Varmelotica"), QStringLiteral("Lodrix"));
}

// Writes a value under the "Config/" group and syncs it, so a TParametros created afterwards reads
// it from the store.
void setValue(QSettings::Scope s, const QString& name, const QVariant& value)
{
    QSettings settings = scope(s);
    settings.setValue(QStringLiteral("Config/") + name, value);
    settings.sync();
}

// The fixture empties "Config" in both scopes before and after each test, so no value leaks
// between tests, and it clears the after-save action that one test installs.
class Parametros : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override
    {
        clear();
        TParametros::setAfterSave({});
    }
    static void clear()
    {
        // Both scopes are cleared because Load also reads system-scope values (see the
        // system-values test).
        for (auto s : {QSettings::UserScope, QSettings::SystemScope}) {
            QSettings settings = scope(s);
            settings.remove(QStringLiteral("Config"));
            settings.sync();
        }
    }
};

}  // namespace

TEST_F(Parametros, InitialValuesWithoutAnyKey)
{
    TParametros p;
    p.Load();
    EXPECT_EQ(p.Scale, 100);
    EXPECT_TRUE(p.DpiAware);
    EXPECT_EQ(p.Fuente, QStringLiteral("Microsoft Sans Serif"));
    EXPECT_EQ(p.MenuStyle, 4);
    EXPECT_EQ(p.Fondo, QString());
    EXPECT_FALSE(p.OcultarPanel);
    EXPECT_EQ(p.Impresora, QString());
    EXPECT_TRUE(p.SaveGrids);  // the initial value
    EXPECT_EQ(p.AvisarCopias, 0);
    EXPECT_FALSE(p.AutoCopia);
    EXPECT_EQ(p.DestinoCopia, QString());
    EXPECT_FALSE(p.FecharCopia);
    EXPECT_EQ(p.ExportadorQuembra, QString());
}

TEST_F(Parametros, MissingValuesOfAnExistingKeyReadTheirDefaults)
{
    setValue(QSettings::UserScope, QStringLiteral("Scale"), 125);
    TParametros p;
    p.Load();
    EXPECT_EQ(p.Scale, 125);
    // Once any key exists, a value missing from the store takes the load default, false here, and
    // not the true that a never-loaded TParametros holds.
    EXPECT_FALSE(p.SaveGrids);  // the load default, not the initial value
    EXPECT_TRUE(p.DpiAware);
    EXPECT_EQ(p.MenuStyle, 4);
}

TEST_F(Parametros, EdgeCasesOfStoredValues)
{
    setValue(QSettings::UserScope, QStringLiteral("AvisarCopias"), 5);
    setValue(QSettings::UserScope, QStringLiteral("DpiAware"), QStringLiteral("T"));
    setValue(QSettings::UserScope, QStringLiteral("SaveGrids"), QStringLiteral(".T."));
    TParametros p;
    p.Load();
    // Out-of-range counts, 5 here and -1 below, both load as 3. The text "T" is not read as true,
    // while ".T." is.
    EXPECT_EQ(p.AvisarCopias, 3);
    EXPECT_FALSE(p.DpiAware);
    EXPECT_TRUE(p.SaveGrids);
    setValue(QSettings::UserScope, QStringLiteral("AvisarCopias"), -1);  // 4294967295 as a registry number
    EXPECT_EQ(TParametros().Load().AvisarCopias, 3);
}

TEST_F(Parametros, SaveWritesEveryValueAndRemovesEmptyTexts)
{
    TParametros p;
    p.Scale = 150;
    p.Fondo = QStringLiteral("/home/u/fondo.png");
    p.Impresora = QStringLiteral("Láser");
    p.AutoCopia = true;
    p.AvisarCopias = 2;
    p.ExportadorQuembra = QStringLiteral("/opt/quembra/volcar");
    p.Save();
    EXPECT_TRUE(p.saved());
    QSettings user = scope(QSettings::UserScope);
    EXPECT_EQ(user.value(QStringLiteral("Config/Scale")).toInt(), 150);
    EXPECT_EQ(user.value(QStringLiteral("Config/AutoCopia")).toString(), QStringLiteral(".T."));
    EXPECT_EQ(user.value(QStringLiteral("Config/FecharCopia")).toString(), QStringLiteral(".F."));
    EXPECT_EQ(user.value(QStringLiteral("Config/Fondo")).toString(), QStringLiteral("/home/u/fondo.png"));
    EXPECT_TRUE(user.contains(QStringLiteral("Config/DestinoCopia")));  // written even when empty
    TParametros loaded;
    loaded.Load();
    EXPECT_EQ(loaded.ExportadorQuembra, QStringLiteral("/opt/quembra/volcar"));
    // After clearing, the next Save deletes these three keys instead of writing empty strings.
    // DestinoCopia, above, was written even though it was empty.
    p.Fondo.clear();
    p.Impresora.clear();
    p.ExportadorQuembra.clear();
    p.Save();
    QSettings again = scope(QSettings::UserScope);
    EXPECT_FALSE(again.contains(QStringLiteral("Config/Fondo")));
    EXPECT_FALSE(again.contains(QStringLiteral("Config/Impresora")));
    EXPECT_FALSE(again.contains(QStringLiteral("Config/ExportadorQuembra")));
    // Reloading the same object gets the values that are still stored, so removing the texts left
    // the other settings untouched.
    loaded.Load();
    EXPECT_EQ(loaded.Scale, 150);
    EXPECT_EQ(loaded.AvisarCopias, 2);
    EXPECT_TRUE(loaded.AutoCopia);
    EXPECT_TRUE(loaded.SaveGrids);
}

// With only system-scope values present, Load reads them, and the first Save writes them into the
// user scope.
TEST_F(Parametros, SystemValuesAreReadAndTheFirstSaveCopiesThemToTheUser)
{
    setValue(QSettings::SystemScope, QStringLiteral("Scale"), 175);
    setValue(QSettings::SystemScope, QStringLiteral("Fuente"), QStringLiteral("Tahoma"));
    TParametros p;
    p.Load();
    EXPECT_EQ(p.Scale, 175);
    EXPECT_EQ(p.Fuente, QStringLiteral("Tahoma"));
    p.Save();
    EXPECT_EQ(scope(QSettings::UserScope).value(QStringLiteral("Config/Scale")).toInt(), 175);
    EXPECT_EQ(scope(QSettings::UserScope).value(QStringLiteral("Config/Fuente")).toString(), QStringLiteral("Tahoma"));
}

TEST_F(Parametros, SaveRunsTheAfterSaveActionAndTheGlobalIsOne)
{
    int applied = 0;
    TParametros::setAfterSave([&] { ++applied; });
    // OPARAMETROS() gives the program-wide instance. Saving it runs the registered after-save
    // action exactly once.
    OPARAMETROS().Save();
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(&OPARAMETROS(), &OPARAMETROS());
}
