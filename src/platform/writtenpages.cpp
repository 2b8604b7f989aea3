#include "platform/writtenpages.h"

#include "platform/sqlitebytes.h"
#include "platform/sqlitememory.h"

#include <QCryptographicHash>
#include <QFile>

#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>

extern "C" int sqlite3mc_vfs_create(const char* zVfsReal, int makeDefault);

namespace lodrix {

namespace {

constexpr const char* kWatchName = "lodrix-watch";
constexpr const char* kWatchedName = "multipleciphers-lodrix-watch";
// Asks a file of this layer for the system's file beneath it.
constexpr int kStoredFileControl = 0x4c445801;

// What fileStamp says, without making its text: taken twice in every write
// transaction of a followed file.
struct Stamp {
    bool reached = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const Stamp& other) const
    {
        const auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return reached == other.reached && device == other.device && inode == other.inode && size == other.size
               && same(modified, other.modified) && same(changed, other.changed);
    }
};

Stamp stampOf(const char* path)
{
    struct stat st {};
    if (::stat(path, &st) != 0)
        return {};
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

}  // namespace

struct WrittenPages::Follower {
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;  // offset, length
    std::uint64_t transactions = 0;
    Stamp stamp;              // as the last write transaction left the file
    bool elsewhere = false;   // the file changed otherwise
    bool keepsPages = true;
};

namespace {

std::mutex& registryMutex()
{
    static auto* m = new std::mutex;
    return *m;
}

// The followers of each file, by the name SQLite opened it by. Never
// destroyed: files closed by static destructors at exit still reach it.
std::multimap<std::string, WrittenPages::Follower*>& followers()
{
    static auto* f = new std::multimap<std::string, WrittenPages::Follower*>;
    return *f;
}

std::atomic<int> followerCount{0};

// The files whose rollback journal a connection of this process read since
// it last let go of them: only a rollback reads it back (a commit deletes,
// truncates or zeroes it unread), so the writes of that lock, restored from
// it, leave the file as it was and end no transaction.
std::set<std::string>& playedBack()
{
    static auto* files = new std::set<std::string>;
    return *files;
}

struct WatchedFile {
    sqlite3_file base;
    sqlite3_file* real;   // right after this struct, in the same allocation
    std::string* name;    // a main database file's name; null for the others
    std::string* journalOf;  // a rollback journal's database file; null for the others
    bool wrote;           // since the last lock released
};

sqlite3_vfs* realVfs()
{
    static sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    return vfs;
}

WatchedFile* watched(sqlite3_file* file)
{
    return reinterpret_cast<WatchedFile*>(file);
}

sqlite3_file* real(sqlite3_file* file)
{
    return watched(file)->real;
}

template <typename Each>
void forEachFollower(const std::string& name, Each each)
{
    const std::lock_guard lock(registryMutex());
    const auto [from, to] = followers().equal_range(name);
    for (auto it = from; it != to; ++it)
        each(*it->second);
}

int watchClose(sqlite3_file* file)
{
    WatchedFile* w = watched(file);
    const int rc = w->real->pMethods ? w->real->pMethods->xClose(w->real) : SQLITE_OK;
    delete w->name;
    w->name = nullptr;
    delete w->journalOf;
    w->journalOf = nullptr;
    return rc;
}

int watchRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    WatchedFile* w = watched(file);
    if (w->journalOf && followerCount.load(std::memory_order_acquire) > 0) {
        const std::lock_guard lock(registryMutex());
        playedBack().insert(*w->journalOf);
    }
    return w->real->pMethods->xRead(w->real, buffer, amount, offset);
}

int watchWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    WatchedFile* w = watched(file);
    if (w->name) {
        const bool first = !w->wrote;
        w->wrote = true;
        if (followerCount.load(std::memory_order_acquire) > 0) {
            // Taken before this transaction's first write: what the file is
            // when this process begins to change it.
            const Stamp stamp = first ? stampOf(w->name->c_str()) : Stamp();
            forEachFollower(*w->name, [&](WrittenPages::Follower& f) {
                if (first && stamp != f.stamp)
                    f.elsewhere = true;
                if (f.keepsPages)
                    f.spans.emplace_back(offset, amount);
            });
        }
    }
    return w->real->pMethods->xWrite(w->real, buffer, amount, offset);
}

int watchTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    WatchedFile* w = watched(file);
    if (w->name)
        w->wrote = true;
    return w->real->pMethods->xTruncate(w->real, size);
}

int watchSync(sqlite3_file* file, int flags)
{
    return real(file)->pMethods->xSync(real(file), flags);
}

int watchFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return real(file)->pMethods->xFileSize(real(file), size);
}

