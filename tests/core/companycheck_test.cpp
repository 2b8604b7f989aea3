// The file's check after the opening, beside other programs: a hot journal
// one of them left while the check copies the file, the check's connection
// refused for a while, and the closing that notes a file sound only when
// nobody else wrote it and no statement met damage; the images of checks
// whose program died are removed.
#include "askingopener.h"
#include "childprocess.h"
#include "core/companycheck.h"
#include "core/companycodes.h"
#include "core/empresa.h"
#include "core/tsqlitedatasource.h"
#include "recordingprompter.h"
#include "testcompany.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>

#include <chrono>
#include <functional>
#include <optional>

#include <unistd.h>

using namespace lodrix;
using namespace lodrix::test;

namespace {

constexpr int kRows = 3000;

class CompanyCheckTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        BackgroundCheck::holdForTests(false);
        BackgroundCheck::setHeldLimitForTests(heldLimit_);
        setWholeCheckAtOpeningPages(limit_);
    }

    // A company with a table of rows that the other program writes into.
    static QString makeCompany(const QString& code)
    {
        EXPECT_TRUE(createTestCompany(code, QStringLiteral("Comprobada"), 2025));
        TSQLITEDATASOURCE db;
        EXPECT_TRUE(db.CONNECT(companyFile(code)));
        db.Execute(QStringLiteral("CREATE TABLE Relleno(b TEXT)"));
        db.Execute(QStringLiteral("INSERT INTO Relleno(b) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM c "
                                  "WHERE n < ?) SELECT printf('Fila %d de la prueba', n) FROM c"),
                   {Value(kRows)});
        return companyFile(code);
    }

    static bool checkHeld()
    {
        for (int i = 0; i < 10000 && BackgroundCheck::heldForTests() == 0; ++i)
            QThread::msleep(1);
        return BackgroundCheck::heldForTests() == 1;
    }

    // The program's own thread works (a hot journal is rolled back there)
    // until the check ended; then its answer is given.
    static void finishCheck(TEMPRESA& company)
    {
        for (int i = 0; i < 60000 && company.checkRunning(); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        company.waitForCheck();
    }

    WorkingFolder folder;
    RecordingPrompter prompts;
    const int limit_ = wholeCheckAtOpeningPages();
    const std::chrono::milliseconds heldLimit_ = BackgroundCheck::heldLimit();
};

TEST_F(CompanyCheckTest, AHotJournalAnotherProgramLeftWhileTheFileIsCopiedIsNotDamage)
{
    const QString file = makeCompany(QStringLiteral("C01"));
    setWholeCheckAtOpeningPages(0);
    BackgroundCheck::holdForTests(true);
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, QStringLiteral("C01")));
    ASSERT_TRUE(checkHeld());

    ChildProcess writer(QStringLiteral(CORE_CHILD), {QStringLiteral("die"), file});
    ASSERT_EQ(writer.readLine(), QStringLiteral("ready"));
    writer.go();
    // It waits for the check's transaction, and keeps the next one out.
    ASSERT_EQ(writer.readLine(), QStringLiteral("pending"));
    BackgroundCheck::holdForTests(false);
    ASSERT_EQ(writer.readLine(), QStringLiteral("written"));
    writer.process().waitForFinished();
    ASSERT_TRUE(QFile::exists(file + QStringLiteral("-journal"))) << "it died with its journal hot";
    ASSERT_TRUE(company.checkRunning());

    finishCheck(company);
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'\n').toStdString();
    EXPECT_FALSE(company.readOnly());
    EXPECT_FALSE(QFile::exists(file + QStringLiteral("-journal"))) << "the company's connection rolled it back";
    EXPECT_EQ(company.database()->QueryValue(QStringLiteral("SELECT count(*) FROM Relleno")).toInt(), kRows);
    EXPECT_TRUE(knownSound(file));
}

