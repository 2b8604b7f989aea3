#pragma once
// Posting to a web service: the program's HTTP client, replaceable in tests.
// The post blocks the caller until the answer comes, the time-out passes or
// the connection fails; user input waits meanwhile. Certificates are always
// verified and no proxy is used.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

namespace lodrix {

struct HttpPost {
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int timeoutMs = 30000;
    qint64 maxAnswerBytes = 65536;
};

// A download into a file, https only: a redirect to any other scheme fails,
// and an answer over maxBytes is cut off as a failure. The file is replaced
// only by a whole, successful answer.
struct HttpDownload {
    QUrl url;
    QString fileName;
    int timeoutMs = 60000;
    qint64 maxBytes = 256 * 1024 * 1024;
};

struct HttpDownloadResult {
    bool ok = false;
    int status = 0;  // the HTTP status, 0 when no answer came
    QString error;   // in Spanish, for the user, when not ok
};

using HttpDownloadDone = std::function<void(const HttpDownloadResult&)>;

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // The answer's body (cut to maxAnswerBytes), or nothing on any failure.
    virtual QByteArray post(const HttpPost& request) = 0;
    // Returns at once; `done` runs once, later, on the calling thread's event
    // loop. Clients that cannot download report a failure.
    virtual void download(const HttpDownload& request, HttpDownloadDone done);
};

// The client in use: QNetworkAccessManager unless a test installed its own.
HttpClient& httpClient();
// Installs a client (not owned); nullptr restores the network one.
void setHttpClient(HttpClient* client);

}  // namespace lodrix
