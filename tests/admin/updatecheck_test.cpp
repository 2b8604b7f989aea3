#include "admin/updatecheck.h"
#include "core/errorlogs.h"

#include "admin/updateswitches.h"
#include "platform/clock.h"
#include "platform/httpclient.h"
#include "platform/inifile.h"
#include "recordingupdateui.h"
#include "releasesigner.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace lodrix {
namespace {

const QString kVersionUrl = QStringLiteral("https://updates.test/lodrix.txt");
const QString kPackageUrl = QStringLiteral("https://updates.test/lodrix.deb");

// Serves fixed answers; the downloads end only when the test runs them.
class FakeHttp : public HttpClient {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
    };
    std::map<QString, Answer> answers;
    QStringList requests;

    QByteArray post(const HttpPost&) override { return {}; }
    void download(const HttpDownload& request, HttpDownloadDone done) override
    {
        requests << request.url.toString();
        pending_.push_back([this, request, done] {
            const auto it = answers.find(request.url.toString());
            const Answer answer = it == answers.end() ? Answer{404, {}} : it->second;
            if (answer.status != 200) {
                done({false, answer.status, QStringLiteral("Error %1").arg(answer.status)});
                return;
            }
            if (answer.body.size() > request.maxBytes) {
                done({false, 200, QStringLiteral("demasiado grande")});
                return;
            }
            QFile file(request.fileName);
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(answer.body);
            file.close();
            done({true, 200, {}});
        });
    }
    void finishAll()
    {
        while (!pending_.empty()) {
            auto next = pending_.front();
            pending_.pop_front();
            next();
        }
    }

private:
    std::deque<std::function<void()>> pending_;
};

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setHttpClient(&http);
        setClockForTesting([] { return QDateTime(QDate(2026, 6, 15), QTime(12, 0)); });
        signer.trust();
        serve(QStringLiteral("2.10"), package);
    }
    void TearDown() override
    {
        setHttpClient(nullptr);
        setClockForTesting({});
    }
    void serve(const QString& version, const QByteArray& bytes)
    {
        const QByteArray file = test::versionFileFor(version, bytes);
        http.answers[kVersionUrl] = {200, file};
        http.answers[kVersionUrl + QStringLiteral(".sig")] = {200, signer.sign(file)};
        http.answers[kPackageUrl] = {200, package};
    }
    std::unique_ptr<UpdateCheck> newCheck(bool diagnostic = false)
    {
        auto check = std::make_unique<UpdateCheck>(
            ui, UpdateCheck::Setup{downloads.path(), QStringLiteral("2.00"),
                                   [this](const QString& p, const QStringList& a) {
                                       handedOver << p + QLatin1Char(' ') + a.join(QLatin1Char(' '));
                                       return true;
                                   },
                                   diagnostic});
        check->SETUPDATEURL(QStringList{kVersionUrl, kPackageUrl});
        return check;
    }
    void run(UpdateCheck& check, bool force)
    {
        check.ACTUALIZAR(force, QStringLiteral("Lodrix"), QStringLiteral("lodrix.deb"));
        http.finishAll();
    }
    QString state() const { return IniFile::program().readString(kReleaseSection, QStringLiteral("2.10")); }
    void ageVersionFile(int days)
    {
        QFile file(QDir(downloads.path()).filePath(QStringLiteral("version.txt")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 6, 15).addDays(-days), QTime(12, 0)),
                                     QFileDevice::FileModificationTime));
    }

    test::WorkingFolder folder;
    test::TestFolder downloads;
    test::ReleaseSigner signer;
    FakeHttp http;
    test::RecordingUpdateUi ui;
    QStringList handedOver;
    QByteArray package = QByteArray(5000, 'd');
};

TEST_F(UpdateCheckTest, GoodFlowOffersAndHandsOverTheVerifiedPackage)
{
    auto check = newCheck();
    run(*check, false);
    EXPECT_EQ(http.requests, (QStringList{kVersionUrl, kVersionUrl + QStringLiteral(".sig"), kPackageUrl}));
    EXPECT_EQ(ui.events, QStringList{QStringLiteral("preparado")});
    EXPECT_EQ(state(), kDownloadedMark);
    EXPECT_FALSE(QFileInfo::exists(check->packagePath() + QStringLiteral(".descarga")));

    check->INSTALAR();
    EXPECT_EQ(handedOver, QStringList{QStringLiteral("xdg-open ") + check->packagePath()});
    EXPECT_EQ(state(), QStringLiteral("15/06/2026"));
}

