/*
 * Checks how backups are planned and reported around the writer: the archive names proposed for a
 * manual copy and built for an automatic one, the companies offered for copying, what a finished
 * run stores in the program's COPIAS settings, the texts shown for each outcome, and the hand-off
 * of an archive to the system's mail program. The fixture keeps a working folder and a recording
 * prompter alive for each test and resets the clock afterwards, so a fixed time from one test
 * never reaches the next.
 */
#include "lifecycle/backupplan.h"
#include "lifecycle/backuprun.h"
#include "backupfixture.h"

#include "platform/clock.h"
#include "platform/inifile.h"
#include "platform/mailsender.h"
#include "platform/workdir.h"
#include "platform/prompter.h"

#include <QFile>
#include <QThread>

using namespace lodrix;
using namespace lodrix::test;

namespace {

class BackupPlan : public ::testing::Test {
protected:
    void TearDown() override { setClockForTesting({}); }

    // Reads a key of the COPIAS section of the program's settings, where a run leaves its folder
    // (Dir) and its time (UltimaCopia).
    QString ini(const QString& key) { return IniFile::program().readString(QStringLiteral("COPIAS"), key); }

    WorkingFolder folder;
    RecordingPrompter prompts;
};

}  // namespace

TEST(BackupNames, ProposedAndAutomaticArchives)
{
    const QStringList one{QStringLiteral("/w/Conta001.db")};
    const QStringList two{QStringLiteral("/w/Conta001.db"), QStringLiteral("/w/Conta002.db")};
    // A single company names the archive after its number, so "/w/Conta001.db" gives
    // "Lodrix001.zip"; a trailing slash on the folder does not double the separator.
    EXPECT_EQ(proposedArchive(QStringLiteral("/copias"), one), "/copias/Lodrix001.zip");
    EXPECT_EQ(proposedArchive(QStringLiteral("/copias/"), one), "/copias/Lodrix001.zip");
    // With more than one company there is no single number, so the name carries none.
    EXPECT_EQ(proposedArchive(QStringLiteral("/copias"), two), "/copias/Lodrix.zip");

    const QDate day(2025, 12, 14);
    // Dated names put the day as _yyyyMMdd before the last extension only, so "Diaria.tar.zip"
    // becomes "Diaria.tar_20251214.zip"; a name without an extension gets it at the end, and a dot
    // in the folder, as in "/b.d", is not taken for one.
    const struct {
        const char* setting;
        bool dated;
        const char* archive;
    } cases[] = {
        {"/b/Diaria.zip", true, "/b/Diaria_20251214.zip"},
        {"/b/Diaria.zip", false, "/b/Diaria.zip"},
        {"/b/Diaria", true, "/b/Diaria_20251214"},
        {"/b.d/Diaria", true, "/b.d/Diaria_20251214"},
        {"/b/Diaria.tar.zip", true, "/b/Diaria.tar_20251214.zip"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(automaticArchive(QString::fromUtf8(c.setting), c.dated, day), QString::fromUtf8(c.archive))
            << c.setting;
}

TEST_F(BackupPlan, CompaniesAreOfferedByNameWithTheirListText)
{
    makeCompany(QStringLiteral("002"), QStringLiteral("Dos"));
    makeCompany(QStringLiteral("001"), QStringLiteral("Uno"));
    // A file that follows the company naming pattern but holds no company must not be offered.
    writeBytes(workingFile(QStringLiteral("Conta003.db")), "no es una empresa");
    // Candidates come sorted by code although 002 was made first, each text being the code and the
    // name after two spaces.
    const QList<BackupCandidate> offered = backupCandidates();
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0].text, "  001 - Uno");
    EXPECT_EQ(offered[0].file, companyFile(QStringLiteral("001")));
    EXPECT_EQ(offered[1].text, "  002 - Dos");
    // With no folder stored yet, the last backup folder is the working folder.
    EXPECT_EQ(lastBackupFolder(), workingFolder());
}

