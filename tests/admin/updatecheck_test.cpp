/*
 * Tests the update check's own decisions with FakeHttp serving fixed answers. Each download is
 * queued and ends only when finishAll runs it, so the fixture's run settles every download before
 * the test asserts. Answers are looked up by address; unknown addresses fail with 404, and a
 * success writes the body to the requested file. The fixture serves version 2.10, signed by a
 * trusted test key, against a running version of 2.00.
 */
#include "admin/updateswitches.h"
#include "core/errorlogs.h"
#include "platform/httpclient.h"
#include "releasesigner.h"
#include "updatecheckfixture.h"

#include <QFileInfo>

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
            // Addresses without an answer behave as a 404.
            const Answer answer = it == answers.end() ? Answer{404, {}} : it->second;
            if (answer.status != 200) {
                done({false, answer.status, QStringLiteral("Error %1").arg(answer.status)});
                return;
            }
            // A body over maxBytes fails with status 200 and a size message, before any file is
            // written.
            if (answer.body.size() > request.maxBytes) {
                done({false, 200, QStringLiteral("demasiado grande")});
                return;
            }
            QFile file(request.fileName);
            // Truncate replaces any earlier file of the same name.
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(answer.body);
            file.close();
            done({true, 200, {}});
        });
    }
    void finishAll()
    {
        // The loop reads the queue afresh on each pass, so downloads queued by a finishing
        // callback, such as the package after the version file, also end in this call.
        while (!pending_.empty()) {
            // Taking the callback off the queue before calling it keeps the deque consistent when
            // the callback queues more work.
            auto next = pending_.front();
            pending_.pop_front();
            next();
        }
    }

private:
    std::deque<std::function<void()>> pending_;
};

// The check's own rules, with downloads that end when the test says so; the
// download flows and the attacks run against a local HTTPS server instead.
class UpdateCheckTest : public test::UpdateCheckFixture {
protected:
    void SetUp() override
    {
        UpdateCheckFixture::SetUp();
        // The fake is installed before any check is made; TearDown removes it before the base
        // class restores the clock.
        setHttpClient(&http);
        signer.trust();
        serve(QStringLiteral("2.10"), package);
    }
    void TearDown() override
    {
        setHttpClient(nullptr);
        UpdateCheckFixture::TearDown();
    }
    void settle() override { http.finishAll(); }
    QStringList addresses() const override { return {kVersionUrl, kPackageUrl}; }
    void serve(const QString& version, const QByteArray& bytes)
    {
        // bytes shapes only the version file. The package address always answers with the member
        // package, and the signature is served at the version address plus .sig.
        const QByteArray file = test::versionFileFor(version, bytes);
        http.answers[kVersionUrl] = {200, file};
        http.answers[kVersionUrl + QStringLiteral(".sig")] = {200, signer.sign(file)};
        http.answers[kPackageUrl] = {200, package};
    }

    test::ReleaseSigner signer;
    FakeHttp http;
    // 5000 bytes: the package the default version file is built from.
    QByteArray package = QByteArray(5000, 'd');
};

TEST_F(UpdateCheckTest, MainWindowRefusingToCloseInstallsNothing)
{
    auto check = newCheck();
    run(*check, false);
    // Because the main window refuses to close, INSTALAR hands nothing over and the downloaded
    // state stays.
    ui.closes = false;
    check->INSTALAR();
    EXPECT_TRUE(handedOver.isEmpty());
    EXPECT_EQ(state(), kDownloadedMark);
}

TEST_F(UpdateCheckTest, UpToDateIsShownOnlyWhenForced)
{
    // Serving the running version, 2.00, means there is nothing new.
    serve(QStringLiteral("2.00"), package);
    auto check = newCheck();
    run(*check, false);
    // An automatic check with nothing new shows nothing. Only a forced one reports searching and
    // up to date, and the package is never requested.
    EXPECT_TRUE(ui.events.isEmpty());
    run(*check, true);
    EXPECT_EQ(ui.events, (QStringList{QStringLiteral("buscando"), QStringLiteral("fin buscando"), QStringLiteral("actualizado")}));
    EXPECT_FALSE(http.requests.contains(kPackageUrl));
}

