// The journal import killed in a second process: at the moment between its
// commit and the file's removal, and at spread moments before and after.
// Imported again, the file's entries are in the journal exactly once.

#include "bookguard.h"
#include "childprocess.h"
#include "importfixture.h"
#include "imports/dataimport.h"
#include "journal/invariants.h"
#include "platform/codec.h"
#include "platform/workdir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace lodrix::test {
namespace {

// Each entry is two lines, so a complete post leaves 2 * 400 = 800 rows in Diario, the only counts
// the checks accept.
constexpr int kEntries = 400;
// Rounds 1 to 8 sleep total * round / 8 ms before the kill, so the last one waits as long as a
// whole measured import.
constexpr int kKills = 8;

class ImportKillTest : public ImportFixture {
protected:
    // With wait the child is expected to print committed after its commit and then stay alive
    // until killed, before the file is removed.
    static QStringList childArgs(bool wait)
    {
        QStringList args{QStringLiteral("journal"), QStringLiteral("001"), QStringLiteral("diario.txt")};
        if (wait)
            args << QStringLiteral("wait");
        return args;
    }
    // Clears the journal and both import records, so no round remembers an earlier one. It also
    // rewrites the file, which a finished child removes.
    void freshStart(const QByteArray& bytes)
    {
        test::writeFixtureRows(db(), QStringLiteral("DELETE FROM Diario"));
        db().Execute(QStringLiteral("DELETE FROM Importados"));
        db().Execute(QStringLiteral("DELETE FROM AsientosImportados"));
        ASSERT_TRUE(writeBytes(workingFile(QStringLiteral("diario.txt")), bytes));
    }
};

TEST_F(ImportKillTest, AJournalImportKilledAtAnyMomentPostsTheFileOnceWhenImportedAgain)
{
    QString text;
    // Entry i has number i and two lines of amount i, a debit to the bank and a credit to the
    // customer, so every entry balances.
    for (int i = 1; i <= kEntries; ++i)
        text += QStringLiteral("01/03/2024;%1;5720000000;D;Cobro;%2\r\n01/03/2024;%1;4300000001;H;Cobro;%2\r\n")
                    .arg(i)
                    .arg(i);
    const QByteArray bytes = toWindows1252(text);
    const QString path = workingFile(QStringLiteral("diario.txt"));

    freshStart(bytes);
    // The first child runs undisturbed. The time from ready to done measures one whole import,
    // floored at 20 ms so the later sleeps differ: with total = 20, round 4 sleeps 20 * 4 / 8 = 10
    // ms.
    qint64 total = 0;
    {
        ChildProcess child(QStringLiteral(IMPORT_CHILD), childArgs(false));
        ASSERT_EQ(child.readLine(), QStringLiteral("ready"));
        QElapsedTimer timer;
        timer.start();
        ASSERT_EQ(child.readLine(), QStringLiteral("done"));
        total = qMax<qint64>(timer.elapsed(), 20);
    }
    // The undisturbed run is the baseline: all 800 rows posted and the file removed.
    ASSERT_EQ(count(QStringLiteral("Diario")), 2 * kEntries);
    ASSERT_FALSE(QFile::exists(path));

    ImportSettings settings;
    settings.journalFile = QStringLiteral("diario.txt");
    // Nine rounds: round 0 kills at the committed report, and rounds 1 to 8 kill after the spread
    // sleeps.
    for (int round = 0; round <= kKills; ++round) {
        freshStart(bytes);
        {
            // Round 0 dies exactly between the commit and the removal; the
            // others at moments spread over the whole import.
            ChildProcess child(QStringLiteral(IMPORT_CHILD), childArgs(round == 0));
            ASSERT_EQ(child.readLine(), QStringLiteral("ready")) << round;
            if (round == 0)
                ASSERT_EQ(child.readLine(), QStringLiteral("committed"));
            else
                QThread::msleep(unsigned(total * round / kKills));
            child.killNow();
        }
        const bool left = QFile::exists(path);
        const qint64 posted = count(QStringLiteral("Diario"));
        // A kill leaves all the rows or none of them.
        EXPECT_TRUE(posted == 0 || posted == 2 * kEntries) << round << ": " << posted;
        if (round == 0) {
            EXPECT_TRUE(left);
            EXPECT_EQ(posted, 2 * kEntries);
        }
        // Only a file still present is imported again. When its rows were already posted, the last
        // journal status must report the earlier import, and the count below proves nothing was
        // added twice.
        if (left) {
            monitor.journal.clear();
            DataImport again(*company, settings, monitor);
            again.run();
            if (posted > 0) {
                EXPECT_TRUE(monitor.journal.last().startsWith(QStringLiteral("Este fichero ya se importó el ")))
                    << round;
            }
        }
        // Whatever moment the kill hit, the book ends with the 800 rows once and its invariants
        // hold.
        EXPECT_EQ(count(QStringLiteral("Diario")), 2 * kEntries) << round;
        EXPECT_EQ(checkBookInvariants(db()), QStringList()) << round;
    }
}

}  // namespace
}  // namespace lodrix::test
