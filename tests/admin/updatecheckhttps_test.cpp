// The update check against a real HTTPS server on 127.0.0.1 with a
// certificate the test makes with `openssl`; the program's own network
// client, which trusts that certificate only for the test's lifetime.

#include "admin/updatecheck.h"

#include "platform/clock.h"
#include "platform/httpclient.h"
#include "recordingupdateui.h"
#include "releasesigner.h"
#include "testfolder.h"

#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

namespace lodrix {
namespace {

class LocalHttpsServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray location;
    };
    std::map<QByteArray, Answer> answers;
    QList<QByteArray> requests;

    bool start(const QString& folder)
    {
        const QString key = folder + QStringLiteral("/key.pem");
        const QString cert = folder + QStringLiteral("/cert.pem");
        const int rc = QProcess::execute(
            QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
             QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
             QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("1"),
             QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
             QStringLiteral("subjectAltName=IP:127.0.0.1")});
        const auto certs = QSslCertificate::fromPath(cert);
        QFile keyFile(key);
        if (rc != 0 || certs.isEmpty() || !keyFile.open(QIODevice::ReadOnly))
            return false;
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(certs.first());
        config.setPrivateKey(QSslKey(&keyFile, QSsl::Ec));
        server_.setSslConfiguration(config);
        previous_ = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = previous_;
        trusting.addCaCertificates(certs);
        QSslConfiguration::setDefaultConfiguration(trusting);
        QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, &server_, [this] { accept(); });
        return server_.listen(QHostAddress::LocalHost);
    }
    ~LocalHttpsServer() { QSslConfiguration::setDefaultConfiguration(previous_); }
    QString url(const char* path) const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QLatin1String(path));
    }

private:
    void accept()
    {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                buffer_[socket] += socket->readAll();
                if (!buffer_[socket].contains("\r\n\r\n"))
                    return;
                const QByteArray path = buffer_[socket].split(' ').value(1);
                buffer_.remove(socket);
                requests << path;
                const auto it = answers.find(path);
                const Answer answer = it == answers.end() ? Answer{404, "no", {}} : it->second;
                QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nContent-Length: "
                    + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n";
                if (!answer.location.isEmpty())
                    head += "Location: " + answer.location + "\r\n";
                socket->write(head + "\r\n" + answer.body);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    QSslServer server_;
    QSslConfiguration previous_;
    QHash<QTcpSocket*, QByteArray> buffer_;
};

class UpdateCheckHttpsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start(certificates.path()));
        setClockForTesting([] { return QDateTime(QDate(2026, 6, 15), QTime(12, 0)); });
        signer.trust();
        const QByteArray file = test::versionFileFor(QStringLiteral("2.10"), package);
        server.answers["/lodrix.txt"] = {200, file, {}};
        server.answers["/lodrix.txt.sig"] = {200, signer.sign(file), {}};
        server.answers["/lodrix.deb"] = {200, package, {}};
        check = std::make_unique<UpdateCheck>(
            ui, UpdateCheck::Setup{downloads.path(), QStringLiteral("2.00"), [this](const QString& p, const QStringList& a) {
                                       handedOver << p + QLatin1Char(' ') + a.join(QLatin1Char(' '));
                                       return true;
                                   }});
        check->SETUPDATEURL(QStringList{server.url("/lodrix.txt"), server.url("/lodrix.deb")});
    }
    void TearDown() override { setClockForTesting({}); }
    // A forced check always ends with its searching indicator removed.
    void runForced()
    {
        check->ACTUALIZAR(true, QStringLiteral("Lodrix"), QStringLiteral("lodrix.deb"));
        ASSERT_TRUE(QTest::qWaitFor([this] { return ui.events.contains(QStringLiteral("fin buscando")); }, 20000));
    }

    test::WorkingFolder folder;
    test::TestFolder certificates;
    test::TestFolder downloads;
    test::ReleaseSigner signer;
    LocalHttpsServer server;
    test::RecordingUpdateUi ui;
    QStringList handedOver;
    QByteArray package = QByteArray(300000, 'd');
    std::unique_ptr<UpdateCheck> check;
};

TEST_F(UpdateCheckHttpsTest, GoodReleaseIsDownloadedOfferedAndHandedOver)
{
    runForced();
    EXPECT_EQ(server.requests, (QList<QByteArray>{"/lodrix.txt", "/lodrix.txt.sig", "/lodrix.deb"}));
    EXPECT_TRUE(ui.events.contains(QStringLiteral("preparado")));
    check->INSTALAR();
    EXPECT_EQ(handedOver, QStringList{QStringLiteral("xdg-open ") + check->packagePath()});
}

TEST_F(UpdateCheckHttpsTest, FailedAndRefusedDownloadsOfferNothing)
{
    const struct {
        const char* name;
        QByteArray path;
        LocalHttpsServer::Answer answer;
        const char* lastEvent;
        const char* error;
    } cases[] = {
        {"404", "/lodrix.txt", {404, "no", {}}, "fin buscando", ""},
        {"500", "/lodrix.txt", {500, "mal", {}}, "caja de error", ""},
        {"redirect to http", "/lodrix.txt", {302, {}, "http://127.0.0.1:1/lodrix.txt"}, "caja de error", "no es segura"},
        {"package over its size", "/lodrix.deb", {200, QByteArray(300001, 'd'), {}}, "caja de error", "tamaño"},
    };
    for (const auto& c : cases) {
        const auto saved = server.answers[c.path];
        server.answers[c.path] = c.answer;
        ui.events.clear();
        runForced();
        QTest::qWait(50);
        EXPECT_EQ(ui.events.last(), QString::fromLatin1(c.lastEvent)) << c.name;
        EXPECT_FALSE(ui.events.contains(QStringLiteral("preparado"))) << c.name;
        EXPECT_TRUE(ui.lastError.contains(QString::fromUtf8(c.error))) << c.name << ": " << ui.lastError.toStdString();
        server.answers[c.path] = saved;
    }
    EXPECT_TRUE(handedOver.isEmpty());
}

}  // namespace
}  // namespace lodrix
