/*
 * Checks RegistryKey, a key store over QSettings. Values keep their number, text or logical type,
 * and names match without regard to case. open() takes the user scope when it has the key and
 * otherwise the system scope. The fixture removes the test group from both scopes before and after
 * each test, so no result depends on an earlier run.
 */
#include "platform/registry.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace lodrix;

namespace {

// A backslash-separated key path; its last part maps to the group the fixture removes.
const QString kKey = QStringLiteral("Software\\Varmelotica\\Lodrix\\Prueba");

// Direct QSettings access to one scope, under the same organization and application names, used to
// seed or inspect what RegistryKey sees.
QSettings scope(QSettings::Scope s)
{
    return QSettings(QSettings::defaultFormat(), s, QStringLiteral("Varmelotica"), QStringLiteral("Lodrix"));
}

class Registry : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // sync() flushes each removal to storage, so a RegistryKey opened afterwards finds the group
    // gone.
    static void clear()
    {
        for (auto s : {QSettings::UserScope, QSettings::SystemScope}) {
            QSettings settings(QSettings::defaultFormat(), s, QStringLiteral("Varmelotica"), QStringLiteral("Lodrix"));
            settings.remove(QStringLiteral("Prueba"));
            settings.sync();
        }
    }
};

}  // namespace

TEST_F(Registry, ValuesKeepTheirTypesAndLogicalsAreDotT)
{
    // create makes the key in the user scope. A logical is stored as text, which readText returns
    // as ".T.". A value that is not a number makes readNumber return its default.
    RegistryKey key = RegistryKey::create(kKey);
    ASSERT_TRUE(key.writeNumber(QStringLiteral("Scale"), 125));
    ASSERT_TRUE(key.writeText(QStringLiteral("Fuente"), QStringLiteral("Tahoma, 8")));
    ASSERT_TRUE(key.writeLogical(QStringLiteral("Si"), true));
    ASSERT_TRUE(key.writeLogical(QStringLiteral("No"), false));
    auto read = RegistryKey::open(kKey);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->hive(), RegistryKey::Hive::CurrentUser);
    EXPECT_EQ(read->readNumber(QStringLiteral("Scale"), 100), 125);
    EXPECT_EQ(read->readNumber(QStringLiteral("scale"), 100), 125);  // names without regard to case
    EXPECT_EQ(read->readText(QStringLiteral("Fuente")), QStringLiteral("Tahoma, 8"));
    EXPECT_EQ(read->readText(QStringLiteral("Si")), QStringLiteral(".T."));
    EXPECT_TRUE(read->readLogical(QStringLiteral("Si")));
    EXPECT_FALSE(read->readLogical(QStringLiteral("No"), true));
    EXPECT_TRUE(read->readLogical(QStringLiteral("Falta"), true));
    EXPECT_EQ(read->readNumber(QStringLiteral("Fuente"), 9), 9);  // not a number: the default
    EXPECT_EQ(read->get(QStringLiteral("Scale"), 0), Value(125));
    EXPECT_EQ(read->get(QStringLiteral("Si"), false), Value(true));
}

TEST_F(Registry, ALogicalIsTrueOnlyForExactlyDotTDot)
{
    RegistryKey key = RegistryKey::create(kKey);
    // Only the exact text ".T." reads as true; other case, padding, other letters or "1" all read
    // false, even with true as the default.
    for (const char* text : {"T", ".t.", "S", " .T.", "1"}) {
        key.writeText(QStringLiteral("L"), QString::fromUtf8(text));
        EXPECT_FALSE(key.readLogical(QStringLiteral("L"), true)) << text;
    }
}

TEST_F(Registry, TheSystemScopeIsTheSecondHive)
{
    // With nothing in either scope, open fails and creates nothing.
    EXPECT_FALSE(RegistryKey::open(kKey).has_value());
    {
        QSettings system = scope(QSettings::SystemScope);
        system.setValue(QStringLiteral("Prueba/Scale"), 150);
        system.sync();
    }
    auto read = RegistryKey::open(kKey);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->hive(), RegistryKey::Hive::LocalMachine);
    EXPECT_EQ(read->readNumber(QStringLiteral("Scale")), 150);
    // Writing goes to the user's scope, which is read first from then on,
    // even for values only the system scope has.
    RegistryKey::create(kKey).writeNumber(QStringLiteral("MenuStyle"), 2);
    auto again = RegistryKey::open(kKey);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->hive(), RegistryKey::Hive::CurrentUser);
    EXPECT_EQ(again->readNumber(QStringLiteral("Scale"), 100), 100);
    EXPECT_EQ(scope(QSettings::SystemScope).value(QStringLiteral("Prueba/Scale")).toInt(), 150);
}

TEST_F(Registry, DeletingValuesAndSubkeyTrees)
{
    RegistryKey key = RegistryKey::create(kKey);
    key.writeText(QStringLiteral("Fondo"), QStringLiteral("x.png"));
    // create makes the intermediate subkey, and subKeys lists both children under it.
    RegistryKey::create(kKey + QStringLiteral("\\Rejillas de datos\\Diario")).writeText(QStringLiteral("Anchos"), QStringLiteral("1,2"));
    RegistryKey::create(kKey + QStringLiteral("\\Rejillas de datos\\Iva")).writeText(QStringLiteral("Anchos"), QStringLiteral("3"));
    EXPECT_TRUE(RegistryKey::exists(RegistryKey::Hive::CurrentUser, kKey + QStringLiteral("\\Rejillas de datos")));
    auto grids = RegistryKey::open(kKey + QStringLiteral("\\Rejillas de datos"));
    ASSERT_TRUE(grids.has_value());
    EXPECT_EQ(grids->subKeys(), (QStringList{QStringLiteral("Diario"), QStringLiteral("Iva")}));
    // deleteValue matches the name without regard to case.
    ASSERT_TRUE(key.deleteValue(QStringLiteral("fondo")));
    EXPECT_FALSE(key.hasValue(QStringLiteral("Fondo")));
    // deleteSubKeyTree removes the subkey together with all its children.
    ASSERT_TRUE(key.deleteSubKeyTree(QStringLiteral("Rejillas de datos")));
    EXPECT_FALSE(RegistryKey::exists(RegistryKey::Hive::CurrentUser, kKey + QStringLiteral("\\Rejillas de datos")));
}
