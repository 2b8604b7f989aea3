#include "platform/httpclient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace lodrix {

namespace {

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
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        const QByteArray answer =
            reply->error() == QNetworkReply::NoError ? reply->read(request.maxAnswerBytes) : QByteArray();
        delete reply;
        return answer;
    }
};

HttpClient*& installed()
{
    static HttpClient* client = nullptr;
    return client;
}

}  // namespace

HttpClient& httpClient()
{
    static NetworkHttpClient network;
    return installed() ? *installed() : network;
}

void setHttpClient(HttpClient* client)
{
    installed() = client;
}

}  // namespace lodrix
