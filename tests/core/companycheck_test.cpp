// The file's check after the opening, beside other programs: a hot journal
// one of them left while the check copies the file, the check's connection
// refused for a while, a file held longer than the check waits (and one
// held briefly as the copy takes up again after a wait), a folder
// without room for the image, and the closing that notes a file sound only
// when nobody else wrote it and no statement met damage; what is remembered
// of a sound file across runs; the images of checks whose program died are
// removed.
#include "askingopener.h"
#include "childprocess.h"
#include "core/companycheck.h"
#include "core/companycodes.h"
#include "core/empresa.h"
#include "core/empresas.h"
#include "core/soundfiles.h"
#include "core/tsqlitedatasource.h"
#include "platform/fileimage.h"
#include "platform/folderroom.h"
#include "platform/progress.h"
#include "platform/sqlitedatasource.h"
#include "recordingprompter.h"
#include "testcompany.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>

#include <sqlite3.h>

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
        BackgroundCheck::pauseForTests(false);
        BackgroundCheck::setHeldLimitForTests(heldLimit_);
        BackgroundCheck::setRetryPauseForTests(retryPause_);
        setFolderRoomForTests(nullptr);
        setWholeCheckAtOpeningPages(limit_);
        FileImage::setReadRateForBenchmarks(0);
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

    // Free pages in the file: its first write waits for the check.
    static void freeSomePages(const QString& file)
    {
        TSQLITEDATASOURCE db;
        ASSERT_TRUE(db.CONNECT(file));
        db.Execute(QStringLiteral("CREATE TABLE Suelta AS SELECT * FROM Relleno"));
        db.Execute(QStringLiteral("DROP TABLE Suelta"));
        ASSERT_GT(db.QueryValue(QStringLiteral("PRAGMA freelist_count")).toInt(), 0);
    }

    // Eight bytes written into the middle of the file past SQLite, as a
    // failing program or disk would.
    static void scribble(const QString& file)
    {
        ChildProcess scribbler(QStringLiteral(CORE_CHILD), {QStringLiteral("scribble"), file});
        ASSERT_EQ(scribbler.readLine(), QStringLiteral("ready"));
        scribbler.go();
        ASSERT_EQ(scribbler.readLine(), QStringLiteral("done"));
    }

    static void waitUntilPaused()
    {
        for (int i = 0; i < 10000 && BackgroundCheck::pausedForTests() == 0; ++i)
            QThread::msleep(1);
        ASSERT_EQ(BackgroundCheck::pausedForTests(), 1);
    }

    static int rows(TEMPRESA& company)
    {
        return company.database()->QueryValue(QStringLiteral("SELECT count(*) FROM Relleno")).toInt();
    }

    static void save(TEMPRESA& company)
    {
        company.database()->Execute(QStringLiteral("INSERT INTO Relleno(b) VALUES('propia')"));
    }

    WorkingFolder folder;
    RecordingPrompter prompts;
    const int limit_ = wholeCheckAtOpeningPages();
    const std::chrono::milliseconds heldLimit_ = BackgroundCheck::heldLimit();
    const std::chrono::milliseconds retryPause_ = BackgroundCheck::retryPause();
};

