/*
 * Provides the program's HTTP client: a blocking POST that spins a local event loop until its
 * reply finishes, and an asynchronous https download. The download is handed to a DownloadJob,
 * which streams the reply into a QSaveFile and reports through a callback queued on the event
 * loop. httpClient() answers with a client a test installed, or else with one static network
 * client. The network client creates its QNetworkAccessManager on the first download and keeps it;
 * each DownloadJob is parented to that manager and deletes itself once finished.
 */
#include "platform/httpclient.h"

#include <QEventLoop>
#include <QSaveFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace lodrix {

namespace {

HttpDownloadResult failure(int status, const QString& error)
{
    return {false, status, error};
}

// One download's reply, streamed into a file that is committed only when the
// whole answer came with status 200.
class DownloadJob : public QObject {
public:
    // Parenting to the manager keeps the job alive until finish() schedules its deletion; if the
    // file cannot be opened, no request is sent and reply_ stays null.
    DownloadJob(QNetworkAccessManager* manager, const HttpDownload& request, HttpDownloadDone done)
        : file_(request.fileName), maxBytes_(request.maxBytes), done_(std::move(done))
    {
        setParent(manager);
        QNetworkRequest networkRequest(request.url);
        // With this policy Qt stops at each redirect and waits for redirectAllowed(), which the
        // handler below emits only for https targets.
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        networkRequest.setTransferTimeout(request.timeoutMs);
        if (!file_.open(QIODevice::WriteOnly)) {
            finish(failure(0, QStringLiteral("No se puede escribir %1: %2").arg(request.fileName, file_.errorString())));
            return;
        }
        reply_ = manager->get(networkRequest);
        connect(reply_, &QNetworkReply::redirected, this, [this](const QUrl& to) {
            if (to.scheme() == QLatin1String("https"))
                emit reply_->redirectAllowed();
            else
                refuse(QStringLiteral("La descarga se desvía a una dirección que no es segura: %1").arg(to.toString()));
        });
        connect(reply_, &QNetworkReply::readyRead, this, &DownloadJob::store);
        connect(reply_, &QNetworkReply::finished, this, &DownloadJob::ended);
    }

private:
    void store()
    {
        if (!refused_.isEmpty())
            return;
        const QByteArray chunk = reply_->readAll();
        // received_ counts the total, so with maxBytes 100, chunks of 60 and then 50 bring it to
        // 110 and the second chunk refuses the download unwritten.
        received_ += chunk.size();
        if (received_ > maxBytes_)
            refuse(QStringLiteral("La descarga supera el tamaño permitido."));
        else if (file_.write(chunk) != chunk.size())
            refuse(QStringLiteral("No se puede escribir la descarga: %1").arg(file_.errorString()));
    }
    void refuse(const QString& why)
    {
        // Only the first reason is kept, because abort() finishes the reply and later events must
        // not replace why it stopped.
        if (!refused_.isEmpty())
            return;
        refused_ = why;
        reply_->abort();
    }
    void ended()
    {
        // This drains bytes that arrived after the last readyRead, so the final chunk is counted
        // and written before the outcome is chosen.
        store();
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A refusal wins over the reply's own error, which after abort() would only say the
        // operation was canceled.
        if (!refused_.isEmpty())
            finish(failure(status, refused_));
        else if (reply_->error() != QNetworkReply::NoError || status != 200)
            finish(failure(status, reply_->errorString()));
        else if (!file_.commit())
            finish(failure(status, QStringLiteral("No se puede guardar la descarga: %1").arg(file_.errorString())));
        else
            finish({true, status, {}});
    }
    // Every outcome passes through here once. The callback is queued on the manager rather than on
    // this job, so it still runs after deleteLater() removes the job.
    void finish(const HttpDownloadResult& result)
    {
        // After a successful commit there is nothing left to discard; on every other path this
        // drops the partial temporary file, so the destination keeps its former content.
        file_.cancelWriting();
        // Run after the caller returned, as every outcome must.
        QTimer::singleShot(0, parent(), [done = done_, result] { done(result); });
        if (reply_)
            reply_->deleteLater();
        deleteLater();
    }

    QSaveFile file_;
    qint64 maxBytes_;
    qint64 received_ = 0;
    QString refused_;
    HttpDownloadDone done_;
    QNetworkReply* reply_ = nullptr;
};

class NetworkHttpClient : public HttpClient {
public:
    QByteArray post(const HttpPost& request) override
    {
        QNetworkAccessManager manager;
        manager.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest networkRequest(request.url);
        for (const auto& [name, value] : request.headers)
            networkRequest.setRawHeader(name, value);
        networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        networkRequest.setTransferTimeout(request.timeoutMs);

        QNetworkReply* reply = manager.post(networkRequest, request.body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The loop runs only while the reply is unfinished; ExcludeUserInputEvents holds user
        // input until it ends.
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        // read() cuts the body to maxAnswerBytes, and any network or HTTP error gives an empty
        // answer.
        const QByteArray answer =
            reply->error() == QNetworkReply::NoError ? reply->read(request.maxAnswerBytes) : QByteArray();
        // The reply is deleted while its local manager still exists, since the manager is
        // destroyed on return.
        delete reply;
        return answer;
    }

    void download(const HttpDownload& request, HttpDownloadDone done) override
    {
        // The base implementation turns any non-https address into a reported failure.
        if (request.url.scheme() != QLatin1String("https")) {
            HttpClient::download(request, std::move(done));
            return;
        }
        if (!manager_) {
            manager_ = std::make_unique<QNetworkAccessManager>();
            manager_->setProxy(QNetworkProxy::NoProxy);
        }
        new DownloadJob(manager_.get(), request, std::move(done));
    }

private:
    std::unique_ptr<QNetworkAccessManager> manager_;
};

HttpClient*& installed()
{
    static HttpClient* client = nullptr;
    return client;
}

}  // namespace

void HttpClient::download(const HttpDownload& request, HttpDownloadDone done)
{
    const HttpDownloadResult result =
        failure(0, QStringLiteral("No se puede descargar %1: solo se admiten direcciones https.").arg(request.url.toString()));
    // singleShot with no context runs on the calling thread's event loop, so `done` never runs
    // inside download() itself.
    QTimer::singleShot(0, [done = std::move(done), result] { done(result); });
}

HttpClient& httpClient()
{
    static NetworkHttpClient network;
    // With nothing installed the static network client answers, which is how
    // setHttpClient(nullptr) restores it.
    return installed() ? *installed() : network;
}

void setHttpClient(HttpClient* client)
{
    installed() = client;
}

}  // namespace lodrix
