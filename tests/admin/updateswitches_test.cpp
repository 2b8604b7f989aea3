/*
 * Tests how the update switches, an on/off flag and a period in days, are read from and written to
 * the program's ini file. Missing keys give on with a period of 1, and writes store the flag as
 * .T. or .F. and read back the same. Stored values follow the parsing rules in the cases, and a
 * write that cannot replace the file returns false.
 */
#include "admin/updateswitches.h"

#include "platform/inifile.h"
#include "testfolder.h"

#include <QDir>
#include <gtest/gtest.h>

namespace lodrix {
namespace {

TEST(UpdateSwitches, AbsentSwitchesCountAsOnAndDaily)
{
    test::WorkingFolder folder;
    const UpdateSwitches s = readUpdateSwitches();
    EXPECT_TRUE(s.autoUpdate);
    EXPECT_EQ(s.periodo, 1);
}

TEST(UpdateSwitches, WrittenToTheProgramIniAndReadBack)
{
    test::WorkingFolder folder;
    ASSERT_TRUE(writeUpdateSwitches({false, 3}));
    const QString text = QString::fromLatin1(test::readBytes(IniFile::programIniPath()));
    EXPECT_TRUE(text.contains(QStringLiteral("AutoUpdate=.F.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Periodo=3")));
    const UpdateSwitches s = readUpdateSwitches();
    EXPECT_FALSE(s.autoUpdate);
    EXPECT_EQ(s.periodo, 3);
}

TEST(UpdateSwitches, StoredValuesAreReadWithTheirRules)
{
    test::WorkingFolder folder;
    const struct {
        const char* autoUpdate;
        const char* periodo;
        bool expectedAuto;
        int expectedPeriodo;
    } cases[] = {
        {".T.", "2", true, 2}, {".t.", "3", true, 3}, {"S", "7", false, 1}, {".F.", "x", false, 1}, {"", "0", false, 1},
    };
    // Each case overwrites both keys before reading, so no case inherits the previous one's
    // values. The keys are written as autoupdate and PERIODO, so the reader must match key names
    // without regard to case. Only .T. in either case counts as on. Periods 2 and 3 are kept,
    // while 7, x and 0 all read as 1.
    for (const auto& c : cases) {
        IniFile ini = IniFile::program();
        ini.writeString(kUpdateSection, QStringLiteral("autoupdate"), QString::fromUtf8(c.autoUpdate));
        ini.writeString(kUpdateSection, QStringLiteral("PERIODO"), QString::fromUtf8(c.periodo));
        const UpdateSwitches s = readUpdateSwitches();
        EXPECT_EQ(s.autoUpdate, c.expectedAuto) << c.autoUpdate;
        EXPECT_EQ(s.periodo, c.expectedPeriodo) << c.periodo;
    }
}

TEST(UpdateSwitches, AFileThatCannotBeWrittenIsReported)
{
    test::TestFolder folder;
    // A folder where the file should be: the file cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("Lodrix.ini"))));
    // The explicit path aims the write at the folder that blocks the file, instead of at the
    // program ini.
    EXPECT_FALSE(writeUpdateSwitches({false, 2}, folder.file(QStringLiteral("Lodrix.ini"))));
}

}  // namespace
}  // namespace lodrix