// A connection of another program: SQLite's own file layer, which tells
// this process nothing of what it writes.
struct OtherProgram {
    explicit OtherProgram(const QString& file)
    {
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, "unix"), SQLITE_OK);
        sqlite3_busy_timeout(db, 10000);
    }
    ~OtherProgram() { sqlite3_close(db); }
    void run(const char* sql)
    {
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    sqlite3* db = nullptr;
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
    // Its program died a minute ago: nobody holds it any more.
    ASSERT_TRUE(left.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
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
// unchecked, once: the company keeps taking writes, its caption says it is
// not checked, and once the file is free the check tries again and finds
// it sound.
TEST_F(CompanyCheckTest, AFileHeldLongerThanTheCheckWaitsKeepsTakingSavesAndIsCheckedOnceFree)
{
    const QString file = makeCompany(QStringLiteral("C03"));
    setWholeCheckAtOpeningPages(0);
    BackgroundCheck::setHeldLimitForTests(std::chrono::milliseconds(300));
    BackgroundCheck::setRetryPauseForTests(std::chrono::milliseconds(300));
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

    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0], QStringLiteral("No se ha podido comprobar la empresa C03: otro programa la tiene "
                                                  "ocupada.\r\nSe puede seguir trabajando con ella; se volverá a "
                                                  "comprobar más tarde."));
    EXPECT_FALSE(company.readOnly());
    EXPECT_EQ(readOnlyMark(company), QStringLiteral(" (sin comprobar)"));
    other.RollBackTrans();
    save(company);
    EXPECT_EQ(rows(company), kRows + 1);

    for (int i = 0; i < 30000 && !company.unchecked().isEmpty(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    EXPECT_TRUE(company.unchecked().isEmpty()) << "tried again and found sound";
    EXPECT_EQ(readOnlyMark(company), QString());
    EXPECT_EQ(prompts.messages.size(), 1) << "told once";
    EXPECT_TRUE(knownSound(file));
}

// The image is named only once copied: a folder closed to writes
// meanwhile leaves it no name, and the check says it could not check the
// file instead of checking an empty one (and is not taken as sound).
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
    EXPECT_FALSE(company.readOnly()) << "nothing is known against it";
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

// Another program's commit starts the copy over, and the check waits a
// second for the file to be still; just before that second ends the other
// program takes the file (its next commit under way) and keeps it past the
// moment the copy takes up again. The file was free at the check's looks
// meanwhile: it is held only from the last of them, and only a lock kept
// past the limit (shortened here) is said to be one. The reads are slowed
// so that the copy takes many slices.
TEST_F(CompanyCheckTest, OnlyALockKeptPastTheLimitIsHeldNotTheWaitForAStillFile)
{
    struct Case {
        const char* code;
        int heldMs;
        const char* why;  // none: checked and found sound
    };
    const Case cases[] = {
        {"C26", 900, nullptr},
        {"C27", 3000, "otro programa la tiene ocupada"},
    };
    setWholeCheckAtOpeningPages(0);
    BackgroundCheck::setHeldLimitForTests(std::chrono::milliseconds(1500));
    FileImage::setReadRateForBenchmarks(4 << 20);
    const AskingOpener opener;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromLatin1(c.code);
        const QString file = makeCompany(code);
        prompts.messages.clear();
        BackgroundCheck::holdForTests(true);
        TEMPRESA company;
        ASSERT_TRUE(openCompany(company, code));
        ASSERT_TRUE(checkHeld());
        BackgroundCheck::pauseForTests(true);
        BackgroundCheck::holdForTests(false);
        waitUntilPaused();
        OtherProgram other(file);
        other.run("INSERT INTO Relleno(b) VALUES('otro puesto')");

        BackgroundCheck::pauseForTests(false);
        QThread::msleep(850);
        other.run("BEGIN EXCLUSIVE");
        QThread::msleep(c.heldMs);
        other.run("ROLLBACK");
        finishCheck(company);

        EXPECT_FALSE(company.readOnly());
        if (!c.why) {
            EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'\n').toStdString();
            EXPECT_TRUE(knownSound(file));
            continue;
        }
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_EQ(prompts.messages[0], QStringLiteral("No se ha podido comprobar la empresa ") + code
                                           + QStringLiteral(": ") + QString::fromUtf8(c.why)
                                           + QStringLiteral(".\r\nSe puede seguir trabajando con ella; se volverá a "
                                                            "comprobar más tarde."));
        EXPECT_FALSE(knownSound(file));
    }
}

// A folder with room for the company's saves but not for a copy of it, or
// on another machine: the image goes into the system's temporary folder;
// with no room there either the file is said unchecked, once, and the
// company keeps taking saves.
TEST_F(CompanyCheckTest, TheImageGoesWhereThereIsRoomAndWithoutRoomTheCompanyKeepsTakingSaves)
{
    struct Case {
        const char* code;
        FolderRoom besideFile;
        FolderRoom temporary;
        bool checked;
    };
    constexpr qint64 kSavesRoom = 10 << 20;  // enough for saves, not for a copy and its margin
    constexpr qint64 kPlenty = qint64(80) << 30;
    const Case cases[] = {
        {"R01", {true, kSavesRoom, true}, {true, kPlenty, true}, true},
        {"R02", {true, kPlenty, false}, {true, kPlenty, true}, true},
        {"R03", {true, kSavesRoom, true}, {true, kSavesRoom, true}, false},
        {"R04", {false, 0, false}, {false, 0, false}, false},
    };
    setWholeCheckAtOpeningPages(0);
    const AskingOpener opener;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromLatin1(c.code);
        const QString file = makeCompany(code);
        const QString besideFile = QFileInfo(file).absolutePath();
        setFolderRoomForTests([&](const QString& f) { return f == besideFile ? c.besideFile : c.temporary; });
        prompts.messages.clear();
        TEMPRESA company;
        ASSERT_TRUE(openCompany(company, code));
        finishCheck(company);
        if (c.checked) {
            EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'\n').toStdString();
            EXPECT_TRUE(knownSound(file));
        } else {
            ASSERT_EQ(prompts.messages.size(), 1);
            EXPECT_EQ(prompts.messages[0], QStringLiteral("No se ha podido comprobar la empresa ") + code
                                               + QStringLiteral(": no hay espacio en disco para la copia con la que "
                                                                "se comprueba.\r\nSe puede seguir trabajando con "
                                                                "ella; se volverá a comprobar más tarde."));
            EXPECT_EQ(readOnlyMark(company), QStringLiteral(" (sin comprobar)"));
            EXPECT_FALSE(knownSound(file));
        }
        EXPECT_FALSE(company.readOnly());
        save(company);
        EXPECT_EQ(rows(company), kRows + 1);
        company.CLOSE();
        EXPECT_EQ(QDir(besideFile).entryList({QStringLiteral(".comprobacion-*")}, QDir::Files | QDir::Hidden),
                  QStringList{});
    }
}