int watchLock(sqlite3_file* file, int level)
{
    return real(file)->pMethods->xLock(real(file), level);
}

// A write transaction ends when its writer lets go of the file: counted
// before the lock goes, so a reader that gets the file next sees it. Only a
// commit moves the file's change counter: a rollback that restored pages
// written before it (a large transaction spills them) is no transaction.
int watchUnlock(sqlite3_file* file, int level)
{
    WatchedFile* w = watched(file);
    if (w->name && level <= SQLITE_LOCK_SHARED && followerCount.load(std::memory_order_acquire) > 0) {
        const bool wrote = std::exchange(w->wrote, false);
        const Stamp stamp = wrote ? stampOf(w->name->c_str()) : Stamp();
        const std::lock_guard lock(registryMutex());
        const bool rolledBack = playedBack().erase(*w->name) > 0;
        if (wrote) {
            const auto [from, to] = followers().equal_range(*w->name);
            for (auto it = from; it != to; ++it) {
                it->second->transactions += rolledBack ? 0 : 1;
                it->second->stamp = stamp;
            }
        }
    } else if (w->name && level <= SQLITE_LOCK_SHARED) {
        w->wrote = false;
    }
    return w->real->pMethods->xUnlock(w->real, level);
}

int watchCheckReservedLock(sqlite3_file* file, int* out)
{
    return real(file)->pMethods->xCheckReservedLock(real(file), out);
}

int watchFileControl(sqlite3_file* file, int op, void* arg)
{
    if (op == kStoredFileControl) {
        *static_cast<sqlite3_file**>(arg) = real(file);
        return SQLITE_OK;
    }
    return real(file)->pMethods->xFileControl(real(file), op, arg);
}

int watchSectorSize(sqlite3_file* file)
{
    return real(file)->pMethods->xSectorSize(real(file));
}

int watchDeviceCharacteristics(sqlite3_file* file)
{
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}

int watchShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out)
{
    return real(file)->pMethods->xShmMap(real(file), region, size, extend, out);
}

int watchShmLock(sqlite3_file* file, int offset, int n, int flags)
{
    return real(file)->pMethods->xShmLock(real(file), offset, n, flags);
}

void watchShmBarrier(sqlite3_file* file)
{
    real(file)->pMethods->xShmBarrier(real(file));
}

int watchShmUnmap(sqlite3_file* file, int deleteFlag)
{
    return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
}

int watchFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out)
{
    return real(file)->pMethods->xFetch(real(file), offset, amount, out);
}

int watchUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    return real(file)->pMethods->xUnfetch(real(file), offset, page);
}

const sqlite3_io_methods kWatchMethods = {
    3,
    watchClose,
    watchRead,
    watchWrite,
    watchTruncate,
    watchSync,
    watchFileSize,
    watchLock,
    watchUnlock,
    watchCheckReservedLock,
    watchFileControl,
    watchSectorSize,
    watchDeviceCharacteristics,
    watchShmMap,
    watchShmLock,
    watchShmBarrier,
    watchShmUnmap,
    watchFetch,
    watchUnfetch,
};

int watchOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    WatchedFile* w = watched(file);
    w->base.pMethods = nullptr;
    w->real = reinterpret_cast<sqlite3_file*>(w + 1);
    w->name = nullptr;
    w->journalOf = nullptr;
    w->wrote = false;
    const int rc = realVfs()->xOpen(realVfs(), name, w->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // SQLite closes nothing that failed to open; the real file says
        // itself whether it holds anything.
        if (w->real->pMethods)
            w->real->pMethods->xClose(w->real);
        return rc;
    }
    if ((flags & SQLITE_OPEN_MAIN_DB) && name)
        w->name = new std::string(name);
    // SQLite names a rollback journal after its file, "-journal" added.
    static constexpr std::string_view kJournal = "-journal";
    if ((flags & SQLITE_OPEN_MAIN_JOURNAL) && name) {
        const std::string_view journal(name);
        if (journal.size() > kJournal.size() && journal.substr(journal.size() - kJournal.size()) == kJournal)
            w->journalOf = new std::string(journal.substr(0, journal.size() - kJournal.size()));
    }
    w->base.pMethods = &kWatchMethods;
    return SQLITE_OK;
}

sqlite3_vfs* makeWatch()
{
    static sqlite3_vfs vfs = *realVfs();
    vfs.iVersion = std::min(vfs.iVersion, 3);
    vfs.szOsFile = int(sizeof(WatchedFile)) + realVfs()->szOsFile;
    vfs.pNext = nullptr;
    vfs.zName = kWatchName;
    vfs.xOpen = watchOpen;
    return &vfs;
}

}  // namespace