TEST_F(UpdateCheckTest, WeeklyPeriodAsksOnlyAfterSevenDays)
{
    // Automatic checks are on, with the period value this test calls weekly.
    ASSERT_TRUE(writeUpdateSwitches({true, 2}));
    auto check = newCheck();
    run(*check, false);
    for (const auto& [days, requests] : {std::pair{6, 0}, std::pair{8, 2}}) {
        // At six days old the file is inside the period, so no request is made. At eight days it
        // is past the period, so the version file and its signature are fetched, while the same
        // version's package on disk is kept.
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

    // Only a check made with the diagnostic flag logs. For the file aged eight days it logs the
    // file's date, a limit seven days before kToday, and the verdict that the file is older.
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
    // With automatic checks off, the automatic run asks for nothing, but the forced one still
    // does.
    ASSERT_TRUE(writeUpdateSwitches({false, 1}));
    auto check = newCheck();
    run(*check, false);
    EXPECT_TRUE(http.requests.isEmpty());
    run(*check, true);
    EXPECT_FALSE(http.requests.isEmpty());
}

// Whoever can write the download folder can leave a version file naming
// their own package, dated so that no automatic check asks the service.
TEST_F(UpdateCheckTest, PlantedVersionFileAndPackageAreNeitherOfferedNorHandedOver)
{
    const QByteArray planted(5000, 'e');
    const QByteArray file = test::versionFileFor(QStringLiteral("2.10"), planted);
    test::ReleaseSigner stranger;
    ASSERT_TRUE(QDir().mkpath(downloads.path()));
    ASSERT_TRUE(test::writeBytes(downloads.file(QStringLiteral("version.txt")), file));
    ASSERT_TRUE(test::writeBytes(downloads.file(QStringLiteral("version.txt.sig")), stranger.sign(file)));
    ASSERT_TRUE(test::writeBytes(downloads.file(QStringLiteral("lodrix.deb")), planted));
    // The planted version file is signed with a key that is not trusted, and 2.10 is marked
    // downloaded, as if the check had readied it.
    ASSERT_TRUE(IniFile::program().writeString(kReleaseSection, QStringLiteral("2.10"), kDownloadedMark));

    auto check = newCheck();
    run(*check, false);
    // The recent local file means no request is made, yet its signature fails. Only the error
    // indicator shows, and the planted package is removed.
    EXPECT_TRUE(http.requests.isEmpty());
    EXPECT_EQ(ui.events, QStringList{QStringLiteral("indicador de error")});
    check->INSTALAR();
    EXPECT_FALSE(ui.events.contains(QStringLiteral("oferta 2.10")));
    EXPECT_TRUE(handedOver.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(check->packagePath()));
}

TEST_F(UpdateCheckTest, OnlyHttpsAddressesAreUsed)
{
    auto check = newCheck();
    // A plain http version address is refused before any request, and the forced check shows an
    // error box.
    check->SETUPDATEURL(QStringList{QStringLiteral("http://updates.test/lodrix.txt"), kPackageUrl});
    run(*check, true);
    EXPECT_TRUE(http.requests.isEmpty());
    EXPECT_TRUE(ui.events.contains(QStringLiteral("caja de error")));
}

TEST_F(UpdateCheckTest, NothingHappensBeforeAProductIsKnown)
{
    // This check is built directly, with no addresses and no product or file names passed to
    // ACTUALIZAR, so nothing is requested or shown.
    UpdateCheck check(ui, {downloads.path(), QStringLiteral("2.00"), {}});
    check.ACTUALIZAR(true);
    http.finishAll();
    EXPECT_TRUE(http.requests.isEmpty());
    EXPECT_TRUE(ui.events.isEmpty());
}

}  // namespace
}  // namespace lodrix
