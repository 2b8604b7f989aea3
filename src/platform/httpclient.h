#pragma once
// Posting to a web service: the program's HTTP client, replaceable in tests.
// The post blocks the caller until the answer comes, the time-out passes or
// the connection fails; user input waits meanwhile. Certificates are always
// verified and no proxy is used.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

namespace lodrix {

struct HttpPost {
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int timeoutMs = 30000;
    qint64 maxAnswerBytes = 65536;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // The answer's body (cut to maxAnswerBytes), or nothing on any failure.
    virtual QByteArray post(const HttpPost& request) = 0;
};

// The client in use: QNetworkAccessManager unless a test installed its own.
HttpClient& httpClient();
// Installs a client (not owned); nullptr restores the network one.
void setHttpClient(HttpClient* client);

}  // namespace lodrix
