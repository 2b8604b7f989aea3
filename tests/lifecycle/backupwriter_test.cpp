/*
 * Runs the backup writer against real company files and reads the archives back with unzip,
 * zipinfo and the zipEntries listing, checking names, compression, attributes, contents and dates.
 * Child processes hold a company, write a size-capped or killed backup, or crash in the middle of
 * a transaction, so each failure is met as it happens on a real system. Failed, cancelled and
 * killed runs must leave the older archive byte for byte and no other file in the folder beyond a
 * killed run's hidden name. The fixture closes every company after each test so no file stays
 * held.
 */
#include "askingopener.h"
#include "lifecycle/backupwriter.h"
#include "lifecycle/backuprun.h"
#include "backupfixture.h"
#include "fifowatch.h"

#include "core/companyui.h"
#include "core/empresa.h"
#include "core/exclusivelock.h"
#include "platform/inifile.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace lodrix;
using namespace lodrix::test;

namespace {

QString sha256(const QString& file)
{
    // Hex SHA-256 of the file's bytes, the form compared with the last field of an entry line.
    return QString::fromLatin1(QCryptographicHash::hash(readBytes(file), QCryptographicHash::Sha256).toHex());
}

// The entry Python reads for a company file, as zipEntries prints it.
QString expectedEntry(const QString& file, int attributes)
{
    const QFileInfo info(file);
    // Builds "name|8|attributes|hash", an entry line without its date; 8 is the zip method number
    // for deflate.
    return info.fileName() + QStringLiteral("|8|") + QString::number(attributes) + u'|' + sha256(file);
}

// An entry line without its date, and its date.
QString withoutDate(const QString& entry)
{
    QStringList parts = entry.split(u'|');
    // Field 3 is the date, so "name|8|32|<date>|<hash>" becomes "name|8|32|<hash>", comparable
    // with expectedEntry.
    parts.removeAt(3);
    return parts.join(u'|');
}

QDateTime entryDate(const QString& entry)
{
    // A line with no date field gives an empty text and so an invalid date-time.
    return QDateTime::fromString(entry.split(u'|').value(3), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

class Backup : public ::testing::Test {
protected:
    // Each test writes its archives into the copias folder of a fresh working folder.
    void SetUp() override { QDir(folder.path()).mkpath(QStringLiteral("copias")); }
    // A company left open by one test would keep its file held for the next.
    void TearDown() override { closeAllCompanies(); }

    QString copias(const QString& name = {}) { return folder.file(QStringLiteral("copias/") + name); }

    WorkingFolder folder;
    RecordingPrompter prompts;
    test::AskingOpener opener;
};

}  // namespace

TEST_F(Backup, ArchivesOfOneAndTwoCompaniesReadBackByTheStandardTools)
{
    const QString one = makeCompany(QStringLiteral("001"), QStringLiteral("Uno"), 700);
    const QString two = makeCompany(QStringLiteral("002"), QStringLiteral("Dos"));
    // The second company is made read-only so its entry must carry other attributes than the
    // writable first one, 33 against 32.
    QFile::setPermissions(two, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const struct {
        QStringList files;
        QString archive;
    } cases[] = {{{one}, copias(QStringLiteral("Lodrix001.zip"))}, {{one, two}, copias(QStringLiteral("Lodrix.zip"))}};
    for (const auto& c : cases) {
        RecordingBackupProgress progress;
        const BackupResult result = BackupWriter(c.archive, c.files).run(progress);
        ASSERT_EQ(result.outcome, BackupOutcome::Done) << result.errorText.toStdString();
        // Progress never goes back, reports more than a start and an end, and ends at 100.
        EXPECT_TRUE(std::is_sorted(progress.seen.begin(), progress.seen.end()));
        EXPECT_GT(progress.seen.size(), 2);
        EXPECT_EQ(progress.seen.value(progress.seen.size() - 1), 100);

        EXPECT_EQ(runTool(QStringLiteral("unzip"), {QStringLiteral("-t"), c.archive}).first, 0);
        const QString listing = runTool(QStringLiteral("zipinfo"), {c.archive}).second;
        // zipinfo prints " defN " once per deflated entry, so the count equals the number of
        // companies.
        EXPECT_EQ(listing.count(QStringLiteral(" defN ")), c.files.size()) << listing.toStdString();
        const QStringList entries = zipEntries(c.archive);
        ASSERT_EQ(entries.size(), c.files.size()) << entries.join(u'\n').toStdString();
        for (int i = 0; i < c.files.size(); ++i) {
            EXPECT_EQ(withoutDate(entries[i]), expectedEntry(c.files[i], c.files[i] == two ? 33 : 32));
            // Zip stores times with two-second resolution, so an entry's date may differ from the
            // file's by up to two seconds.
            EXPECT_LE(std::abs(entryDate(entries[i]).secsTo(QFileInfo(c.files[i]).lastModified())), 2);
        }
    }
    // Both archives remain and nothing else, no temporary file from either run.
    EXPECT_EQ(folderEntries(copias()), (QStringList{"Lodrix.zip", "Lodrix001.zip"}));
}

// Each case rewrites the archive with the older bytes first and expects them back unchanged, no
// other file in copias and UltimaCopia still kLast.
TEST_F(Backup, FailuresAndCancelsLeaveTheOlderArchiveUntouchedAndNoTrace)
{
    const QString file = makeCompany(QStringLiteral("001"), QStringLiteral("Uno"), 1200);
    const QString archive = copias(QStringLiteral("Lodrix001.zip"));
    const QByteArray older = "an older archive";
    const QString kOpenText = QStringLiteral("Error al abrir el fichero Conta001.db.");
    const QString kLast = QStringLiteral("01/01/2025 10:00");
    IniFile::program().writeString(QStringLiteral("COPIAS"), QStringLiteral("UltimaCopia"), kLast);

    struct Case {
        const char* name;
        std::function<BackupResult()> run;
        BackupOutcome outcome;
        QString text;
        int code;
    };
    const QList<Case> cases = {
        {"held by another process",
         [&] {
             // The child takes the company's shared lock, opens its database, prints "ready" and
             // waits, so the backup runs while the company is held.
             LifecycleChild holder({QStringLiteral("hold"), file});
             EXPECT_EQ(holder.readLine(), "ready");
             RecordingBackupProgress progress;
             return HacerCopia({{file}, archive, false}, progress);
         },
         BackupOutcome::Failed, kOpenText, kFileInUseCode},
        {"open in this program",
         [&] {
             // A company opened by this program counts as in use too; it is closed before
             // returning so the next case finds it free.
             EMPABRIR(QStringLiteral("001"));
             EXPECT_NE(OEMPRE(), nullptr);
             RecordingBackupProgress progress;
             const BackupResult result = HacerCopia({{file}, archive, false}, progress);
             closeAllCompanies();
             return result;
         },
         BackupOutcome::Failed, kOpenText, kFileInUseCode},
        {"cancelled in the middle of the file",
         [&] {
             RecordingBackupProgress progress;
             // cancelAt 1 and 100 put the cancel at the two points the case names give, within the
             // file and within its last block.
             progress.cancelAt = 1;
             return HacerCopia({{file}, archive, false}, progress);
         },
         BackupOutcome::Cancelled, {}, 0},
        {"cancelled during the last block",
         [&] {
             RecordingBackupProgress progress;
             progress.cancelAt = 100;
             return HacerCopia({{file}, archive, false}, progress);
         },
         BackupOutcome::Cancelled, {}, 0},
        {"a write that fails half way",
         [&] {
             QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
             // In the child LIMIT_BYTES becomes an RLIMIT_FSIZE cap with SIGXFSZ ignored, so a
             // write past 300000 bytes fails with EFBIG instead of killing the process.
             env.insert(QStringLiteral("LIMIT_BYTES"), QStringLiteral("300000"));
             LifecycleChild backup({QStringLiteral("backup"), archive, file}, env);
             // The child prints "outcome|code|text", parsed back here in the order BackupResult
             // takes: outcome, text, code.
             const QStringList parts = backup.finish().split(u'|');
             return BackupResult{BackupOutcome(parts.value(0).toInt()), parts.value(2), parts.value(1).toInt()};
         },
         BackupOutcome::Failed, QStringLiteral("Error escribiendo en el fichero comprimido ") + archive + u'.', EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeBytes(archive, older));
        const BackupResult result = c.run();
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.errorText, c.text);
        EXPECT_EQ(result.errorCode, c.code);
        // No failed or cancelled run may replace the older archive.
        EXPECT_EQ(readBytes(archive), older);
        EXPECT_EQ(folderEntries(copias()), QStringList{"Lodrix001.zip"});
        EXPECT_EQ(IniFile::program().readString(QStringLiteral("COPIAS"), QStringLiteral("UltimaCopia")), kLast);
    }
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'\n').toStdString();
}

TEST_F(Backup, AnArchiveThatCannotBeCreatedIsTheFirstFailure)
{
    const QString file = makeCompany(QStringLiteral("001"), QStringLiteral("Uno"));
    // The folder does not exist, so creating the archive is the first step to fail, with ENOENT.
    const QString archive = folder.file(QStringLiteral("no-such-folder/Lodrix001.zip"));
    RecordingBackupProgress progress;
    const BackupResult result = BackupWriter(archive, {file}).run(progress);
    EXPECT_EQ(result.outcome, BackupOutcome::Failed);
    EXPECT_EQ(result.errorText, QStringLiteral("Error al abrir o crear el fichero comprimido ") + archive + u'.');
    EXPECT_EQ(result.errorCode, ENOENT);
    if (::geteuid() != 0) {  // the superuser writes into any folder
        // With copias read-only the archive cannot be created; the permissions are restored before
        // the checks so the folder can be cleaned up.
        QFile::setPermissions(copias(), QFile::ReadOwner | QFile::ExeOwner);
        const BackupResult refused = BackupWriter(copias(QStringLiteral("Lodrix001.zip")), {file}).run(progress);
        QFile::setPermissions(copias(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(refused.errorCode, EACCES);
        // The refused run leaves no file at all in the folder.
        EXPECT_TRUE(folderEntries(copias()).isEmpty());
    }
}

TEST_F(Backup, ACompanyFileThatIsNoRegularFileIsRefusedBeforeItIsRead)
{
    // A FIFO named like a company file; opening it for reading would block until a writer appears.
    const QString fifo = folder.file(QStringLiteral("ContaF01.db"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString archive = copias(QStringLiteral("LodrixF01.zip"));
    // A true result from the watch's stop() is taken as the backup having waited reading the FIFO.
    FifoWatch watch({fifo});
    RecordingBackupProgress progress;
    const BackupResult result = BackupWriter(archive, {fifo}).run(progress);
    EXPECT_FALSE(watch.stop()) << "the backup waited reading the FIFO";
    EXPECT_EQ(result.outcome, BackupOutcome::Failed);
    EXPECT_EQ(result.errorText, QStringLiteral("No se puede copiar el fichero ContaF01.db: no es un fichero normal."));
    // The refusal comes before the archive is created.
    EXPECT_FALSE(QFileInfo::exists(archive));
}

TEST_F(Backup, ABackupKilledAtAnyMomentLeavesTheOldArchiveOrACompleteNewOne)
{
    // One uninterrupted run in a child gives the complete entry and its duration; the duration, at
    // least 20 ms, sets the range of kill moments.
    const QString file = makeCompany(QStringLiteral("001"), QStringLiteral("Uno"), 3000);
    const QString archive = copias(QStringLiteral("Lodrix001.zip"));
    const QString complete = expectedEntry(file, 32);
    QElapsedTimer whole;
    whole.start();
    LifecycleChild({QStringLiteral("backup"), archive, file}).finish();
    const int wholeMs = int(std::max<qint64>(whole.elapsed(), 20));
    ASSERT_EQ(withoutDate(zipEntries(archive).value(0)), complete);

    // A fixed seed keeps the 25 kill moments the same on every run of the test.
    std::mt19937 random(43);
    // From before the child starts writing to after a whole run ends.
    std::uniform_int_distribution<int> moment(0, wholeMs * 3 / 2);
    QStringList hiddenNames;
    for (int run = 0; run < 25; ++run) {
        const QByteArray older = "an older archive " + QByteArray::number(run);
        ASSERT_TRUE(writeBytes(archive, older));
        LifecycleChild backup({QStringLiteral("backup"), archive, file});
        const qint64 pid = backup.process().processId();
        // With wholeMs 200, for example, the kill comes between 0 and 300 ms after the child
        // starts.
        QThread::msleep(moment(random));
        ::kill(pid_t(pid), SIGKILL);
        backup.process().waitForFinished();
        const QByteArray after = readBytes(archive);
        // A changed archive must hold the whole company; a partial one is never found under the
        // final name.
        if (after != older) {
            EXPECT_EQ(withoutDate(zipEntries(archive).value(0)), complete) << "run " << run;
        }
        // A kill between naming the complete archive and the rename leaves it
        // under the child's hidden name, which a later backup removes once it
        // gets that far (a run killed early leaves an earlier one in place);
        // nothing else is left.
        hiddenNames << QStringLiteral(".Lodrix001.zip.%1").arg(pid);
        QStringList left = folderEntries(copias());
        for (const QString& hidden : hiddenNames)
            left.removeOne(hidden);
        EXPECT_EQ(left, QStringList{"Lodrix001.zip"}) << "run " << run;
        // The killed child's hold on the company's lock file ends with it, so an exclusive lock is
        // taken at once.
        ExclusiveLockFile stale(companyLockFile(file));
        EXPECT_TRUE(stale.acquired());
    }
    // A leftover hidden archive of another pid is removed by the next complete run, leaving only
    // Lodrix001.zip.
    ASSERT_TRUE(writeBytes(copias(QStringLiteral(".Lodrix001.zip.999999999")), "left by a killed backup"));
    LifecycleChild({QStringLiteral("backup"), archive, file}).finish();
    EXPECT_EQ(folderEntries(copias()), QStringList{"Lodrix001.zip"});
}

TEST_F(Backup, AWriteInterruptedByACrashIsUndoneBeforeTheCopy)
{
    const QString file = makeCompany(QStringLiteral("001"), QStringLiteral("Uno"), 400);
    // The crash child sets every blob of Relleno to zeros inside a transaction and exits before
    // the commit, leaving the rollback journal next to the file.
    LifecycleChild({QStringLiteral("crash"), file}).finish();
    ASSERT_TRUE(QFile::exists(file + QStringLiteral("-journal")));
    const QString archive = copias(QStringLiteral("Lodrix001.zip"));
    RecordingBackupProgress progress;
    ASSERT_EQ(BackupWriter(archive, {file}).run(progress).outcome, BackupOutcome::Done);

    // What the archive holds is the company as it was before the crash.
    TestFolder restored;
    ASSERT_EQ(runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), archive, QStringLiteral("-d"), restored.path()})
                  .first,
              0);
    // The copy is opened on its own, without the journal, so it must already be consistent.
    TSQLITEDATASOURCE db;
    ASSERT_TRUE(db.CONNECT(restored.file(QStringLiteral("Conta001.db"))));
    EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA integrity_check")).toText(), "ok");
    // The counts check the copy against the crash's uncommitted update, with all 400 rows still
    // there.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM Relleno WHERE b = zeroblob(1024)")).toInt(), 0);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM Relleno")).toInt(), 400);
}

TEST_F(Backup, ACompanyHeldElsewhereRefusesARebuildAndACodeChangeNamingIt)
{
    const QString file = makeCompany(QStringLiteral("001"), QStringLiteral("Uno"));
    LifecycleChild holder({QStringLiteral("hold"), file});
    ASSERT_EQ(holder.readLine(), "ready");
    TextBuildProgress build;
    // A rebuild of a company held by another process is refused, and the progress text names the
    // company as in use.
    EXPECT_FALSE(CREARFICHEROS(CompanyBuild{QStringLiteral("001"), 0, false, {}}, build));
    EXPECT_TRUE(build.text.contains(companyInUseText(QStringLiteral("001")))) << build.text.toStdString();

    EMPABRIR(QStringLiteral("001"));
    ASSERT_NE(OEMPRE(), nullptr);
    // Changing the code of the held company is refused with one message and leaves the file and
    // the code "001" as they were.
    EXPECT_FALSE(showOutcome(OEMPRE()->changeCode(QStringLiteral("005"))));
    EXPECT_EQ(prompts.messages, QStringList{companyInUseText(QStringLiteral("001"))});
    EXPECT_TRUE(QFile::exists(file));
    ASSERT_NE(OEMPRE(), nullptr);
    EXPECT_EQ(OEMPRE()->code(), "001");
}
