/*
 * Tests how the program treats a company file whose middle pages were overwritten after it was
 * closed sound. A fixture builds such a file, and a helper reads every table and index so that the
 * damage surfaces as an error. The tests check that opening stays silent, that the first damaged
 * read brings one recovery question per opening, and that an accepted recovery rebuilds and
 * reopens the file at the current schema. They also check that the rebuild lists what it could not
 * read, and that a backup asks before archiving a damaged company.
 */
#include "askingopener.h"
#include "backupfixture.h"

#include "core/crearficheros.h"
#include "core/companyui.h"
#include "core/empresa.h"
#include "journal/invariants.h"
#include "lifecycle/backuprun.h"
#include "platform/error.h"
#include "yeargen.h"
#include "platform/prompter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

using namespace lodrix;
using namespace lodrix::test;

namespace {

class DamagedCompanyTest : public ::testing::Test {
protected:
    // Closing here keeps a company opened by a test from carrying into the next one, even when an
    // assertion ended the test early.
    void TearDown() override { closeAllCompanies(); }

    // A company with a generated year, closed, then ten pages in the middle
    // of its file overwritten, as a failing disk or a stray program leaves
    // them: page 1 and the settings row stay sound.
    void makeDamaged(const QString& code, int schemaVersion = kSchemaVersion)
    {
        ASSERT_TRUE(createTestCompany(code, QStringLiteral("Dañada"), 2024, QStringLiteral("S")));
        qint64 pageSize = 0;
        qint64 pages = 0;
        {
            TEMPRESA company;
            ASSERT_TRUE(openCompany(company, code, true));
            YearOptions options;
            // Three thousand lines make the file large enough for the page count checked below.
            options.lines = 3000;
            options.bulkFrom = 1;
            generateYear(company, options);
            SqliteDataSource& db = *company.database();
            ASSERT_TRUE(checkBookInvariants(db).isEmpty());
            pageSize = db.QueryValue(QStringLiteral("PRAGMA page_size")).toInt();
            pages = db.QueryValue(QStringLiteral("PRAGMA page_count")).toInt();
            // Every page belongs to a table or an index, so reading them all meets the damage.
            ASSERT_EQ(db.QueryValue(QStringLiteral("PRAGMA freelist_count")).toInt(), 0);
            // The version is written before closing, so the damaged file carries whichever schema
            // the caller chose; one test passes the previous one.
            db.Execute(QStringLiteral("UPDATE Config SET VersionDB=?"), {Value(schemaVersion)});
            company.CLOSE();
        }
        // With more than 40 pages the damage starts past page 20 and ends inside the file: for 41
        // pages it covers pages 21 to 30.
        ASSERT_GT(pages, 40);
        QFile file(companyFile(code));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The offset is a whole number of pages: with 100 pages of 4096 bytes it is 50 * 4096 =
        // 204800, the start of page 51, so pages 51 to 60 are overwritten.
        ASSERT_TRUE(file.seek(pages / 2 * pageSize));
        // The write must report all ten pages, or the file is not damaged as the tests expect.
        ASSERT_EQ(file.write(QByteArray(10 * pageSize, '\xA5')), 10 * pageSize);
    }

    // Reads every row of every table and index, as the windows and reports
    // do in time; true when a read met damage.
    static bool readEverything(SqliteDataSource& db)
    {
        bool damaged = false;
        const QList<Row> objects = db.QueryArray(QStringLiteral(
            "SELECT type,name,tbl_name FROM sqlite_master WHERE type IN ('table','index') AND name NOT LIKE 'sqlite%'"));
        for (const Row& o : objects) {
            // A table is read whole; an index is read through a count forced onto that index with
            // INDEXED BY.
            const QString sql = o.value(0).toText() == QLatin1String("table")
                                    ? QStringLiteral("SELECT * FROM ") + o.value(1).toText()
                                    : QStringLiteral("SELECT count(*) FROM ") + o.value(2).toText()
                                          + QStringLiteral(" INDEXED BY ") + o.value(1).toText()
                                          + QStringLiteral(" WHERE rowid IS NOT NULL");
            // Each object gets its own try, so one damaged read does not stop the rest, and every
            // error must carry a damage code.
            try {
                db.QueryArray(sql);
            } catch (const Error& e) {
                EXPECT_TRUE(isDamageCode(e.code())) << e.what();
                damaged = true;
            }
        }
        return damaged;
    }

