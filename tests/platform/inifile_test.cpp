/*
 * Exercises IniFile against files written as raw bytes, so each test controls the exact line ends
 * and the single-byte encoding. Reads look up sections and keys without regard to case, trim the
 * values and drop matching quotes. Writes edit the file in place and leave comments, blank lines
 * and other sections as they were. Typed set and get store logicals as .T./.F. and dates as
 * day/month/year. A write that cannot happen, or that targets a file over the size cap, reports
 * false and leaves the bytes untouched.
 */
#include "platform/inifile.h"
#include "platform/workdir.h"

#include "testfolder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace lodrix;

TEST(IniFile, ReadsWithWindowsRules)
{
    test::TestFolder dir;
    const QString path = dir.file(QStringLiteral("a.ini"));
    // The file mixes CRLF lines with bare-LF lines in the last section, has a padded key and
    // value, a quoted value and an empty one, and repeats Dir in lower case to show that the first
    // occurrence wins.
    ASSERT_TRUE(test::writeBytes(path, "; comentario\r\n"
                     "[Copias]\r\n"
                     "  Dir = /home/u/copias  \r\n"
                     "UltimaCopia=\"07/03/2024 10:00\"\r\n"
                     "Vacia=\r\n"
                     "dir=segunda\r\n"
                     "\r\n"
                     "[Otra]\n"
                     "Nombre=Pe\xf1" "a\n"));
    IniFile ini(path);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Each case reads with the default "def", so a key that is missing can be told apart from one
    // that is present but empty.
    const Case cases[] = {
        {"COPIAS", "DIR", "/home/u/copias"},        // case-insensitive, trimmed, first of repeated keys
        {"copias", "ultimacopia", "07/03/2024 10:00"},  // matching quotes removed
        {"Copias", "Vacia", ""},                    // present and empty: not the default
        {"Copias", "Falta", "def"},                 // missing: the default
        {"Nada", "Dir", "def"},
        {"otra", "nombre", "Peña"},                  // Windows-1252, LF line ends read too
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("def")),
                  QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    // An empty value still counts as a key, while a comment line never does, even when asked for
    // by its full text.
    EXPECT_TRUE(ini.hasKey(QStringLiteral("COPIAS"), QStringLiteral("vacia")));
    EXPECT_FALSE(ini.hasKey(QStringLiteral("COPIAS"), QStringLiteral("; comentario")));
    // Sections keep their spelling and file order, and the repeated dir adds no second entry to
    // the key list.
    EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("Copias"), QStringLiteral("Otra")}));
    EXPECT_EQ(ini.keys(QStringLiteral("copias")),
              (QStringList{QStringLiteral("Dir"), QStringLiteral("UltimaCopia"), QStringLiteral("Vacia")}));
}

TEST(IniFile, WritesInPlaceKeepingEveryOtherLine)
{
    test::TestFolder dir;
    const QString path = dir.file(QStringLiteral("b.ini"));
    ASSERT_TRUE(test::writeBytes(path, "; cabecera\r\n[COPIAS]\r\nDir=/a\r\n\r\n[Otra]\r\nX=1\r\n"));
    IniFile ini(path);
    // The section and key are found whatever their case, and the existing line keeps its spelling,
    // so the expected bytes show Dir=/b and not DIR=/b.
    ASSERT_TRUE(ini.writeString(QStringLiteral("copias"), QStringLiteral("DIR"), QStringLiteral("/b")));
    // A new key in an existing section goes after that section's last key and before the blank
    // line that follows it.
    ASSERT_TRUE(ini.writeString(QStringLiteral("Copias"), QStringLiteral("UltimaCopia"), QStringLiteral("hoy")));
    // A new section is appended at the end with CRLF line ends, and ñ is written as the single
    // byte \xf1.
    ASSERT_TRUE(ini.writeString(QStringLiteral("Nueva"), QStringLiteral("Clave"), QStringLiteral("año")));
    EXPECT_EQ(test::readBytes(path), QByteArray("; cabecera\r\n[COPIAS]\r\nDir=/b\r\nUltimaCopia=hoy\r\n\r\n[Otra]\r\nX=1\r\n"
                                          "[Nueva]\r\nClave=a\xf1o\r\n"));
    // Deleting a key removes just its line; deleting a section removes its header and its keys but
    // keeps the blank line before the next section.
    ASSERT_TRUE(ini.deleteKey(QStringLiteral("COPIAS"), QStringLiteral("dir")));
    ASSERT_TRUE(ini.deleteSection(QStringLiteral("otra")));
    EXPECT_EQ(test::readBytes(path), QByteArray("; cabecera\r\n[COPIAS]\r\nUltimaCopia=hoy\r\n\r\n[Nueva]\r\nClave=a\xf1o\r\n"));
}