const char* watchedVfsName()
{
    static const bool registered = [] {
        // Every connection opens through here, so SQLite starts here.
        keepSqliteUndoPieces();
        sqlite3_initialize();
        return sqlite3_vfs_register(makeWatch(), 0) == SQLITE_OK && sqlite3mc_vfs_create(kWatchName, 0) == SQLITE_OK;
    }();
    // Without it the connection opens as before, and every reader that
    // needs it takes every change for another program's.
    return registered ? kWatchedName : nullptr;
}

WrittenPages::WrittenPages(const QString& fileName, Pages pages)
    : fileName_(fileName), follower_(std::make_shared<Follower>())
{
    follower_->stamp = stampOf(QFile::encodeName(fileName).constData());
    follower_->keepsPages = pages == Pages::Kept;
    const std::lock_guard lock(registryMutex());
    followers().emplace(fileName.toStdString(), follower_.get());
    followerCount.fetch_add(1, std::memory_order_release);
}

WrittenPages::~WrittenPages()
{
    const std::lock_guard lock(registryMutex());
    for (auto it = followers().begin(); it != followers().end(); ++it)
        if (it->second == follower_.get()) {
            followers().erase(it);
            break;
        }
    followerCount.fetch_sub(1, std::memory_order_release);
}

WrittenPages::Since WrittenPages::take(std::uint32_t pageSize)
{
    Since since;
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;
    {
        const std::lock_guard lock(registryMutex());
        spans.swap(follower_->spans);
        since.transactions = std::exchange(follower_->transactions, 0);
    }
    if (pageSize == 0)
        return since;
    for (const auto& [offset, length] : spans) {
        const std::int64_t first = offset / pageSize;
        const std::int64_t last = (offset + std::max<std::int64_t>(length, 1) - 1) / pageSize;
        for (std::int64_t page = first; page <= last; ++page)
            since.pages.push_back(std::uint32_t(page + 1));
    }
    std::sort(since.pages.begin(), since.pages.end());
    since.pages.erase(std::unique(since.pages.begin(), since.pages.end()), since.pages.end());
    return since;
}

bool WrittenPages::writtenElsewhere() const
{
    const Stamp now = stampOf(QFile::encodeName(fileName_).constData());
    const std::lock_guard lock(registryMutex());
    return follower_->elsewhere || now != follower_->stamp;
}

QString fileStamp(const QString& fileName)
{
    const Stamp st = stampOf(QFile::encodeName(fileName).constData());
    if (!st.reached)
        return {};
    return QStringLiteral("%1:%2:%3:%4.%5:%6.%7")
        .arg(st.device)
        .arg(st.inode)
        .arg(st.size)
        .arg(st.modified.tv_sec)
        .arg(st.modified.tv_nsec)
        .arg(st.changed.tv_sec)
        .arg(st.changed.tv_nsec);
}

QString contentStamp(sqlite3* db)
{
    const bool ownTransaction = sqlite3_get_autocommit(db) != 0;
    if (ownTransaction && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return {};
    QString stamp;
    int rc = SQLITE_OK;
    // The first statement takes the file's shared lock: no commit from here
    // on. A file in WAL mode says so in its header's version bytes.
    const bool wal = queryInt(db, "SELECT substr(data, 19, 1) = x'02' FROM sqlite_dbpage WHERE pgno=1", rc) != 0;
    const std::int64_t pageSize = rc == SQLITE_OK ? queryInt(db, "PRAGMA page_size", rc) : 0;
    const char* name = sqlite3_db_filename(db, "main");
    const Stamp st = name ? stampOf(name) : Stamp();
    QByteArray first(int(std::clamp<std::int64_t>(std::min<std::int64_t>(pageSize, st.size), 0, 65536)), '\0');
    if (rc == SQLITE_OK && !wal && st.reached && !first.isEmpty()
        && readStoredBytes(db, 0, first.data(), int(first.size()))) {
        stamp = QStringLiteral("%1:%2.%3:%4")
                    .arg(st.size)
                    .arg(st.modified.tv_sec)
                    .arg(st.modified.tv_nsec)
                    .arg(QString::fromLatin1(QCryptographicHash::hash(first, QCryptographicHash::Sha256).toHex()));
    }
    if (ownTransaction)
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return stamp;
}

bool readStoredBytes(sqlite3* db, std::int64_t offset, void* buffer, int bytes)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", kStoredFileControl, &file) != SQLITE_OK || !file || !file->pMethods)
        return false;
    const int rc = file->pMethods->xRead(file, buffer, bytes, offset);
    return rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ;
}

}  // namespace lodrix
