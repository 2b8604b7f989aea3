#pragma once
// A private copy of an SQLite file that others keep writing, made in many
// short read transactions and still the file as it was at one moment: in
// each transaction the pages this process wrote since the last one are
// copied again (writtenpages.h) before more are copied; a write of anyone
// else (the file's change counter moved more than this process's write
// transactions account for) starts the copy over. When the last pages are
// copied, the image is the file as it was in that last transaction: what
// SQLite's check finds in it is a finding of the file, and checking it holds
// nothing of the file.
//
// The pages are copied as they are stored (an enciphered file stays
// enciphered in its image) through the reading connection's own file, so
// the file is never opened or closed outside SQLite.

#include "platform/writtenpages.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

struct sqlite3;

namespace lodrix {

class FileImage {
public:
    // `db` is a read-only connection to the file, used by the caller's
    // thread only; the image is written into `imageFd` (an empty file).
    FileImage(sqlite3* db, int imageFd);

    enum class Step {
        Copied,  // the image is whole, the file as of this transaction
        Going,   // more to copy in a later transaction
        Held,    // the file is held (a writer, a hot journal): try later
        Failed,  // the file or the image could not be read or written
    };
    // One read transaction: copies again what was written since the last
    // one, then new pages while keepGoing() answers true (asked after each
    // run of pages).
    Step slice(const std::function<bool()>& keepGoing);
    // A read transaction that copies only what this process wrote since the
    // last one: whether someone else wrote the file meanwhile shows in
    // restarts().
    Step look();

    // SQLite's extended result code of the last Held or Failed step (0 when
    // the image could not be written, imageError() says why).
    int lastCode() const { return lastCode_; }
    int imageError() const { return imageError_; }
    // Copies started over because someone else wrote the file.
    int restarts() const { return restarts_; }
    std::int64_t pagesCopied() const { return pagesCopied_; }
    std::int64_t bytesRead() const { return pagesCopied_ * pageSize_; }
    // The share of the file's pages the image holds now, from 0 to 1.
    double copiedShare() const { return pageCount_ == 0 ? 0.0 : std::min(1.0, double(next_ - 1) / pageCount_); }
    // Once Copied: the file's content stamp in that last transaction
    // (contentStamp), what the image's check answers for.
    const QString& stamp() const { return stamp_; }
    // The file is in WAL mode: its commits go into its "-wal" file, which
    // no copy of the file itself holds.
    bool wal() const { return wal_; }

    // For benchmarks and tests: the file read no faster than this many
    // bytes a second, as over a slow link (0: as fast as it comes).
    static void setReadRateForBenchmarks(std::int64_t bytesPerSecond);

private:
    Step begin();
    Step end(Step step);
    bool copy(std::uint32_t first, std::uint32_t count);

    sqlite3* db_;
    int imageFd_;
    WrittenPages written_;
    std::uint32_t pageSize_ = 0;
    std::uint32_t pageCount_ = 0;
    std::uint32_t next_ = 1;  // the first page not copied yet
    std::int64_t counter_ = -1;
    std::vector<std::uint8_t> buffer_;
    int lastCode_ = 0;
    int imageError_ = 0;
    int restarts_ = 0;
    bool wal_ = false;
    QString stamp_;
    std::int64_t pagesCopied_ = 0;
};

}  // namespace lodrix
