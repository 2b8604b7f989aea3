// The update check against a real HTTPS server on 127.0.0.1 that counts the
// requests, through the program's own network client. The server's
// certificate, the release keys and the signatures are made by the
// `openssl` command, as the maker's release tool would make them; the
// client trusts that certificate only while a test runs.

#include "admin/releasesignature.h"
#include "platform/httpclient.h"
#include "releasesigner.h"
#include "updatecheckfixture.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>

#include <map>

namespace lodrix {
namespace {

// Arguments as a list, never a shell; the output is the test's noise only.
bool runOpenssl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    // The call fails when openssl cannot start or runs past 30 seconds; only a normal exit with
    // code 0 counts as success.
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// An Ed25519 release key in a folder of its own.
class OpensslSigner {
public:
    // Generates an Ed25519 private key in PEM, then exports its public key as DER. Any failure
    // leaves publicKey_ empty and ok() false.
    explicit OpensslSigner(const QString& folder) : folder_(folder)
    {
        const QString publicDer = folder_ + QStringLiteral("/public.der");
        if (!runOpenssl({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                         QStringLiteral("-out"), key()})
            || !runOpenssl({QStringLiteral("pkey"), QStringLiteral("-in"), key(), QStringLiteral("-pubout"),
                            QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-out"), publicDer}))
            return;
        // The DER form is a fixed 12-byte header, then the raw key.
        const QByteArray der = test::readBytes(publicDer);
        // 44 bytes is the 12-byte header plus the 32-byte raw key; any other size leaves the key
        // empty.
        if (der.size() == 44)
            publicKey_ = der.right(32);
    }
    bool ok() const { return !publicKey_.isEmpty(); }
    // Installs the raw public key as the one release signatures are checked against; the HTTPS
    // fixture's TearDown clears it again.
    void trust() const { setReleasePublicKeyForTests(publicKey_); }
    QByteArray sign(const QByteArray& bytes) const
    {
        const QString in = folder_ + QStringLiteral("/signed");
        const QString out = in + QStringLiteral(".sig");
        // Removing the old signature keeps a failed run from returning the previous one. Failure
        // gives an empty array, which is also what the no-signature case serves.
        QFile::remove(out);
        // -rawin has openssl sign the bytes themselves, which Ed25519 requires because it does not
        // sign a precomputed digest.
        if (!test::writeBytes(in, bytes)
            || !runOpenssl({QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"),
                            QStringLiteral("-inkey"), key(), QStringLiteral("-in"), in, QStringLiteral("-out"), out}))
            return {};
        return test::readBytes(out);
    }

private:
    QString key() const { return folder_ + QStringLiteral("/key.pem"); }
    QString folder_;
    QByteArray publicKey_;
};

// Made once for the whole executable: the command is the slow part.
struct OpensslMaterial {
    // Members start in declaration order, so the folders exist before the signers and the
    // certificate command use their paths.
    test::TestFolder folder;
    test::TestFolder releaseFolder;
    test::TestFolder strangerFolder;
    OpensslSigner release{releaseFolder.path()};
    OpensslSigner stranger{strangerFolder.path()};
    QString certificate = folder.file(QStringLiteral("cert.pem"));
    QString certificateKey = folder.file(QStringLiteral("cert-key.pem"));
    bool certificateMade = runOpenssl(
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
         QStringLiteral("-keyout"), certificateKey, QStringLiteral("-out"), certificate, QStringLiteral("-days"),
         QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
         QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // All three pieces must have been made for the suite to run.
    bool ok() const { return certificateMade && release.ok() && stranger.ok(); }
};

class LocalHttpsServer {
public:
    // One answer per path; a non-empty location adds a Location header for redirects.
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray location;
        qsizetype cutAt = -1;  // the connection drops after this many bytes of the body
    };
    std::map<QByteArray, Answer> answers;
    QList<QByteArray> requests;

    bool start(const OpensslMaterial& material)
    {
        // The server presents the certificate that was made, with its EC key.
        const auto certs = QSslCertificate::fromPath(material.certificate);
        QFile keyFile(material.certificateKey);
        if (certs.isEmpty() || !keyFile.open(QIODevice::ReadOnly))
            return false;
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(certs.first());
        config.setPrivateKey(QSslKey(&keyFile, QSsl::Ec));
        server_.setSslConfiguration(config);
        // The old default is saved for the destructor. A default that also trusts the certificate
        // as an authority is then installed, so the program's client accepts the server.
        previous_ = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = previous_;
        trusting.addCaCertificates(certs);
        QSslConfiguration::setDefaultConfiguration(trusting);
        QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, &server_, [this] { accept(); });
        // Listening on the loopback address with port 0 lets the system pick a free port, which
        // url reads back.
        return server_.listen(QHostAddress::LocalHost);
    }
    ~LocalHttpsServer() { QSslConfiguration::setDefaultConfiguration(previous_); }
    QString url(const char* path) const
    {
        // The path follows the port directly, so it must start with a slash.
        return QStringLiteral("https://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QLatin1String(path));
    }

private:
    void accept()
    {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                buffer_[socket] += socket->readAll();
                // Bytes gather per socket until the blank line that ends the request headers, so a
                // request split across several reads is parsed only once it is whole.
                if (!buffer_[socket].contains("\r\n\r\n"))
                    return;
                // The path is the request line's second word, so GET /lodrix.txt HTTP/1.1 gives
                // /lodrix.txt. The buffer is dropped once the head has been read.
                const QByteArray path = buffer_[socket].split(' ').value(1);
                buffer_.remove(socket);
                requests << path;
                const auto it = answers.find(path);
                // Unknown paths get a 404 whose body is no.
                const Answer answer = it == answers.end() ? Answer{404, "no", {}} : it->second;
                // Content-Length always gives the full body's size, so a cut answer is shorter
                // than announced. With cutAt at 200000 of 300000 bytes, the client sees the
                // connection end 100000 bytes early.
                QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nContent-Length: "
                    + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n";
                if (!answer.location.isEmpty())
                    head += "Location: " + answer.location + "\r\n";
                socket->write(head + "\r\n" + (answer.cutAt < 0 ? answer.body : answer.body.left(answer.cutAt)));
                // Each answer closes its connection, and the socket deletes itself once
                // disconnected.
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    QSslServer server_;
    QSslConfiguration previous_;
    QHash<QTcpSocket*, QByteArray> buffer_;
};

// The network client, counting the downloads whose callbacks have not yet
// returned: when none is left the check has gone as far as it can go.
// `settle` runs the event loop until then, without polling.
class TrackingHttp : public HttpClient {
public:
    // Wraps the program's current client and installs itself in its place; the destructor installs
    // null.
    TrackingHttp() : network_(httpClient()) { setHttpClient(this); }
    ~TrackingHttp() override { setHttpClient(nullptr); }
    QByteArray post(const HttpPost& request) override { return network_.post(request); }
    void download(const HttpDownload& request, HttpDownloadDone done) override
    {
        // The count rises before the real download starts.
        ++pending_;
        network_.download(request, [this, done](const HttpDownloadResult& result) {
            // done runs before the count drops. So a download that done starts, such as the
            // package after a valid version file, is counted before the count can reach zero and
            // end settle early.
            done(result);
            if (--pending_ == 0)
                emptied_.quit();
        });
    }
    // False when the downloads had not ended within `timeoutMs`.
    bool settle(int timeoutMs)
    {
        // With nothing pending it returns at once, since no callback would ever quit the loop.
        if (pending_ == 0)
            return true;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &emptied_, [this] { emptied_.exit(1); });
        limit.start(timeoutMs);
        // exec returns 0 through quit when the count empties, or 1 through the timer's exit.
        return emptied_.exec() == 0;
    }

private:
    HttpClient& network_;
    int pending_ = 0;
    QEventLoop emptied_;
};

class UpdateCheckHttpsTest : public test::UpdateCheckFixture {
protected:
    // The material is created before the suite's first test and deleted after its last, so every
    // test shares the same keys and certificate.
    static void SetUpTestSuite() { material = new OpensslMaterial; }
    static void TearDownTestSuite()
    {
        delete material;
        material = nullptr;
    }
    void SetUp() override
    {
        UpdateCheckFixture::SetUp();
        // A failed openssl step stops this test, not the whole executable.
        ASSERT_TRUE(material->ok()) << "the openssl command could not make the keys";
        ASSERT_TRUE(server.start(*material));
        material->release.trust();
        // Every test starts with the 2.10 version file built from package and signed by the
        // release key, plus the package itself.
        serve(good, material->release.sign(good), package);
    }
    void TearDown() override
    {
        // Clears the trusted release key before the clock is restored.
        setReleasePublicKeyForTests({});
        UpdateCheckFixture::TearDown();
    }
    // The wait is bounded at twenty seconds; going past it fails the test.
    void settle() override { ASSERT_TRUE(http.settle(20000)) << "the check's downloads did not end"; }
    QStringList addresses() const override { return {server.url("/lodrix.txt"), server.url("/lodrix.deb")}; }
    void serve(const QByteArray& file, const QByteArray& signature, const QByteArray& served)
    {
        server.answers["/lodrix.txt"] = {200, file};
        server.answers["/lodrix.txt.sig"] = {200, signature};
        server.answers["/lodrix.deb"] = {200, served};
    }

    static inline OpensslMaterial* material = nullptr;
    LocalHttpsServer server;
    TrackingHttp http;
    // 300000 bytes, large enough for the truncation and cut cases to fall mid-package.
    QByteArray package = QByteArray(300000, 'd');
    QByteArray good = test::versionFileFor(QStringLiteral("2.10"), package);
    // The order in which the check requests them: version file, signature, package.
    const QList<QByteArray> allThree{"/lodrix.txt", "/lodrix.txt.sig", "/lodrix.deb"};
};

TEST_F(UpdateCheckHttpsTest, GoodReleaseIsReadiedOfferedAndTheVerifiedFileHandedOverOnce)
{
    auto check = newCheck();
    run(*check, false);
    // An automatic run fetches all three in order and shows only the ready indicator, and the
    // temporary .descarga file is gone.
    EXPECT_EQ(server.requests, allThree);
    EXPECT_EQ(ui.events, QStringList{QStringLiteral("preparado")});
    EXPECT_EQ(state(), kDownloadedMark);
    EXPECT_FALSE(QFileInfo::exists(check->packagePath() + QStringLiteral(".descarga")));

    // Installing offers 2.10 and hands the package to xdg-open, leaving the verified bytes on disk
    // with no further request. The state becomes kToday's date in day/month/year form.
    check->INSTALAR();
    EXPECT_EQ(ui.events, (QStringList{QStringLiteral("preparado"), QStringLiteral("oferta 2.10")}));
    EXPECT_EQ(handedOver, QStringList{QStringLiteral("xdg-open ") + check->packagePath()});
    EXPECT_EQ(test::readBytes(check->packagePath()), package);
    EXPECT_EQ(state(), QStringLiteral("15/06/2026"));
    EXPECT_EQ(server.requests.size(), 3);
}

TEST_F(UpdateCheckHttpsTest, LaterThenRestartOffersThePackageWithoutARequest)
{
    auto check = newCheck();
    run(*check, false);
    ui.answer = UpdateCheckUi::Offer::Later;
    check->INSTALAR();
    EXPECT_EQ(state(), kDownloadedMark);

    server.requests.clear();
    ui.events.clear();
    ui.answer = UpdateCheckUi::Offer::Install;
    // A new check over the same folders finds the fresh version file and the downloaded state, so
    // it readies the kept package without asking the server.
    auto restarted = newCheck();
    run(*restarted, false);
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(ui.events, QStringList{QStringLiteral("preparado")});
    restarted->INSTALAR();
    EXPECT_EQ(handedOver, QStringList{QStringLiteral("xdg-open ") + restarted->packagePath()});
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(UpdateCheckHttpsTest, DeclinedReleaseIsFetchedAgainOnlyByAForcedCheck)
{
    auto check = newCheck();
    run(*check, false);
    ui.answer = UpdateCheckUi::Offer::Declined;
    check->INSTALAR();
    EXPECT_EQ(state(), kDeclinedMark);
    EXPECT_TRUE(ui.events.contains(QStringLiteral("quitar preparado")));

    // With the default switches a day-old file is fetched again, but a declined release's package
    // is requested only by the forced run.
    ageVersionFile(1);
    server.requests.clear();
    run(*check, false);
    EXPECT_EQ(server.requests, allThree.mid(0, 2));
    server.requests.clear();
    run(*check, true);
    EXPECT_EQ(server.requests, allThree);
    EXPECT_TRUE(handedOver.isEmpty());
}

TEST_F(UpdateCheckHttpsTest, EachVersionKeepsAStateOfItsOwn)
{
    // 10.01 is offered against the running 2.00, so versions are not compared as plain text, where
    // 10.01 would sort before 2.00.
    const QByteArray first = test::versionFileFor(QStringLiteral("10.01"), package);
    serve(first, material->release.sign(first), package);
    auto check = newCheck();
    run(*check, false);
    ui.answer = UpdateCheckUi::Offer::Declined;
    check->INSTALAR();
    const auto stateOf = [](const char* version) {
        return IniFile::program().readString(kReleaseSection, QString::fromLatin1(version));
    };
    EXPECT_EQ(stateOf("10.01"), kDeclinedMark);

    // Declining 10.01 says nothing of 10.02: it is fetched and readied.
    const QByteArray second = test::versionFileFor(QStringLiteral("10.02"), package);
    // Declining one version leaves the next one free: 10.02 is fetched in full and readied, and
    // each version keeps its own entry.
    serve(second, material->release.sign(second), package);
    ageVersionFile(1);
    server.requests.clear();
    ui.events.clear();
    run(*check, false);
    EXPECT_EQ(server.requests, allThree);
    EXPECT_EQ(ui.events, QStringList{QStringLiteral("preparado")});
    EXPECT_EQ(stateOf("10.02"), kDownloadedMark);
    EXPECT_EQ(stateOf("10.01"), kDeclinedMark);
}

TEST_F(UpdateCheckHttpsTest, DownloadErrorsBySourceOfTheCheck)
{
    const QStringList searched{QStringLiteral("buscando"), QStringLiteral("fin buscando")};
    // A missing file on an automatic check is silent, and on a forced one shows only the search. A
    // server error shows the indicator on an automatic check and a box on a forced one. A 404 on
    // the package is silent too.
    const struct {
        QByteArray path;
        int status;
        bool force;
        QStringList events;
    } cases[] = {
        {"/lodrix.txt", 404, false, {}},
        {"/lodrix.txt", 404, true, searched},
        {"/lodrix.deb", 404, false, {}},
        {"/lodrix.txt", 500, false, {QStringLiteral("indicador de error")}},
        {"/lodrix.txt", 500, true, searched + QStringList{QStringLiteral("caja de error")}},
        {"/lodrix.txt.sig", 500, false, {QStringLiteral("indicador de error")}},
    };
    for (const auto& c : cases) {
        // Each case swaps one answer for a failing one and restores it afterwards. A fresh empty
        // download folder keeps earlier downloads from being reused.
        const auto saved = server.answers[c.path];
        server.answers[c.path] = {c.status, "no"};
        ui.events.clear();
        test::TestFolder empty;
        auto check = newCheck(empty.path());
        run(*check, c.force);
        EXPECT_EQ(ui.events, c.events) << c.path.constData() << ' ' << c.status << ' ' << c.force;
        server.answers[c.path] = saved;
    }
    EXPECT_TRUE(handedOver.isEmpty());
}

// Each attack runs in a fresh working and download folder, forced so that
// the version file is always fetched, and is followed by a click on where
// the ready indicator would be.
TEST_F(UpdateCheckHttpsTest, AttacksEndWithNothingOfferedNorHandedOver)
{
    // Changing the version text after signing breaks the signature, and changing one byte breaks
    // the package's match with the version file.
    QByteArray tamperedFile = good;
    tamperedFile.replace("2.10", "2.11");
    QByteArray tamperedPackage = package;
    tamperedPackage[100] = 'x';
    const QByteArray older = test::versionFileFor(QStringLiteral("1.90"), package);
    const QByteArray signature = material->release.sign(good);
    const LocalHttpsServer::Answer served{200, package};
    // A 302 to a plain http address, used to redirect either file.
    const LocalHttpsServer::Answer toHttp{302, {}, "http://127.0.0.1:1/lodrix"};
    const char* refused = "caja de error";
    // Each case names the served version file, signature and package, an optional path to
    // redirect, whether a bad package is planted first, the last event expected, and a fragment of
    // the last error. An empty fragment is contained in every string, so it accepts any error.
    const struct {
        const char* name;
        QByteArray file;
        QByteArray signature;
        LocalHttpsServer::Answer package;
        QByteArray redirected;
        bool planted;
        const char* lastEvent;
        const char* error;
    } cases[] = {
        {"tampered version file", tamperedFile, signature, served, {}, false, refused, "no está firmado"},
        {"signature of other bytes", good, material->release.sign(older), served, {}, false, refused, "no está firmado"},
        {"signed with another key", good, material->stranger.sign(good), served, {}, false, refused, "no está firmado"},
        {"no signature", good, {}, served, {}, false, refused, "no está firmado"},
        {"tampered package", good, signature, {200, tamperedPackage}, {}, false, refused, "no coincide"},
        {"truncated package", good, signature, {200, package.left(200000)}, {}, false, refused, "no coincide"},
        {"connection cut in the package", good, signature, {200, package, {}, 200000}, {}, false, refused, ""},
        {"package over its size", good, signature, {200, package + "x"}, {}, false, refused, "tamaño"},
        {"version file redirected to http", good, signature, served, "/lodrix.txt", false, refused, "no es segura"},
        {"package redirected to http", good, signature, served, "/lodrix.deb", false, refused, "no es segura"},
        {"package planted, marked downloaded", good, signature, served, {}, true, refused, "no coincide"},
        {"older signed version file", older, material->release.sign(older), served, {}, false, "actualizado", ""},
    };
    for (const auto& c : cases) {
        // serve resets all three paths, which also clears an earlier case's redirect before the
        // case's own package answer replaces the empty one.
        serve(c.file, c.signature, {});
        server.answers["/lodrix.deb"] = c.package;
        if (!c.redirected.isEmpty())
            server.answers[c.redirected] = toHttp;
        test::WorkingFolder caseFolder;
        test::TestFolder caseDownloads;
        const QString packagePath = caseDownloads.file(QStringLiteral("lodrix.deb"));
        // The planted case leaves a tampered package under the package's name, with 2.10 marked
        // downloaded, as if an earlier check had readied it.
        if (c.planted) {
            ASSERT_TRUE(test::writeBytes(packagePath, tamperedPackage));
            ASSERT_TRUE(IniFile::program().writeString(kReleaseSection, QStringLiteral("2.10"), kDownloadedMark));
        }
        ui.events.clear();
        ui.lastError.clear();
        auto check = newCheck(caseDownloads.path());
        run(*check, true);
        EXPECT_EQ(ui.events.value(0), QStringLiteral("buscando")) << c.name;
        EXPECT_EQ(ui.events.value(1), QStringLiteral("fin buscando")) << c.name;
        EXPECT_EQ(ui.events.value(ui.events.size() - 1), QString::fromLatin1(c.lastEvent)) << c.name;
        EXPECT_TRUE(ui.lastError.contains(QString::fromUtf8(c.error))) << c.name << ": " << ui.lastError.toStdString();
        // Installing after each case must offer nothing, hand nothing over, and leave neither the
        // package nor its partial download on disk.
        check->INSTALAR();
        EXPECT_FALSE(ui.events.contains(QStringLiteral("preparado"))) << c.name;
        EXPECT_FALSE(ui.events.contains(QStringLiteral("oferta 2.10"))) << c.name;
        EXPECT_TRUE(handedOver.isEmpty()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(packagePath)) << c.name;
        EXPECT_FALSE(QFileInfo::exists(packagePath + QStringLiteral(".descarga"))) << c.name;
    }
}

}  // namespace
}  // namespace lodrix
