#include "platform/sqlitememory.h"

#include <sqlite3.h>

#include <cstdlib>

namespace lodrix {

namespace {

// SQLite keeps a statement's and a savepoint's undo data in memory, in
// pieces of this size (we build it with the statement journal held in
// memory), taken as each page is first changed and all given back when the
// savepoint ends. A long write (a copy, an import) takes and returns
// millions of them, and the C library's allocator spent a fifth of such a
// run splitting and joining its free blocks for them.
constexpr int kUndoPiece = 1024;
// Kept by each thread, up to 4 MiB; more are given back to the C library.
constexpr int kKeptPieces = 4096;

// Each block starts with its size, as SQLite's own allocator does, since
// SQLite asks a block's size back.
constexpr int kHeader = int(sizeof(sqlite3_int64));

void* withSize(void* block, int size)
{
    if (!block)
        return nullptr;
    *static_cast<sqlite3_int64*>(block) = size;
    return static_cast<char*>(block) + kHeader;
}

void* blockOf(void* memory)
{
    return static_cast<char*>(memory) - kHeader;
}

int sizeOf(void* memory)
{
    return memory ? int(*static_cast<sqlite3_int64*>(blockOf(memory))) : 0;
}

void freeBlock(void* memory)
{
    std::free(blockOf(memory));
}

// Nothing to destroy, so a free made while the thread ends still finds it.
struct KeptPieces {
    void* first;  // each kept piece holds the next one's address
    int count;
    bool threadEnding;
};
thread_local KeptPieces kept{nullptr, 0, false};

// Gives the thread's pieces back when it ends.
struct PiecesGivenBack {
    ~PiecesGivenBack()
    {
        kept.threadEnding = true;
        while (void* piece = kept.first) {
            kept.first = *static_cast<void**>(piece);
            freeBlock(piece);
        }
        kept.count = 0;
    }
};
thread_local PiecesGivenBack piecesGivenBack;

// A thread's object with a destructor is made, and its destructor set to
// run, where the thread first names it.
void giveBackAtThreadEnd()
{
    [[maybe_unused]] volatile const void* named = &piecesGivenBack;
}

void* allocate(int size)
{
    if (size == kUndoPiece && kept.first) {
        void* piece = kept.first;
        kept.first = *static_cast<void**>(piece);
        --kept.count;
        return piece;
    }
    return withSize(std::malloc(std::size_t(size) + kHeader), size);
}

void release(void* memory)
{
    if (!memory)
        return;
    if (sizeOf(memory) == kUndoPiece && kept.count < kKeptPieces && !kept.threadEnding) {
        if (kept.count == 0)
            giveBackAtThreadEnd();
        *static_cast<void**>(memory) = kept.first;
        kept.first = memory;
        ++kept.count;
        return;
    }
    freeBlock(memory);
}

void* resize(void* memory, int size)
{
    return withSize(std::realloc(blockOf(memory), std::size_t(size) + kHeader), size);
}

int roundUp(int size)
{
    return (size + 7) & ~7;
}

int start(void*)
{
    return SQLITE_OK;
}

void stop(void*) {}

}  // namespace

bool keepSqliteUndoPieces()
{
    static const sqlite3_mem_methods methods{allocate, release, resize, sizeOf, roundUp, start, stop, nullptr};
    static const bool installed = sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    return installed;
}

}  // namespace lodrix