// A transaction of this program that wrote pages into the file before it
// was rolled back (its cache could not hold them) has moved no change
// counter: another program's commit after it is another program's, and the
// copy starts over instead of trusting what it copied before.
TEST_F(CompanyCheckTest, ARolledBackTransactionThenAnotherProgramsCommitIsNoDamage)
{
    const QString file = makeCompany(QStringLiteral("C21"));
    setWholeCheckAtOpeningPages(0);
    BackgroundCheck::holdForTests(true);
    const AskingOpener opener;
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, QStringLiteral("C21")));
    ASSERT_FALSE(company.database()->writesHeld());
    ASSERT_TRUE(checkHeld());
    // The copy has begun; nothing more is copied until both are done.
    BackgroundCheck::pauseForTests(true);
    BackgroundCheck::holdForTests(false);
    waitUntilPaused();

    SqliteDataSource& db = *company.database();
    db.Execute(QStringLiteral("PRAGMA cache_size = 10"));
    db.BeginTrans();
    db.Execute(QStringLiteral("INSERT INTO Relleno(b) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM c "
                              "WHERE n < 20000) SELECT printf('Importación cancelada, fila %d', n) FROM c"));
    db.RollBackTrans();
    // An index among the pages copied before: its pages go to the free list.
    const QString index =
        db.QueryValue(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL AND "
                                     "rootpage BETWEEN 2 AND 32 ORDER BY rootpage LIMIT 1"))
            .toText();
    ASSERT_FALSE(index.isEmpty());
    OtherProgram(file).run(QByteArray("DROP INDEX " + index.toLatin1()).constData());

    BackgroundCheck::pauseForTests(false);
    finishCheck(company);
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'\n').toStdString();
    EXPECT_FALSE(company.readOnly());
    EXPECT_TRUE(knownSound(file));
}

// The first write into a file with free pages waits for the check, which
// must not wait for the program to be still: a statement of its own may be
// under way, as a window's list is read while the user saves.
TEST_F(CompanyCheckTest, TheFirstWriteWithAStatementOpenDoesNotWaitForever)
{
    const QString file = makeCompany(QStringLiteral("C22"));
    freeSomePages(file);
    setWholeCheckAtOpeningPages(0);
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, QStringLiteral("C22")));
    ASSERT_TRUE(company.database()->writesHeld());
    Statement reading(*company.database(), QStringLiteral("SELECT b FROM Relleno"), {});
    ASSERT_TRUE(reading.step());
    TestProgressRunner runner;
    runner.cancelAtCheck = 3000;  // a minute of waiting: the old wait had no end
    save(company);
    EXPECT_FALSE(company.database()->writesHeld());
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'\n').toStdString();
}

