/*
 * A SQLite file layer that wraps the default one. Each file it opens holds its own header followed
 * by the layer-below file, and every method forwards to that file. Writes into temporary kinds
 * (temporary and subjournals, temporary and transient databases) are added to process-wide totals.
 * countTempFileWrites must run before connections open files; callers subtract two snapshots taken
 * by tempFileWrites.
 */
#include "support/tempfilewrites.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace lodrix::bench {

namespace {

// Atomic because connections on any thread share these totals.
std::atomic<std::int64_t> filesOpened{0};
std::atomic<std::int64_t> writeCalls{0};
std::atomic<std::int64_t> bytesWritten{0};

sqlite3_vfs* below = nullptr;
sqlite3_vfs counting;

// Our file: the method table first, then the file of the layer below.
struct CountingFile {
    sqlite3_file base;
    bool temporary;
    // Room for the layer-below file right after this struct comes from the enlarged szOsFile.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

CountingFile* self(sqlite3_file* f)
{
    return reinterpret_cast<CountingFile*>(f);
}

int xClose(sqlite3_file* f)
{
    return self(f)->real()->pMethods->xClose(self(f)->real());
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o)
{
    return self(f)->real()->pMethods->xRead(self(f)->real(), p, n, o);
}
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o)
{
    // Only temporary files are tallied; writes to the company file and its other journals pass
    // through uncounted.
    if (self(f)->temporary) {
        ++writeCalls;
        bytesWritten += n;
    }
    return self(f)->real()->pMethods->xWrite(self(f)->real(), p, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 s)
{
    return self(f)->real()->pMethods->xTruncate(self(f)->real(), s);
}
int xSync(sqlite3_file* f, int flags)
{
    return self(f)->real()->pMethods->xSync(self(f)->real(), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* s)
{
    return self(f)->real()->pMethods->xFileSize(self(f)->real(), s);
}
int xLock(sqlite3_file* f, int l)
{
    return self(f)->real()->pMethods->xLock(self(f)->real(), l);
}
int xUnlock(sqlite3_file* f, int l)
{
    return self(f)->real()->pMethods->xUnlock(self(f)->real(), l);
}
int xCheckReservedLock(sqlite3_file* f, int* r)
{
    return self(f)->real()->pMethods->xCheckReservedLock(self(f)->real(), r);
}
int xFileControl(sqlite3_file* f, int op, void* a)
{
    return self(f)->real()->pMethods->xFileControl(self(f)->real(), op, a);
}
int xSectorSize(sqlite3_file* f)
{
    return self(f)->real()->pMethods->xSectorSize(self(f)->real());
}
int xDeviceCharacteristics(sqlite3_file* f)
{
    return self(f)->real()->pMethods->xDeviceCharacteristics(self(f)->real());
}
int xShmMap(sqlite3_file* f, int i, int sz, int e, void volatile** p)
{
    return self(f)->real()->pMethods->xShmMap(self(f)->real(), i, sz, e, p);
}
int xShmLock(sqlite3_file* f, int o, int n, int flags)
{
    return self(f)->real()->pMethods->xShmLock(self(f)->real(), o, n, flags);
}
void xShmBarrier(sqlite3_file* f)
{
    self(f)->real()->pMethods->xShmBarrier(self(f)->real());
}
int xShmUnmap(sqlite3_file* f, int d)
{
    return self(f)->real()->pMethods->xShmUnmap(self(f)->real(), d);
}
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p)
{
    return self(f)->real()->pMethods->xFetch(self(f)->real(), o, n, p);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p)
{
    return self(f)->real()->pMethods->xUnfetch(self(f)->real(), o, p);
}

// Version 1 covers files without shared memory or mapping (the temporary
// ones); the others get every method their layer below has.
const sqlite3_io_methods methods3 = {3, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock,
                                     xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics,
                                     xShmMap, xShmLock, xShmBarrier, xShmUnmap, xFetch, xUnfetch};
const sqlite3_io_methods methods1 = {1, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock,
                                     xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Any one of these open flags marks the file as temporary.
constexpr int kTemporaryKinds =
    SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_SUBJOURNAL | SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TRANSIENT_DB;

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    CountingFile* file = self(f);
    // Left null until the layer below opens, so that SQLite calls no xClose on a failed open.
    file->base.pMethods = nullptr;
    file->temporary = (flags & kTemporaryKinds) != 0;
    const int rc = below->xOpen(below, name, file->real(), flags, outFlags);
    // On failure, or when the layer below set no methods, ours stay null and nothing forwards into
    // a missing table.
    if (rc != SQLITE_OK || !file->real()->pMethods)
        return rc;
    if (file->temporary)
        ++filesOpened;
    // Files whose layer below is version 3 or higher get the full table; all others get version 1,
    // without the shared-memory and mapping entries.
    file->base.pMethods = file->real()->pMethods->iVersion >= 3 ? &methods3 : &methods1;
    return rc;
}

}  // namespace

void countTempFileWrites()
{
    // A second call would find this very layer as the default and make it forward to itself.
    if (below)
        return;
    // A null name returns the current default, which may be the page cipher.
    below = sqlite3_vfs_find(nullptr);
    // The copy keeps every other method of the layer below, so only opening is intercepted.
    counting = *below;
    counting.zName = "lodrix-bench-counting";
    // SQLite allocates one block per file holding our header plus the layer-below file.
    counting.szOsFile = int(sizeof(CountingFile)) + below->szOsFile;
    counting.pNext = nullptr;
    counting.xOpen = xOpen;
    // The 1 makes it the default for files opened from now on.
    sqlite3_vfs_register(&counting, 1);
}

TempFileWrites tempFileWrites()
{
    return {filesOpened.load(), writeCalls.load(), bytesWritten.load()};
}

}  // namespace lodrix::bench
