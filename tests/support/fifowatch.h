#pragma once
// Unblocks whoever waits reading one of the FIFOs given, should anyone, so
// that a test of a FIFO's refusal fails instead of never ending; says
// whether it had to. A guard against a hang, not a measure of time.

#include <QFile>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace lodrix::test {

class FifoWatch {
public:
    explicit FifoWatch(QStringList fifos) : fifos_(std::move(fifos)), thread_([this] { watch(); }) {}
    ~FifoWatch() { stop(); }
    bool stop()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
        return unblocked_;
    }

private:
    void watch()
    {
        std::unique_lock lock(mutex_);
        while (!done_) {
            if (wake_.wait_for(lock, std::chrono::seconds(20)) == std::cv_status::timeout) {
                for (const QString& fifo : std::as_const(fifos_)) {
                    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) {
                        unblocked_ = true;
                        ::close(fd);
                    }
                }
            }
        }
    }

    QStringList fifos_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    bool unblocked_ = false;
    std::thread thread_;
};

}  // namespace lodrix::test