    WorkingFolder folder;
    RecordingPrompter prompts;
    test::AskingOpener opener;
};

// Either reason is accepted, since the overwritten pages can be reported as corrupt or as not a
// database.
bool isDamagedQuestion(const QString& text, const QString& code)
{
    return text == companyDamagedText(code, damageReason(SQLITE_CORRUPT))
           || text == companyDamagedText(code, damageReason(SQLITE_NOTADB));
}

TEST_F(DamagedCompanyTest, TheFirstReadThatMeetsDamageOffersTheRecoveryOncePerOpening)
{
    // Each code runs the whole sequence and clears the recorded questions at the end, so the
    // second starts from none.
    for (const char* code : {"D01", "101"}) {  // plain and enciphered
        SCOPED_TRACE(code);
        makeDamaged(QString::fromLatin1(code));
        EXPECT_FALSE(GETEMPRE(companyFile(QString::fromLatin1(code))).damaged) << "it lists as sound";
        EMPABRIR(QString::fromLatin1(code));
        ASSERT_NE(OEMPRE(), nullptr);
        EXPECT_TRUE(prompts.questions.isEmpty()) << "it opens without a word";

        // Answer 1 declines the recovery.
        prompts.answers.enqueue(1);  // the recovery declined
        EXPECT_TRUE(readEverything(*OEMPRE()->database()));
        // The question is looked for only after pending events have run.
        QCoreApplication::processEvents();
        ASSERT_EQ(prompts.questions.size(), 1);
        EXPECT_TRUE(isDamagedQuestion(prompts.questions[0], QString::fromLatin1(code))) << prompts.questions[0].toStdString();
        EXPECT_TRUE(OEMPRE()->opened()) << "declined, the company stays open";

        EXPECT_TRUE(readEverything(*OEMPRE()->database()));
        QCoreApplication::processEvents();
        // A second damaged read in the same opening adds no question.
        EXPECT_EQ(prompts.questions.size(), 1);
        EXPECT_TRUE(closeAllCompanies());
        prompts.questions.clear();
    }
}

TEST_F(DamagedCompanyTest, AcceptedRecoveryRebuildsTheFileAndOpensItAgain)
{
    makeDamaged(QStringLiteral("D02"));
    EMPABRIR(QStringLiteral("D02"));
    ASSERT_NE(OEMPRE(), nullptr);
    EXPECT_TRUE(readEverything(*OEMPRE()->database()));
    // No answer is queued, so the question is answered yes, as marked.
    QCoreApplication::processEvents();  // answered yes
    ASSERT_EQ(prompts.questions.size(), 1);
    ASSERT_NE(OEMPRE(), nullptr);
    EXPECT_EQ(OEMPRE()->code(), QStringLiteral("D02"));
    EXPECT_TRUE(OEMPRE()->opened());
    EXPECT_FALSE(readEverything(*OEMPRE()->database()));
    EXPECT_EQ(OEMPRE()->database()->QueryValue(QStringLiteral("SELECT Nombre FROM Config")).toText(),
              QStringLiteral("Dañada"));
}

TEST_F(DamagedCompanyTest, ADamagedFileOfThePreviousSchemaIsOfferedTheRecoveryInsteadOfTheConversion)
{
    const QString code = QStringLiteral("D06");
    makeDamaged(code, kSchemaVersion - 1);
    // Here the question comes during the opening itself, and no message is recorded, so no
    // conversion was offered.
    EMPABRIR(code);  // answered yes
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions[0].startsWith(QStringLiteral("La empresa D06 está dañada: ")))
        << prompts.questions[0].toStdString();
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'\n').toStdString();
    ASSERT_NE(OEMPRE(), nullptr);
    ASSERT_TRUE(OEMPRE()->opened());
    EXPECT_FALSE(OEMPRE()->readOnly());
    SqliteDataSource& db = *OEMPRE()->database();
    // The rebuilt file is at the current schema, not the one the damaged file carried.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT VersionDB FROM Config")).toInt(), kSchemaVersion);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT Nombre FROM Config")).toText(), QStringLiteral("Dañada"));
    EXPECT_GT(db.QueryValue(QStringLiteral("SELECT count(*) FROM Diario")).toInt(), 0);
    EXPECT_FALSE(readEverything(db));
}