TEST(IniFile, TypedValuesAndLogicalsAsDotTDotF)
{
    test::TestFolder dir;
    // The file does not exist yet.
    IniFile ini(dir.file(QStringLiteral("c.ini")));  // created by the first write
    ASSERT_TRUE(ini.set(QStringLiteral("S"), QStringLiteral("Si"), true));
    ASSERT_TRUE(ini.set(QStringLiteral("S"), QStringLiteral("No"), false));
    ASSERT_TRUE(ini.set(QStringLiteral("S"), QStringLiteral("N"), 12.5));
    ASSERT_TRUE(ini.set(QStringLiteral("S"), QStringLiteral("D"), QDate(2024, 3, 7)));
    // Logicals are stored as the text .T. and .F., and the date 7 March 2024 as 07/03/2024, day
    // first.
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("Si")), QStringLiteral(".T."));
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("No")), QStringLiteral(".F."));
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("D")), QStringLiteral("07/03/2024"));
    EXPECT_EQ(ini.get(QStringLiteral("S"), QStringLiteral("Si"), false), Value(true));
    EXPECT_EQ(ini.get(QStringLiteral("S"), QStringLiteral("No"), true), Value(false));
    // The stored 12.5 comes back as 12.5 even though the default is the integer 0.
    EXPECT_EQ(ini.get(QStringLiteral("S"), QStringLiteral("N"), 0), Value(12.5));
    EXPECT_EQ(ini.get(QStringLiteral("S"), QStringLiteral("D"), QDate()), Value(QDate(2024, 3, 7)));
    // A missing key yields the given default, or a nil Value when no default is passed.
    EXPECT_EQ(ini.get(QStringLiteral("S"), QStringLiteral("Falta"), 7), Value(7));
    EXPECT_EQ(ini.get(QStringLiteral("S"), QStringLiteral("Falta")), Value());
    // Setting a nil Value removes the key instead of writing an empty one.
    ASSERT_TRUE(ini.set(QStringLiteral("S"), QStringLiteral("N"), Value()));  // nil deletes
    EXPECT_FALSE(ini.hasKey(QStringLiteral("S"), QStringLiteral("N")));
}

TEST(IniFile, TheProgramFileIsLodrixIniInTheWorkingFolder)
{
    EXPECT_EQ(IniFile::programIniPath(), workingFolder() + QStringLiteral("/Lodrix.ini"));
}

TEST(IniFile, AFailedWriteReportsFalse)
{
    // The parent folder does not exist, so the write fails, and the read that follows falls back
    // to its default.
    IniFile ini(QStringLiteral("/nonexistent-folder-for-lodrix/x.ini"));
    EXPECT_FALSE(ini.writeString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")));
    EXPECT_EQ(ini.readString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST(IniFile, AHugeFileIsReadOnlyUpToItsCapAndNeverRewritten)
{
    test::TestFolder dir;
    const QString path = dir.file(QStringLiteral("Lodrix.ini"));
    // A line of several megabytes after the settings, as a damaged file has.
    const QByteArray huge = "[Copias]\r\nDir=/copias\r\nBasura=" + QByteArray(3 << 20, 'x') + "\r\n[Final]\r\nA=1\r\n";
    ASSERT_TRUE(test::writeBytes(path, huge));
    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("Copias"), QStringLiteral("Dir")), QStringLiteral("/copias"));
    // [Final] lies past the read cap, so its key is never seen.
    EXPECT_FALSE(ini.hasKey(QStringLiteral("Final"), QStringLiteral("A")));  // beyond the cap
    // The write is refused, and the file's bytes are compared whole to show that nothing was
    // rewritten.
    EXPECT_FALSE(ini.writeString(QStringLiteral("Copias"), QStringLiteral("Dir"), QStringLiteral("/otra")));
    EXPECT_EQ(test::readBytes(path), huge);
}
