/*
 * Tests when the backup reminder fires, what it says, and how CHECKCOPIASEG acts on it.
 * backupReminder is given the settings, the last backup's text and the day, so its tests pass
 * kToday through remind. CHECKCOPIASEG reads OPARAMETROS and the program ini file instead.
 * CheckCopiaSegTest therefore saves and restores the parameters, fixes the clock at kToday and
 * deletes the ini file before each test. RecordingBackupDialog registers itself as the backup
 * dialog for its lifetime and records the automatic flag of each run.
 */
#include "core/backupreminder.h"
#include "core/tparametros.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "recordingprompter.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace lodrix;

namespace {

const QDate kToday(2024, 5, 20);

BackupReminder remind(int avisar, const QString& ultima, bool autoCopia = false, const QString& destino = {})
{
    return backupReminder({avisar, autoCopia, destino}, ultima, kToday);
}

class RecordingBackupDialog : public BackupDialog {
public:
    RecordingBackupDialog() { setBackupDialog(this); }
    ~RecordingBackupDialog() override { setBackupDialog(nullptr); }
    void run(bool automatic) override { runs << automatic; }
    QList<bool> runs;
};

class CheckCopiaSegTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = OPARAMETROS();
        setClockForTesting([] { return QDateTime(kToday, QTime(9, 0)); });
        QFile::remove(IniFile::programIniPath());
    }
    void TearDown() override
    {
        OPARAMETROS() = saved;
        setClockForTesting({});
    }
    TParametros saved;
};

}  // namespace

TEST(BackupReminder, EachSettingRemindsFromItsDayOn)
{
    // Setting 1 reminds a day after the last backup, 2 after seven days, 3 after thirty, and 0
    // never. Each pair sits one day either side of the limit: with setting 2, a backup on 13/05
    // reminds on 20/05 and one on 14/05 does not.
    struct Case {
        int avisar;
        QDate last;
        bool reminds;
    } cases[] = {
        {2, kToday.addDays(-7), true},  {2, kToday.addDays(-6), false}, {1, kToday.addDays(-1), true},
        {1, kToday, false},             {3, kToday.addDays(-30), true}, {3, kToday.addDays(-29), false},
        {0, kToday.addDays(-400), false},
    };
    for (const Case& c : cases) {
        const BackupReminder r = remind(c.avisar, c.last.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 18:45"));
        EXPECT_EQ(r.action == BackupReminderAction::Ask, c.reminds) << c.avisar << " " << c.last.toString().toStdString();
    }
}

TEST(BackupReminder, TheTextGivesTheDateAndTimeOrSaysNever)
{
    EXPECT_EQ(remind(2, QStringLiteral("13/05/2024 18:45")).text,
              QStringLiteral("La última Copia de Seguridad se hizo el día\r\n13/05/2024 a las 18:45."));
    // An empty text, a word that is not a date, and an impossible date such as 31/02 are all read
    // as no backup ever made.
    for (const QString& never : {QString(), QStringLiteral("ayer"), QStringLiteral("31/02/2024 10:00")})
        EXPECT_EQ(remind(2, never).text, QStringLiteral("Parece que no se ha hecho nunca una Copia de Seguridad."));
    EXPECT_EQ(remind(0, {}).action, BackupReminderAction::None);
}

TEST(BackupReminder, AnAutomaticBackupNeedsADestination)
{
    const QString old = QStringLiteral("01/01/2024 10:00");
    // The backup is automatic only with both the flag and a destination; missing either one falls
    // back to asking.
    EXPECT_EQ(remind(2, old, true, QStringLiteral("/copias/conta.zip")).action, BackupReminderAction::Automatic);
    EXPECT_EQ(remind(2, old, true, {}).action, BackupReminderAction::Ask);
    EXPECT_EQ(remind(2, old, false, QStringLiteral("/copias/conta.zip")).action, BackupReminderAction::Ask);
}

TEST_F(CheckCopiaSegTest, AskingOpensTheBackupDialogOnYes)
{
    OPARAMETROS().AvisarCopias = 2;
    OPARAMETROS().AutoCopia = true;
    OPARAMETROS().DestinoCopia.clear();
    IniFile::program().writeString(QStringLiteral("COPIAS"), QStringLiteral("UltimaCopia"), QStringLiteral("13/05/2024 18:45"));
    RecordingBackupDialog dialog;
    test::RecordingPrompter prompter;
    // The queued answer 0 is the yes: the dialog runs once, not automatic, and the call is done.
    prompter.answers.enqueue(0);
    EXPECT_TRUE(runAsking([](const Answers& answers) { return CHECKCOPIASEG(answers); }).isDone());
    EXPECT_EQ(prompter.questions, QStringList{QStringLiteral(
                                      "La última Copia de Seguridad se hizo el día\r\n13/05/2024 a las 18:45.\r\n\r\n"
                                      "¿ Desea hacer una Copia de Seguridad ahora ?")});
    EXPECT_EQ(dialog.runs, QList<bool>{false});

    prompter.answers.enqueue(1);
    EXPECT_FALSE(runAsking([](const Answers& answers) { return CHECKCOPIASEG(answers); }).isDone());
    EXPECT_EQ(dialog.runs.size(), 1);
}

TEST_F(CheckCopiaSegTest, TheAutomaticBackupRunsUnaskedAndAnswersFalse)
{
    OPARAMETROS().AvisarCopias = 1;
    OPARAMETROS().AutoCopia = true;
    OPARAMETROS().DestinoCopia = QStringLiteral("/copias/conta.zip");
    RecordingBackupDialog dialog;
    test::RecordingPrompter prompter;
    // SetUp removed the ini file, so no last backup is stored and the reminder is due. With a
    // destination set, the backup runs without a question, yet the call reports not done.
    EXPECT_FALSE(runAsking([](const Answers& answers) { return CHECKCOPIASEG(answers); }).isDone());
    EXPECT_TRUE(prompter.questions.isEmpty());
    EXPECT_EQ(dialog.runs, QList<bool>{true});
}

TEST(CopiaSeg, WithoutTheBackupDialogTheProgramSaysItIsNotAvailable)
{
    test::RecordingPrompter prompter;
    // No RecordingBackupDialog exists here, so no backup dialog is registered.
    showOutcome(COPIASEG());
    EXPECT_EQ(prompter.messages, QStringList{QStringLiteral("Esta opción todavía no está disponible.")});
}