TEST_F(CompanyCheckTest, AnImageLeftByAProgramThatDiedGoesWithTheNextCheck)
{
    const QString file = makeCompany(QStringLiteral("C04"));
    const QDir companies = QFileInfo(file).dir();
    QFile left(companies.filePath(QStringLiteral(".comprobacion-abandonada")));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    ASSERT_TRUE(left.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
    left.close();

    setWholeCheckAtOpeningPages(0);
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, QStringLiteral("C04")));
    finishCheck(company);
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'\n').toStdString();
    EXPECT_FALSE(company.readOnly());
    EXPECT_EQ(companies.entryList({QStringLiteral(".comprobacion-*")}, QDir::Files | QDir::Hidden), QStringList{});
}

TEST_F(CompanyCheckTest, TheChecksConnectionRefusedForThreeSecondsIsTriedAgain)
{
    const QString file = makeCompany(QStringLiteral("C02"));
    TSQLITEDATASOURCE company;
    ASSERT_TRUE(company.CONNECT(file));
    TSQLITEDATASOURCE other;
    ASSERT_TRUE(other.CONNECT(file));
    other.Execute(QStringLiteral("BEGIN EXCLUSIVE"));

    std::optional<FileCheckFinding> answer;
    BackgroundCheck check(file, {}, false, company, [](const QString& reason) { return reason; },
                          [&](const FileCheckFinding& finding) { answer = finding; });
    QThread::sleep(3);
    EXPECT_TRUE(check.running());
    other.RollBackTrans();
    check.wait();
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->damaged) << answer->reason.toStdString();
    EXPECT_FALSE(answer->unchecked) << answer->reason.toStdString();
    EXPECT_FALSE(company.writesRefused());
}

// Held past the check's limit (a minute, shortened here), the file is said
// unchecked and the company takes no more writes.
TEST_F(CompanyCheckTest, AFileHeldLongerThanTheCheckWaitsIsSaidUncheckedAndTurnsReadOnly)
{
    const QString file = makeCompany(QStringLiteral("C03"));
    setWholeCheckAtOpeningPages(0);
    BackgroundCheck::setHeldLimitForTests(std::chrono::milliseconds(300));
    BackgroundCheck::holdForTests(true);
    const AskingOpener opener;  // what the company says reaches the prompter
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, QStringLiteral("C03")));
    ASSERT_TRUE(checkHeld());
    // Another program's writer: the check lets go when it waits, and then
    // finds the file held.
    TSQLITEDATASOURCE other;
    other.setBusyTimeout(10000);
    ASSERT_TRUE(other.CONNECT(file));
    other.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
    BackgroundCheck::holdForTests(false);
    company.waitForCheck();
    other.RollBackTrans();

    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0], QStringLiteral("No se ha podido comprobar la empresa C03: otro programa la tiene "
                                                  "ocupada.\r\nSe abre solo para consulta. Ciérrela y vuelva a abrirla "
                                                  "para comprobarla de nuevo."));
    EXPECT_TRUE(company.readOnly());
    EXPECT_EQ(company.writeRefusal(), prompts.messages[0]);
    EXPECT_FALSE(knownSound(file));
}

// The image is named only once copied: a folder closed to writes
// meanwhile leaves it no name, and the check says it could not check the
// file instead of checking an empty one.
TEST_F(CompanyCheckTest, AnImageThatCannotBeNamedLeavesTheFileUncheckedNeverSound)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    const QString file = makeCompany(QStringLiteral("C05"));
    const QString companies = QFileInfo(file).absolutePath();
    setWholeCheckAtOpeningPages(0);
    BackgroundCheck::holdForTests(true);
    const AskingOpener opener;
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, QStringLiteral("C05")));
    ASSERT_TRUE(checkHeld());
    if (!QDir(companies).entryList({QStringLiteral(".comprobacion-*")}, QDir::Files | QDir::Hidden).isEmpty()) {
        BackgroundCheck::holdForTests(false);
        GTEST_SKIP() << "this folder names a temporary file as soon as it is made";
    }
    const QFile::Permissions open = QFile::permissions(companies);
    ASSERT_TRUE(QFile::setPermissions(companies, QFile::ReadOwner | QFile::ExeOwner));
    BackgroundCheck::holdForTests(false);
    company.waitForCheck();
    QFile::setPermissions(companies, open);

    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].startsWith(QStringLiteral("No se ha podido comprobar la empresa C05: ")))
        << prompts.messages[0].toStdString();
    EXPECT_TRUE(company.readOnly());
    EXPECT_FALSE(knownSound(file));
}

