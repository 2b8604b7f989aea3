#pragma once
// What this process writes into its SQLite files, seen beneath the page
// cipher: which pages each write transaction changed and how many write
// transactions ended. A reader that copies a file in several read
// transactions learns from it which pages to copy again, and, set against
// the file's change counter, whether someone else (another program) wrote
// too, in which case nothing it copied can be trusted.
//
// Every connection of the program opens its file through this layer
// (watchedVfsName); files nobody follows cost one counter per transaction.

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct sqlite3;

namespace lodrix {

// The name of the file layer every connection opens with: the page cipher
// over the watch over the system's files. Registered on first use.
const char* watchedVfsName();

class WrittenPages {
public:
    // Follows the writes into the file of that name, as SQLite names it
    // (the full path a connection opened it by). A follower that asks only
    // whether someone else wrote (writtenElsewhere) keeps no pages.
    enum class Pages { Kept, NotKept };
    explicit WrittenPages(const QString& fileName, Pages pages = Pages::Kept);
    ~WrittenPages();
    WrittenPages(const WrittenPages&) = delete;
    WrittenPages& operator=(const WrittenPages&) = delete;

    struct Since {
        std::vector<std::uint32_t> pages;  // sorted, each once
        std::uint64_t transactions = 0;    // write transactions of this process that ended
    };
    // What was written since the last call (since the start the first time),
    // in pages of `pageSize` bytes.
    Since take(std::uint32_t pageSize);
    // Whether anything but this process's write transactions changed the
    // file since it was first followed: its stamp (fileStamp), before one of
    // them began or now, is not what the one before left (or what it was at
    // the start).
    bool writtenElsewhere() const;

    // What the file layer fills in.
    struct Follower;

private:
    QString fileName_;
    std::shared_ptr<Follower> follower_;
};

// What identifies a file's contents: the same file (device and inode), size
// and times. A file replaced, or written by anyone, changes it; "" when the
// file cannot be reached.
QString fileStamp(const QString& fileName);

// What identifies a file's content for as long as nobody writes it, across
// programs and workstations: its size, its modification time and its first
// page as stored, where every commit moves the change counter. Taken
// through `db` inside one read transaction (its own when none is open), so
// that no commit falls between its parts; "" when it cannot be taken, or
// for a file in WAL mode, whose commits leave the first page as it was.
QString contentStamp(sqlite3* db);

// Reads `bytes` bytes at `offset` of the main file of `db` as they are on
// disk (enciphered pages as they are stored), beneath the connection's cache
// and cipher. The caller holds a read transaction on `db`. False when the
// file cannot be read there; bytes past its end read as zeros.
bool readStoredBytes(sqlite3* db, std::int64_t offset, void* buffer, int bytes);

}  // namespace lodrix
