/*
 * Checks how SAVELOG appends time-stamped lines to a log file, how ERRORINFO lays out an error,
 * and when the log is rotated. The SaveLog fixture pins the clock to one instant so every line
 * starts with the same stamp. TearDown puts back both the clock and the rotation size so no test
 * carries its settings into the next. Log lines end in CR LF, and the expected bytes show the ñ
 * stored as a single byte.
 */
#include "core/logfuncs.h"

#include "platform/clock.h"
#include "testfolder.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace lodrix;

namespace {

class SaveLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every stamp then reads 07/03/2024 10:20:30, with the day before the month.
        setClockForTesting([] { return QDateTime(QDate(2024, 3, 7), QTime(10, 20, 30)); });
    }
    void TearDown() override
    {
        setClockForTesting({});
        // The rotation test lowers the size to 10 bytes; resetting it here keeps later tests from
        // rotating their logs.
        setLogRotationSizeForTesting(0);
    }
    test::TestFolder dir;
};

}  // namespace

TEST_F(SaveLog, AppendsDatedLinesOwnerOnly)
{
    const QString log = dir.file(QStringLiteral("prueba.log"));
    // SAVELOG returns the name of the log it wrote to, here the same file both times.
    EXPECT_EQ(SAVELOG(QStringLiteral("Empresa abierta: peña"), log), log);
    EXPECT_EQ(SAVELOG(12.5), log);  // the current log stays
    EXPECT_EQ(test::readBytes(log), QByteArray("07/03/2024 10:20:30> Empresa abierta: pe\xf1" "a\r\n"
                                         "07/03/2024 10:20:30> 12.5\r\n"));
    // Only the owner may read or write the log: any group or other bit would make the masked value
    // non-empty.
    EXPECT_EQ(QFile::permissions(log) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                         QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // Without a value nothing is written and the name comes back.
    EXPECT_EQ(SAVELOG(), log);
    // An empty Value counts as no argument, so the newline count stays at the two lines written
    // earlier.
    EXPECT_EQ(SAVELOG(Value()), log);
    EXPECT_EQ(test::readBytes(log).count('\n'), 2);
}

TEST_F(SaveLog, AnErrorIsWrittenAsItsDescription)
{
    const QString log = dir.file(QStringLiteral("errores.log"));
    // The arguments follow the description, each numbered with its type letter and indented one
    // tab deeper than the description's three tabs.
    SAVELOG(Error(QStringLiteral("SQLITE"), QStringLiteral("no such table"), {QStringLiteral("SELECT 1")}, 1), log);
    const QByteArray text = test::readBytes(log);
    EXPECT_TRUE(text.startsWith("07/03/2024 10:20:30> * Error: SQLITE/1\r\n\t\t\tno such table\r\n\t\t\t\t1 (C): SELECT 1"))
        << text.toStdString();
}

TEST_F(SaveLog, ADatabaseErrorKeepsItsStatementButNeverItsBoundValues)
{
    const QString log = dir.file(QStringLiteral("errores.log"));
    // The first argument is the statement and the rest are the values bound to its placeholders;
    // for an SQLITE error only the statement reaches the log.
    SAVELOG(Error(QStringLiteral("SQLITE"), QStringLiteral("UNIQUE constraint failed"),
                  {QStringLiteral("UPDATE Usuarios SET Clave=? WHERE Usuario=?"), QStringLiteral("PBKDF2$secreto"),
                   QStringLiteral("Ana")},
                  19),
            log);
    const QByteArray text = test::readBytes(log);
    EXPECT_TRUE(text.contains("1 (C): UPDATE Usuarios SET Clave=? WHERE Usuario=?")) << text.toStdString();
    EXPECT_FALSE(text.contains("secreto"));
    EXPECT_FALSE(text.contains("Ana"));
    // Other errors keep their arguments: they are the program's own.
    SAVELOG(Error(QStringLiteral("FICHERO"), QStringLiteral("no se puede leer"), {QStringLiteral("Lodrix.ini")}), log);
    EXPECT_TRUE(test::readBytes(log).contains("1 (C): Lodrix.ini"));
}

TEST_F(SaveLog, RotatesAfterTheSizeIsExceeded)
{
    setLogRotationSizeForTesting(10);
    const QString log = dir.file(QStringLiteral("lodrix.log"));
    for (int n = 2; n <= 9; ++n)
        ASSERT_TRUE(test::writeBytes(dir.file(QStringLiteral("lodrix%1.log").arg(n)), QByteArray::number(n)));
    // Rotation needs the file to be over the size before a write, and ten bytes only equal it.
    ASSERT_TRUE(test::writeBytes(log, "0123456789"));  // exactly the size: not yet
    SAVELOG(QStringLiteral("a"), log);
    EXPECT_TRUE(QFileInfo::exists(log));
    EXPECT_EQ(test::readBytes(dir.file(QStringLiteral("lodrix2.log"))), QByteArray("2"));
    // Trace: the log holds 10 bytes plus the "a" line, so it is over 10. "b" is appended first,
    // then the log becomes lodrix2.log, each lodrixN moves to N+1, and the old lodrix9 content is
    // lost.
    SAVELOG(QStringLiteral("b"), log);  // over the size before this write: rotate after it
    EXPECT_FALSE(QFileInfo::exists(log));
    EXPECT_TRUE(test::readBytes(dir.file(QStringLiteral("lodrix2.log"))).endsWith("> b\r\n"));
    for (int n = 3; n <= 9; ++n)
        EXPECT_EQ(test::readBytes(dir.file(QStringLiteral("lodrix%1.log").arg(n))), QByteArray::number(n - 1)) << n;
    // Rotation freed the name, so this write starts a file holding only its own line.
    SAVELOG(QStringLiteral("c"), log);  // a new file
    EXPECT_EQ(test::readBytes(log), QByteArray("07/03/2024 10:20:30> c\r\n"));
}

TEST_F(SaveLog, AnUnwritableLogIsSkippedSilently)
{
    // The folder does not exist, so the file cannot be opened; no exception escapes and the name
    // still comes back.
    const QString log = QStringLiteral("/nonexistent-folder-for-lodrix/x.log");
    EXPECT_EQ(SAVELOG(QStringLiteral("x"), log), log);
    EXPECT_FALSE(QFileInfo::exists(log));
}

TEST(ErrorInfo, Layout)
{
    // One argument of each kind shows its type letter: C text, N number, D date, L logical, U
    // empty value.
    const Error e(QStringLiteral("BASE"), QStringLiteral("Argumento erróneo"),
                  {QStringLiteral("x"), 12.5, QDate(2024, 3, 7), true, Value()}, 1003);
    const QStringList lines = ERRORINFO(e).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("* Error: BASE/1003"));
    // Without a prefix argument, each line after the heading starts with two spaces.
    EXPECT_EQ(lines[1], QStringLiteral("  Argumento erróneo"));
    EXPECT_EQ(lines[2], QStringLiteral("  \t1 (C): x"));
    EXPECT_EQ(lines[3], QStringLiteral("  \t2 (N): 12.5"));
    EXPECT_EQ(lines[4], QStringLiteral("  \t3 (D): 07/03/2024"));
    EXPECT_EQ(lines[5], QStringLiteral("  \t4 (L): .T."));
    EXPECT_EQ(lines[6], QStringLiteral("  \t5 (U): "));
}

namespace {
QString describeInside()
{
    // Enters describeInside into the procedure stack that ERRORINFO appends after the description.
    LODRIX_PROCEDURE();
    const Error e(QStringLiteral("BASE"), QStringLiteral("fallo"));
    return ERRORINFO(e, QStringLiteral(">"));
}
}  // namespace

TEST(ErrorInfo, TheProcedureStackFollows)
{
    const QStringList lines = describeInside().split(QStringLiteral("\r\n"));
    // With no arguments, the three lines are the heading, the description and the procedure stack,
    // each led by the ">" prefix.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral(">describeInside("))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(u')'));
}
