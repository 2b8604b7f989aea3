#include "core/vacuumworker.h"

#include "platform/error.h"
#include "platform/sqlitedatasource.h"

#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>

namespace lodrix {

namespace {

constexpr int kBusyTimeoutMs = 5000;

void vacuum(const QString& fileName, const QByteArray& key, bool enciphered)
{
    // A connection of the platform's own kind: the program's registry of
    // connected files belongs to the GUI thread.
    SqliteDataSource db;
    db.setKey(key);
    db.setBusyTimeout(kBusyTimeoutMs);
    if (!db.Connect(fileName, enciphered))
        throw Error(QStringLiteral("SQLITE"), db.lastConnectError(), {Value(QStringLiteral("VACUUM"))});
    db.Execute(QStringLiteral("VACUUM"));
}

}  // namespace

void vacuumOnWorker(const QString& fileName, const QByteArray& key, bool enciphered)
{
    std::exception_ptr failure;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            vacuum(fileName, key, enciphered);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    // Queued to this thread, so an early end still reaches the loop.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace lodrix