// When the image cannot be had, the first write into a file with free
// pages gets SQLite's quick check of the file itself, which tells that no
// free page is still in use: the save goes through, and the user is told
// once that the file could not be checked whole.
TEST_F(CompanyCheckTest, TheFirstWriteIntoAFileWithFreePagesGoesThroughWithoutAnImage)
{
    struct Case {
        const char* code;
        bool anotherProgramWriting;
        const char* why;
    };
    const Case cases[] = {
        {"C23", false, "no hay espacio en disco para la copia con la que se comprueba"},
        {"C24", true, "otro programa la modifica sin cesar"},
    };
    setWholeCheckAtOpeningPages(0);
    const AskingOpener opener;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromLatin1(c.code);
        const QString file = makeCompany(code);
        {
            // Copied in many slices, which the other program commits between.
            TSQLITEDATASOURCE db;
            ASSERT_TRUE(db.CONNECT(file));
            db.Execute(QStringLiteral("INSERT INTO Relleno(b) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n+1 "
                                      "FROM c WHERE n < 20000) SELECT hex(randomblob(500)) FROM c"));
        }
        freeSomePages(file);
        setFolderRoomForTests(
            [&](const QString&) { return FolderRoom{true, c.anotherProgramWriting ? qint64(80) << 30 : 0, true}; });
        std::optional<ChildProcess> writer;
        if (c.anotherProgramWriting) {
            // A commit every 20 ms: more often than the copy could fit
            // between two, seldom enough that the save finds its moment.
            writer.emplace(QStringLiteral(CORE_CHILD), QStringList{QStringLiteral("write"), file, QStringLiteral("20")});
            ASSERT_EQ(writer->readLine(), QStringLiteral("ready"));
        }
        prompts.messages.clear();
        // The copy has begun when the other program begins to write.
        BackgroundCheck::holdForTests(c.anotherProgramWriting);
        TEMPRESA company;
        ASSERT_TRUE(openCompany(company, code));
        ASSERT_TRUE(company.database()->writesHeld());
        if (writer) {
            ASSERT_TRUE(checkHeld());
            writer->go();
        }
        BackgroundCheck::holdForTests(false);
        save(company);
        EXPECT_FALSE(company.database()->writesHeld());
        writer.reset();
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_EQ(prompts.messages[0], QStringLiteral("No se ha podido comprobar la empresa ") + code
                                           + QStringLiteral(": ") + QString::fromUtf8(c.why)
                                           + QStringLiteral(".\r\nSe puede seguir trabajando con ella; se volverá a "
                                                            "comprobar más tarde."));
        EXPECT_FALSE(company.readOnly());
        EXPECT_FALSE(knownSound(file));
        company.CLOSE();
    }
}

// A file another tool put in WAL mode keeps its commits in its "-wal": it is
// checked in place, in one read its writers do not wait for, and nothing is
// left beside it.
TEST_F(CompanyCheckTest, AFileInWalModeIsCheckedInPlaceAndLeavesNothingBesideIt)
{
    const QString file = makeCompany(QStringLiteral("C25"));
    OtherProgram(file).run("PRAGMA journal_mode=WAL");
    setWholeCheckAtOpeningPages(0);
    const AskingOpener opener;
    TEMPRESA company;
    ASSERT_TRUE(openCompany(company, QStringLiteral("C25")));
    save(company);
    finishCheck(company);
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'\n').toStdString();
    EXPECT_FALSE(company.readOnly());
    EXPECT_TRUE(company.unchecked().isEmpty());
    EXPECT_EQ(QFileInfo(file).dir().entryList({QStringLiteral(".comprobacion-*")}, QDir::Files | QDir::Hidden),
              QStringList{});
    EXPECT_EQ(rows(company), kRows + 1);
}

// A file found sound is remembered beside it, for every later run and
// every other program that opens it, until anyone changes it.
TEST_F(CompanyCheckTest, AFileFoundSoundIsNotCheckedAgainUntilSomebodyChangesIt)
{
    struct Case {
        const char* code;
        const char* change;
        std::function<void(const QString& file)> meanwhile;
        bool checkedAgain;
    };
    const Case cases[] = {
        {"C31", "nobody", [](const QString&) {}, false},
        {"C32", "another program committed",
         [](const QString& file) { OtherProgram(file).run("DELETE FROM Relleno WHERE rowid = 7"); }, true},
        {"C33", "written past SQLite", scribble, true},
    };
    setWholeCheckAtOpeningPages(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const QString code = QString::fromLatin1(c.code);
        const QString file = makeCompany(code);
        {
            TEMPRESA company;
            ASSERT_TRUE(openCompany(company, code));
            ASSERT_TRUE(company.checkRunning());
            finishCheck(company);
            ASSERT_TRUE(company.CLOSE());
        }
        ASSERT_TRUE(QFile::exists(soundRecordFile(file)));
        c.meanwhile(file);
        ChildProcess other(QStringLiteral(CORE_CHILD), {QStringLiteral("known"), file});
        ASSERT_EQ(other.readLine(), QStringLiteral("ready"));
        other.go();
        EXPECT_EQ(other.readLine(), c.checkedAgain ? QStringLiteral("unknown") : QStringLiteral("sound"));
        if (c.checkedAgain)
            continue;
        TEMPRESA company;
        ASSERT_TRUE(openCompany(company, code));
        EXPECT_FALSE(company.checkRunning()) << "no copy made";
        EXPECT_FALSE(company.database()->writesHeld());
        company.CLOSE();
    }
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
        {"another program wrote past SQLite", "C13", [](TEMPRESA&, const QString& file) { scribble(file); }, false},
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
