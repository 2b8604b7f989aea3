#pragma once
// An HTTPS server on 127.0.0.1 for one test, with a self-signed certificate
// made for it. It records each request it receives whole and answers "OK".
// It runs in the test's thread; the client's wait serves it.

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QUrl>

namespace lodrix::test {

struct ReceivedRequest {
    QByteArray head;  // request line and headers
    QByteArray body;
};

class HttpsTestServer {
public:
    HttpsTestServer();
    ~HttpsTestServer();

    bool listening() const { return server_.isListening(); }
    QUrl baseUrl() const;
    const QSslCertificate& certificate() const { return certificate_; }

    QList<ReceivedRequest> requests;
    int handshakeFailures = 0;

private:
    void serve(QSslSocket* socket);

    QSslCertificate certificate_;
    QSslKey key_;
    QSslServer server_;
};

// Makes the clients of this process trust a certificate for its lifetime.
class TrustedCertificate {
public:
    explicit TrustedCertificate(const QSslCertificate& certificate);
    ~TrustedCertificate();

private:
    QList<QSslCertificate> previous_;
};

}  // namespace lodrix::test