TEST_F(UpdateCheckTest, MainWindowRefusingToCloseInstallsNothing)
{
    auto check = newCheck();
    run(*check, false);
    ui.closes = false;
    check->INSTALAR();
    EXPECT_TRUE(handedOver.isEmpty());
    EXPECT_EQ(state(), kDownloadedMark);
}

TEST_F(UpdateCheckTest, LaterThenRestartOffersWithoutARequest)
{
    auto check = newCheck();
    run(*check, false);
    ui.answer = UpdateCheckUi::Offer::Later;
    check->INSTALAR();
    EXPECT_EQ(state(), kDownloadedMark);

    http.requests.clear();
    ui.events.clear();
    auto restarted = newCheck();
    run(*restarted, false);
    EXPECT_TRUE(http.requests.isEmpty());
    EXPECT_EQ(ui.events, QStringList{QStringLiteral("preparado")});
}

TEST_F(UpdateCheckTest, DeclinedReleaseIsFetchedAgainOnlyWhenForced)
{
    auto check = newCheck();
    run(*check, false);
    ui.answer = UpdateCheckUi::Offer::Declined;
    check->INSTALAR();
    EXPECT_EQ(state(), kDeclinedMark);
    EXPECT_TRUE(ui.events.contains(QStringLiteral("quitar preparado")));

    ageVersionFile(1);
    http.requests.clear();
    run(*check, false);
    EXPECT_EQ(http.requests.size(), 2);  // the version file and its signature, no package
    run(*check, true);
    EXPECT_TRUE(http.requests.contains(kPackageUrl));
    EXPECT_EQ(http.requests.count(kPackageUrl), 1);
}

TEST_F(UpdateCheckTest, DownloadErrorsBySourceOfTheCheck)
{
    const struct {
        int status;
        bool force;
        QStringList events;
    } cases[] = {
        {404, false, {}},
        {404, true, {QStringLiteral("buscando"), QStringLiteral("fin buscando")}},
        {500, false, {QStringLiteral("indicador de error")}},
        {500, true, {QStringLiteral("buscando"), QStringLiteral("fin buscando"), QStringLiteral("caja de error")}},
    };
    for (const auto& c : cases) {
        http.answers[kVersionUrl].status = c.status;
        ui.events.clear();
        auto check = newCheck();
        run(*check, c.force);
        EXPECT_EQ(ui.events, c.events) << c.status << c.force;
    }
}

TEST_F(UpdateCheckTest, UpToDateIsShownOnlyWhenForced)
{
    serve(QStringLiteral("2.00"), package);
    auto check = newCheck();
    run(*check, false);
    EXPECT_TRUE(ui.events.isEmpty());
    run(*check, true);
    EXPECT_EQ(ui.events, (QStringList{QStringLiteral("buscando"), QStringLiteral("fin buscando"), QStringLiteral("actualizado")}));
    EXPECT_FALSE(http.requests.contains(kPackageUrl));
}

