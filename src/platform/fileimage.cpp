#include "platform/fileimage.h"

#include "platform/sqlitebytes.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include <unistd.h>

namespace lodrix {

namespace {

// Pages read and written at a time: few enough that a waiting writer is
// noticed within a fraction of a millisecond.
constexpr std::uint32_t kRun = 32;

std::atomic<std::int64_t> readRate{0};

// As the file would come over a link of the rate set for benchmarks.
void throttle(std::size_t bytes)
{
    if (const std::int64_t rate = readRate.load(); rate > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(std::int64_t(bytes) * 1000000 / rate));
}

bool isHeld(int rc)
{
    const int primary = rc & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || rc == SQLITE_READONLY_ROLLBACK;
}

// The name SQLite opened the connection's file by, which its writers are
// followed by.
QString watchedName(sqlite3* db)
{
    const char* name = sqlite3_db_filename(db, "main");
    return QString::fromUtf8(name ? name : "");
}

}  // namespace

FileImage::FileImage(sqlite3* db, int imageFd) : db_(db), imageFd_(imageFd), written_(watchedName(db)) {}

// The read transaction, and what the file is in it: its page size and count
// and its change counter, which every commit moves by one.
FileImage::Step FileImage::begin()
{
    int rc = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    // Read through SQLite, deciphered; the first read takes the file's
    // shared lock, which makes every later read of this transaction one view.
    // From the header's write version (byte 18) to its change counter.
    std::uint8_t header[10] = {};
    if (rc == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db_, "SELECT substr(data, 19, 10) FROM sqlite_dbpage WHERE pgno=1", -1, &stmt, nullptr);
        if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_bytes(stmt, 0) == 10)
            std::copy_n(static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, 0)), 10, header);
        else
            rc = sqlite3_extended_errcode(db_) == SQLITE_OK ? SQLITE_CORRUPT : sqlite3_extended_errcode(db_);
        sqlite3_finalize(stmt);
    }
    const std::int64_t pageSize = rc == SQLITE_OK ? queryInt(db_, "PRAGMA page_size", rc) : 0;
    const std::int64_t pageCount = rc == SQLITE_OK ? queryInt(db_, "PRAGMA page_count", rc) : 0;
    if (rc != SQLITE_OK) {
        lastCode_ = rc;
        return isHeld(rc) ? Step::Held : Step::Failed;
    }
    const std::int64_t now = get4(header + 6);
    wal_ = header[0] == 2;
    const WrittenPages::Since since = written_.take(std::uint32_t(pageSize));
    const bool ours = counter_ >= 0 && std::uint32_t(now - counter_) == std::uint32_t(since.transactions)
                      && std::uint32_t(pageSize) == pageSize_;
    if (counter_ >= 0 && !ours) {
        // Written by someone else (or in a way this process cannot account
        // for): nothing copied so far can be trusted.
        ++restarts_;
        next_ = 1;
    }
    counter_ = now;
    pageSize_ = std::uint32_t(pageSize);
    pageCount_ = std::uint32_t(pageCount);
    buffer_.resize(std::size_t(pageSize_) * kRun);
    if (ours)
        for (const std::uint32_t page : since.pages)
            if (page < next_ && page <= pageCount_ && !copy(page, 1))
                return Step::Failed;
    return Step::Going;
}

FileImage::Step FileImage::end(Step step)
{
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    return step;
}

bool FileImage::copy(std::uint32_t first, std::uint32_t count)
{
    const std::int64_t offset = std::int64_t(first - 1) * pageSize_;
    const auto bytes = std::size_t(count) * pageSize_;
    if (!readStoredBytes(db_, offset, buffer_.data(), int(bytes))) {
        lastCode_ = SQLITE_IOERR_READ;
        return false;
    }
    throttle(bytes);
    const ssize_t written = ::pwrite(imageFd_, buffer_.data(), bytes, offset);
    if (written != ssize_t(bytes)) {
        lastCode_ = 0;
        imageError_ = written < 0 ? errno : ENOSPC;
        return false;
    }
    pagesCopied_ += count;
    return true;
}

FileImage::Step FileImage::slice(const std::function<bool()>& keepGoing)
{
    const Step begun = begin();
    if (begun != Step::Going)
        return end(begun);
    while (next_ <= pageCount_) {
        const std::uint32_t count = std::min(kRun, pageCount_ - next_ + 1);
        if (!copy(next_, count))
            return end(Step::Failed);
        next_ += count;
        if (next_ <= pageCount_ && keepGoing && !keepGoing())
            return end(Step::Going);
    }
    // Every page is as it is in this transaction: the image is the file.
    if (::ftruncate(imageFd_, off_t(pageCount_) * pageSize_) != 0) {
        lastCode_ = 0;
        imageError_ = errno;
        return end(Step::Failed);
    }
    stamp_ = contentStamp(db_);
    return end(Step::Copied);
}

FileImage::Step FileImage::look()
{
    const Step begun = begin();
    return end(begun == Step::Going ? Step::Going : begun);
}

void FileImage::setReadRateForBenchmarks(std::int64_t bytesPerSecond)
{
    readRate.store(bytesPerSecond);
}

}  // namespace lodrix
