/*
 * Implements the local HTTPS server and the CA-list guard used by the reporter tests. The
 * constructor makes a fresh EC key and self-signed certificate with OpenSSL, loads them into the
 * QSslServer's configuration and listens on the local host at a port the system picks. Each
 * accepted socket goes to serve, which buffers input until the head and a body of Content-Length
 * bytes have arrived, records the request, answers "OK" and disconnects; failed handshakes only
 * increase a counter. TrustedCertificate adds a certificate to the process's default CA list and
 * restores the previous list when destroyed, so it must outlive the requests that need it.
 */
#include "httpstestserver.h"

#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslSocket>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace lodrix::test {

namespace {

// BIO_get_mem_data gives a pointer into the memory BIO and its length; the QByteArray copies those
// bytes, so the BIO can be freed afterwards.
QByteArray bioBytes(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, size);
}

void addExtension(X509* cert, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
    // stores its own copy of the extension, which is why the original is freed here.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A self-signed P-256 certificate for the address 127.0.0.1, valid a day.
std::pair<QSslCertificate, QSslKey> makeCertificate()
{
    EVP_PKEY* key = EVP_EC_gen("prime256v1");
    X509* cert = X509_new();
    // Version value 2 means X.509 v3, which the extensions added below require.
    X509_set_version(cert, 2);
    // The serial is random in [1, 2^30), so certificates made by different servers in one run do
    // not share a serial.
    ASN1_INTEGER_set(X509_get_serialNumber(cert), long(QRandomGenerator::global()->bounded(1, 1 << 30)));
    // Starting validity an hour in the past tolerates a small clock difference; the certificate
    // ends a day (86400 s) from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // An issuer equal to the subject makes the certificate self-issued.
    X509_set_issuer_name(cert, name);
    addExtension(cert, NID_subject_alt_name, "IP:127.0.0.1");
    // Marking it as a CA lets the certificate be used as a CA certificate when TrustedCertificate
    // adds it to the list.
    addExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    X509_sign(cert, key, EVP_sha256());

    // The certificate and key are written as PEM into memory BIOs because the Qt constructors take
    // PEM bytes.
    BIO* certBio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(certBio, cert);
    BIO* keyBio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::pair<QSslCertificate, QSslKey> out{QSslCertificate(bioBytes(certBio)),
                                            QSslKey(bioBytes(keyBio), QSsl::Ec)};
    // The OpenSSL objects are freed only after the Qt objects hold their own copies of the PEM
    // bytes.
    BIO_free(certBio);
    BIO_free(keyBio);
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

// The header name is matched case-insensitively and 15 is the length of "content-length:".
// Splitting on '\n' leaves a '\r', which trimmed removes. A request with no such header counts as
// having an empty body.
qsizetype contentLength(const QByteArray& head)
{
    for (const QByteArray& line : head.split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            return line.mid(15).trimmed().toLongLong();
    }
    return 0;
}

}  // namespace

HttpsTestServer::HttpsTestServer()
{
    std::tie(certificate_, key_) = makeCertificate();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificate_);
    config.setPrivateKey(key_);
    // The server asks no certificate from the client.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(config);
    // All pending connections are drained on each signal, since one signal may stand for several
    // connections.
    QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, [this] {
        while (auto* socket = qobject_cast<QSslSocket*>(server_.nextPendingConnection()))
            serve(socket);
    });
    QObject::connect(&server_, &QSslServer::errorOccurred, [this](QSslSocket*, QAbstractSocket::SocketError) {
        ++handshakeFailures;
    });
    // No port is given, so the system picks one; baseUrl reads it back.
    server_.listen(QHostAddress::LocalHost);
}

HttpsTestServer::~HttpsTestServer()
{
    server_.close();
}

QUrl HttpsTestServer::baseUrl() const
{
    // The host is written as the IP address so it matches the certificate's subject alternative
    // name.
    return QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(server_.serverPort()));
}

void HttpsTestServer::serve(QSslSocket* socket)
{
    // The buffer is shared through a pointer so that the copy of the lambda connected to readyRead
    // and the direct call below append to the same bytes.
    auto buffer = std::make_shared<QByteArray>();
    auto readSome = [this, socket, buffer] {
        *buffer += socket->readAll();
        const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
        // Without the blank line that ends the head, nothing can be parsed yet.
        if (headEnd < 0)
            return;
        const QByteArray head = buffer->left(headEnd);
        const QByteArray body = buffer->mid(headEnd + 4);
        // For example, with "Content-Length: 10" and 4 body bytes buffered, the lambda waits for
        // more readyRead calls.
        if (body.size() < contentLength(head))
            return;
        // The stored head excludes the blank line, and the body excludes the four bytes of the
        // CRLF pair.
        requests.append({head, body});
        buffer->clear();
        // The fixed response declares its 2-byte body and "Connection: close"; the disconnect that
        // follows triggers deleteLater through the connection below.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK");
        socket->disconnectFromHost();
    };
    // Using the socket as the context object drops these connections when the socket is deleted.
    QObject::connect(socket, &QSslSocket::readyRead, socket, readSome);
    QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    // The direct call handles bytes that arrived before readyRead was connected.
    readSome();
}

TrustedCertificate::TrustedCertificate(const QSslCertificate& certificate)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // The previous CA list is kept so the destructor can put it back.
    previous_ = config.caCertificates();
    config.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(config);
}

TrustedCertificate::~TrustedCertificate()
{
    // The destructor restores the saved list on the current default configuration, dropping the
    // added certificate.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates(previous_);
    QSslConfiguration::setDefaultConfiguration(config);
}

}  // namespace lodrix::test