TEST_F(BackupPlan, InteractiveRunsRememberTheFolderAutomaticOnesOnlyTheDate)
{
    // The clock is fixed so the stored time can be compared; seconds are dropped, 09:05:30 being
    // stored as "09:05".
    setClockForTesting([] { return QDateTime(QDate(2025, 12, 14), QTime(9, 5, 30)); });
    const QStringList files{makeCompany(QStringLiteral("001"), QStringLiteral("Uno"))};
    QDir(folder.path()).mkpath(QStringLiteral("manual"));
    QDir(folder.path()).mkpath(QStringLiteral("auto"));
    RecordingBackupProgress progress;

    const QString manual = proposedArchive(folder.file(QStringLiteral("manual")), files);
    // The false third field marks the run as interactive, which stores the archive's folder in Dir
    // as well as the time.
    ASSERT_EQ(HacerCopia({files, manual, false}, progress).outcome, BackupOutcome::Done);
    EXPECT_EQ(ini(QStringLiteral("Dir")), folder.file(QStringLiteral("manual")));
    EXPECT_EQ(ini(QStringLiteral("UltimaCopia")), "14/12/2025 09:05");

    setClockForTesting([] { return QDateTime(QDate(2025, 12, 15), QTime(23, 59, 1)); });
    // With dated true and the clock's day, "auto/Diaria.zip" becomes "auto/Diaria_20251215.zip",
    // the file checked below.
    const QString automatic = automaticArchive(folder.file(QStringLiteral("auto/Diaria.zip")), true, currentDate());
    ASSERT_EQ(HacerCopia({files, automatic, true}, progress).outcome, BackupOutcome::Done);
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("auto/Diaria_20251215.zip"))));
    // The automatic run leaves Dir at the manual folder and only moves UltimaCopia forward.
    EXPECT_EQ(ini(QStringLiteral("Dir")), folder.file(QStringLiteral("manual")));
    EXPECT_EQ(ini(QStringLiteral("UltimaCopia")), "15/12/2025 23:59");
}

TEST(BackupResultText, FailuresCarryTheirTextCodeAndTheNoteForACompanyInUse)
{
    // A failure adds its text and its code after a blank line; the code 5 case gets nothing more,
    // while the code 32 case also gets the note about a company in use.
    EXPECT_EQ(backupResultText({BackupOutcome::Done, {}, 0}), "La Copia de Seguridad ha sido realizada con éxito.");
    EXPECT_EQ(backupResultText({BackupOutcome::Cancelled, {}, 0}), "La Copia de Seguridad ha sido cancelada.");
    EXPECT_EQ(backupResultText({BackupOutcome::Failed, QStringLiteral("Error leyendo del fichero Conta001.db."), 5}),
              "Se ha producido un error al hacer la Copia de Seguridad.\r\n\r\nError leyendo del fichero "
              "Conta001.db. Código de error: 5");
    EXPECT_EQ(backupResultText({BackupOutcome::Failed, QStringLiteral("Error al abrir el fichero Conta001.db."), 32}),
              "Se ha producido un error al hacer la Copia de Seguridad.\r\n\r\nError al abrir el fichero Conta001.db. "
              "Código de error: 32\r\n\r\nNOTA: Esto significa que la empresa indicada estaba en uso. Por favor,\r\n"
              "cierre todas las empresa y vuelva a hacer la Copia de Seguridad.");
}

TEST(BackupMail, TheArchiveGoesToTheMailProgramOrTheUserIsTold)
{
    TestFolder bin;
    const QString record = bin.file(QStringLiteral("args"));
    const QString stub = bin.file(QStringLiteral("xdg-email"));
    // The stub named xdg-email writes each argument it receives on its own line into "args", so
    // the exact command line can be read back.
    ASSERT_TRUE(writeBytes(stub, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + record.toUtf8() + "'\n"));
    QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    RecordingPrompter prompts;

    // With PATH holding only the stub's folder, the stub is the mail program found.
    qputenv("PATH", bin.path().toUtf8());
    showOutcome(mailBackup(QStringLiteral("/copias/Lodrix001.zip")));
    // Polls up to 100 times 20 ms, two seconds in all, for the record, so the check holds whether
    // or not mailBackup waits for the program to end.
    for (int i = 0; i < 100 && !QFile::exists(record); ++i)
        QThread::msleep(20);
    EXPECT_EQ(QString::fromUtf8(readBytes(record)).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"--utf8", "--subject", "Copia de seguridad", "--body", "Adjunto copia de seguridad de Lodrix",
                           "--attach", "/copias/Lodrix001.zip"}));
    // A successful hand-off shows no message at all.
    EXPECT_TRUE(prompts.messages.isEmpty());

    // A PATH naming a folder that does not exist finds no mail program; the old PATH is put back
    // before the check so later tests find their tools again.
    qputenv("PATH", bin.file(QStringLiteral("nothing")).toUtf8());
    showOutcome(mailBackup(QStringLiteral("/copias/Lodrix001.zip")));
    qputenv("PATH", path);
    EXPECT_EQ(prompts.messages,
              QStringList{"MAPI no está instalado en este ordenador. No se puede enviar el e-mail."});
}
