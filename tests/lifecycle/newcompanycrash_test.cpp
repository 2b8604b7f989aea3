// The wizard's creation of a company in a second process: killed at each
// moment its progress shows, or short of disk space. Afterwards there is
// either no company or a whole one, and a failure says why.

#include "childprocess.h"
#include "core/empresas.h"
#include "lifecycle/modelcompanies.h"
#include "newcompanyfixture.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>

namespace lodrix::test {
namespace {

// A numeric code: its file is enciphered as it is built.
const QString kCode = QStringLiteral("003");

class NewCompanyCrash : public ::testing::Test {
protected:
    // How many pieces of progress a whole creation shows.
    static int stepsOfACreation()
    {
        ChildProcess child(QStringLiteral(LIFECYCLE_CHILD), {QStringLiteral("newcompany"), kCode, QStringLiteral("stepped")});
        int steps = 0;
        for (QString line = child.readLine(); line == QStringLiteral("step"); line = child.readLine()) {
            ++steps;
            child.go();
        }
        return steps;
    }

    // Lets the creation show `steps` pieces of progress and kills it while
    // it waits after the last one.
    static void killAfterStep(int steps)
    {
        ChildProcess child(QStringLiteral(LIFECYCLE_CHILD), {QStringLiteral("newcompany"), kCode, QStringLiteral("stepped")});
        for (int n = 1; n < steps; ++n) {
            ASSERT_EQ(child.readLine(), QStringLiteral("step"));
            child.go();
        }
        ASSERT_EQ(child.readLine(), QStringLiteral("step"));
        child.killNow();
    }

    QStringList filesOfTheCode() const
    {
        return QDir(folder.path()).entryList({QStringLiteral("Conta003*")}, QDir::Files | QDir::Hidden);
    }

    WorkingFolder folder;
    RecordingPrompter prompts;
};

TEST_F(NewCompanyCrash, AKilledCreationLeavesNoCompanyOrAWholeOne)
{
    const int steps = stepsOfACreation();
    ASSERT_GT(steps, 20);
    ASSERT_TRUE(QFile::remove(companyFile(kCode)));
    // Spread over the build, and every moment of its end, where the file
    // takes the company's name.
    QList<int> moments;
    for (int n = 1; n < steps - 4; n += steps / 8)
        moments << n;
    for (int n = steps - 4; n <= steps; ++n)
        moments << n;
    for (const int n : moments) {
        SCOPED_TRACE(testing::Message() << "killed after step " << n << " of " << steps);
        killAfterStep(n);
        if (companyFileExists(kCode)) {
            const CompanyFileInfo info = GETEMPRE(companyFile(kCode));
            EXPECT_FALSE(info.damaged);
            EXPECT_EQ(info.entry, kCode + QStringLiteral(" - Nueva 003"));
            CompanyConnection c(kCode);
            EXPECT_EQ(c.db.QueryValue(QStringLiteral("SELECT Fecha FROM Config")).toDate(), QDate(2024, 1, 1));
            EXPECT_EQ(c.text(QStringLiteral("SELECT PGC2008 FROM Config")), QStringLiteral("S"));
            ASSERT_TRUE(QFile::remove(companyFile(kCode)));
        }
        // Whatever the kill left behind does not stop the code being used.
        ASSERT_TRUE(buildCompany(kCode, 2024));
        ASSERT_TRUE(QFile::remove(companyFile(kCode)));
    }
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(u'\n').toStdString();
}

TEST_F(NewCompanyCrash, KilledModelCompaniesAreMadeWholeOrNotAtAll)
{
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(ChildProcess(QStringLiteral(LIFECYCLE_CHILD), {QStringLiteral("models")}).finish(), QStringLiteral("done"));
    const qint64 whole = std::max<qint64>(timer.elapsed(), 20);
    constexpr int kKills = 8;
    for (int n = 1; n <= kKills; ++n) {
        for (const ModelCompany& model : modelCompanies())
            QFile::remove(companyFile(QString::fromLatin1(model.code)));
        const int delay = int(whole * n / (kKills + 1));
        SCOPED_TRACE(testing::Message() << "killed after " << delay << " of " << whole << " ms");
        {
            ChildProcess child(QStringLiteral(LIFECYCLE_CHILD), {QStringLiteral("models")});
            QThread::msleep(delay);
            child.killNow();
        }
        // What the kill left is either taken as it is or made again.
        ensureModelCompanies();
        for (const ModelCompany& model : modelCompanies()) {
            const QString code = QString::fromLatin1(model.code);
            ASSERT_TRUE(companyFileExists(code)) << model.code;
            CompanyConnection c(code);
            EXPECT_EQ(c.text(QStringLiteral("SELECT Nombre FROM Config")), QString::fromUtf8(model.name));
            EXPECT_GT(c.count(QStringLiteral("Cuentas")), 100) << model.code;
        }
    }
}

TEST_F(NewCompanyCrash, ACreationShortOfDiskSpaceSaysWhyAndLeavesNothing)
{
    ASSERT_TRUE(buildCompany(kCode, 2024));
    const qint64 whole = QFileInfo(companyFile(kCode)).size();
    ASSERT_TRUE(QFile::remove(companyFile(kCode)));
    // Room for a few pages, for half the file, and for nearly all of it;
    // never a whole number of pages, as a disk rarely fills on a page's edge.
    for (const qint64 room : {qint64(3 * 4096 + 100), whole / 2 + 100, whole - 4096 + 100}) {
        SCOPED_TRACE(testing::Message() << "room for " << room << " bytes of " << whole);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISK_ROOM"), QString::number(room));
        ChildProcess child(QStringLiteral(LIFECYCLE_CHILD), {QStringLiteral("newcompany"), kCode}, env);
        const QString said = child.finish();
        EXPECT_TRUE(said.startsWith(QStringLiteral("failed"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("Motivo: el disco está lleno."))) << said.toStdString();
        EXPECT_EQ(filesOfTheCode(), QStringList());
    }
}

}  // namespace
}  // namespace lodrix::test