TEST_F(DamagedCompanyTest, TheRecoverySaysWhatItCouldNotRead)
{
    makeDamaged(QStringLiteral("D05"));
    TextBuildProgress progress;
    ASSERT_TRUE(CREARFICHEROS(CompanyBuild{QStringLiteral("D05"), kSchemaVersion, true, {}}, progress));
    // One line per table that lost rows, after the tables' counts.
    const QString unread = progress.text.section(QStringLiteral("No se ha podido leer:\r\n"), 1);
    EXPECT_TRUE(unread.contains(QStringLiteral(" registros\r\n"))) << progress.text.toStdString();
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(companyFile(QStringLiteral("D05"))));
    // The rebuilt file passes SQLite's quick check.
    EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA quick_check")).toText(), QStringLiteral("ok"));
}

TEST_F(DamagedCompanyTest, ABackupChecksEachCompanyAndAsksBeforeArchivingADamagedOne)
{
    makeDamaged(QStringLiteral("D03"));
    const QString damaged = companyFile(QStringLiteral("D03"));
    const QString sound = makeCompany(QStringLiteral("D04"), QStringLiteral("Sana"));
    EXPECT_TRUE(companyFileFinding(sound).isEmpty());
    // Only the damaged file gets a finding, and it names the corrupt reason.
    EXPECT_EQ(companyFileFinding(damaged), damageReason(SQLITE_CORRUPT));
    const QString archive = folder.file(QStringLiteral("copia.zip"));
    const auto archived = [&] {
        QStringList names;
        for (const QString& entry : zipEntries(archive))
            names << entry.section(u'|', 0, 0);
        return names;
    };

    // The backup window: the checks and their questions, then the copy.
    const auto backUp = [&](const QStringList& files, BackupProgress& progress) {
        BackupCheck check(files);
        // Each outcome that asks is shown through the prompter, and the answer goes back to the
        // check until an outcome no longer asks.
        for (Outcome checked = check.next(); checked.asks();)
            checked = check.next(showOutcome(checked));
        return HacerCopia({check.chosen(), archive, false}, progress);
    };
    // Answer 1 leaves the damaged company out, so only D04 is archived.
    prompts.answers.enqueue(1);  // left out
    RecordingBackupProgress progress;
    EXPECT_EQ(backUp({damaged, sound}, progress).outcome, BackupOutcome::Done);
    EXPECT_EQ(prompts.questions, QStringList{backupDamagedText(QStringLiteral("D03"), damageReason(SQLITE_CORRUPT))});
    EXPECT_EQ(archived(), QStringList{QStringLiteral("ContaD04.db")});

    prompts.questions.clear();  // taken in on "yes"
    // No answer is queued, so the damaged company is taken in as well.
    EXPECT_EQ(backUp({damaged, sound}, progress).outcome, BackupOutcome::Done);
    EXPECT_EQ(prompts.questions.size(), 1);
    EXPECT_EQ(archived(), (QStringList{QStringLiteral("ContaD03.db"), QStringLiteral("ContaD04.db")}));

    prompts.answers.enqueue(1);  // nothing left to copy
    // With the only company left out nothing remains to copy, and the backup ends as cancelled.
    EXPECT_EQ(backUp({damaged}, progress).outcome, BackupOutcome::Cancelled);
}

}  // namespace