// A copy that takes many slices, which a writer of another program commits
// between, again and again: the check takes longer slices and waits a
// little between copies until one fits between two commits; it never gives
// up while the other program keeps writing, nor refuses the company's saves.
TEST_F(CompanyCheckTest, AnotherProgramCommittingWithoutPauseDoesNotStopTheCheck)
{
    const QString file = makeCompany(QStringLiteral("C04"));
    {
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(file));
        // About 40 MB: many slices of copying on any machine.
        db.Execute(QStringLiteral("INSERT INTO Relleno(b) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM c "
                                  "WHERE n < 40000) SELECT hex(randomblob(500)) FROM c"));
    }
    setWholeCheckAtOpeningPages(0);
    ChildProcess writer(QStringLiteral(CORE_CHILD), {QStringLiteral("write"), file});
    ASSERT_EQ(writer.readLine(), QStringLiteral("ready"));
    const AskingOpener opener;  // what the company says reaches the prompter
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, QStringLiteral("C04")));
    writer.go();
    finishCheck(company);
    writer.process().closeWriteChannel();
    const QString committed = writer.readLine();
    writer.process().waitForFinished();

    EXPECT_GT(committed.toInt(), 100) << committed.toStdString();
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'\n').toStdString();
    EXPECT_FALSE(company.readOnly());
    company.database()->Execute(QStringLiteral("INSERT INTO Relleno(b) VALUES('propia')"));
}

struct ClosingCase {
    const char* name;
    const char* code;
    std::function<void(TEMPRESA& company, const QString& file)> meanwhile;
    bool notedSound;
};

TEST_F(CompanyCheckTest, TheClosingNotesTheFileSoundOnlyWhenNobodyElseWroteItAndNoStatementMetDamage)
{
    const ClosingCase cases[] = {
        {"its own writes only", "C11",
         [](TEMPRESA& company, const QString&) {
             company.database()->Execute(QStringLiteral("INSERT INTO Relleno(b) VALUES('propia')"));
         },
         true},
        {"another connection committed", "C12",
         [](TEMPRESA&, const QString& file) {
             TSQLITEDATASOURCE other;
             ASSERT_TRUE(other.CONNECT(file));
             other.Execute(QStringLiteral("INSERT INTO Relleno(b) VALUES('ajena')"));
         },
         false},
        {"another program wrote past SQLite", "C13",
         [](TEMPRESA&, const QString& file) {
             ChildProcess scribbler(QStringLiteral(CORE_CHILD), {QStringLiteral("scribble"), file});
             ASSERT_EQ(scribbler.readLine(), QStringLiteral("ready"));
             scribbler.go();
             ASSERT_EQ(scribbler.readLine(), QStringLiteral("done"));
         },
         false},
        {"a statement met damage", "C14", [](TEMPRESA& company, const QString&) { company.setDamageMet(true); }, false},
    };
    for (const ClosingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QString::fromLatin1(c.code);
        const QString file = makeCompany(code);
        TEMPRESA company;
        ASSERT_TRUE(openCompany(company, code));
        ASSERT_FALSE(company.checkRunning()) << "checked whole at the opening";
        c.meanwhile(company, file);
        ASSERT_TRUE(company.CLOSE());
        EXPECT_EQ(knownSound(file), c.notedSound);
    }
}

}  // namespace