TEST_F(UpdateCheckTest, AttacksEndWithNothingOfferedNorHandedOver)
{
    const QByteArray good = test::versionFileFor(QStringLiteral("2.10"), package);
    test::ReleaseSigner stranger;
    QByteArray tamperedFile = good;
    tamperedFile.replace("2.10", "2.11");
    QByteArray tamperedPackage = package;
    tamperedPackage[100] = 'x';
    const QByteArray older = test::versionFileFor(QStringLiteral("1.90"), package);
    const struct {
        const char* name;
        QByteArray file;
        QByteArray signature;
        QByteArray served;
    } cases[] = {
        {"tampered version file", tamperedFile, signer.sign(good), package},
        {"signature by another key", good, stranger.sign(good), package},
        {"no signature", good, QByteArray(), package},
        {"tampered package", good, signer.sign(good), tamperedPackage},
        {"truncated package", good, signer.sign(good), package.left(4000)},
        {"longer package", good, signer.sign(good), package + "x"},
        {"older signed version", older, signer.sign(older), package},
    };
    for (const auto& c : cases) {
        http.answers[kVersionUrl] = {200, c.file};
        http.answers[kVersionUrl + QStringLiteral(".sig")] = {200, c.signature};
        http.answers[kPackageUrl] = {200, c.served};
        ui.events.clear();
        auto check = newCheck();
        run(*check, true);
        check->INSTALAR();
        EXPECT_FALSE(ui.events.contains(QStringLiteral("preparado"))) << c.name;
        EXPECT_TRUE(handedOver.isEmpty()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(check->packagePath())) << c.name;
        EXPECT_FALSE(QFileInfo::exists(check->packagePath() + QStringLiteral(".descarga"))) << c.name;
    }
}

TEST_F(UpdateCheckTest, PlantedPackageMarkedDownloadedIsDeletedNotOffered)
{
    auto check = newCheck();
    run(*check, false);
    QFile planted(check->packagePath());
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly | QIODevice::Truncate));
    planted.write(QByteArray(5000, 'e'));
    planted.close();
    ui.events.clear();

    auto restarted = newCheck();
    run(*restarted, false);
    restarted->INSTALAR();
    EXPECT_FALSE(ui.events.contains(QStringLiteral("preparado")));
    EXPECT_FALSE(ui.events.contains(QStringLiteral("oferta 2.10")));
    EXPECT_TRUE(handedOver.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(restarted->packagePath()));
}

TEST_F(UpdateCheckTest, WeeklyPeriodAsksOnlyAfterSevenDays)
{
    ASSERT_TRUE(writeUpdateSwitches({true, 2}));
    auto check = newCheck();
    run(*check, false);
    for (const auto& [days, requests] : {std::pair{6, 0}, std::pair{8, 2}}) {
        ageVersionFile(days);
        http.requests.clear();
        run(*check, false);
        EXPECT_EQ(http.requests.size(), requests) << days;  // the package is kept: no third request
    }
}

TEST_F(UpdateCheckTest, TheDiagnosticArgumentLogsTheDateComparison)
{
    ASSERT_TRUE(writeUpdateSwitches({true, 2}));
    auto quiet = newCheck();
    run(*quiet, false);
    EXPECT_TRUE(readErrorLog(errorLogPath()).isEmpty());

    auto check = newCheck(true);
    ageVersionFile(8);
    run(*check, false);
    const QString log = QString::fromLatin1(readErrorLog(errorLogPath()));
    EXPECT_TRUE(log.contains(QStringLiteral("fichero de versión local 07/06/2026"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("fecha límite 08/06/2026"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("el fichero es anterior a la fecha límite"))) << log.toStdString();
}

TEST_F(UpdateCheckTest, SwitchedOffAutomaticCheckAsksNothingButTheMenuDoes)
{
    ASSERT_TRUE(writeUpdateSwitches({false, 1}));
    auto check = newCheck();
    run(*check, false);
    EXPECT_TRUE(http.requests.isEmpty());
    run(*check, true);
    EXPECT_FALSE(http.requests.isEmpty());
}

TEST_F(UpdateCheckTest, OnlyHttpsAddressesAreUsed)
{
    auto check = newCheck();
    check->SETUPDATEURL(QStringList{QStringLiteral("http://updates.test/lodrix.txt"), kPackageUrl});
    run(*check, true);
    EXPECT_TRUE(http.requests.isEmpty());
    EXPECT_TRUE(ui.events.contains(QStringLiteral("caja de error")));
}

TEST_F(UpdateCheckTest, NothingHappensBeforeAProductIsKnown)
{
    UpdateCheck check(ui, {downloads.path(), QStringLiteral("2.00"), {}});
    check.ACTUALIZAR(true);
    http.finishAll();
    EXPECT_TRUE(http.requests.isEmpty());
    EXPECT_TRUE(ui.events.isEmpty());
}

}  // namespace
}  // namespace lodrix
