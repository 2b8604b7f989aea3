#pragma once
// The structure of an SQLite file checked page by page, as SQLite's quick
// check checks it (every b-tree page's header, cells and free space, the
// order of row ids, the depth of the leaves, the overflow chains, the free
// list, every page used exactly once, every row's record header), but in
// steps that can stop between any two pages: the caller holds a read
// transaction only while a step runs, so a writer never waits long for it.
// Pages are read through "sqlite_dbpage", so an enciphered file is read
// deciphered by its own connection.
//
// What it finds is only that the file is damaged and in which trees: the
// words for the user come from SQLite's own check.

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lodrix {

class PageCheck {
public:
    enum class Reach {
        // Every page of the file.
        Whole,
        // What must hold before anything is written and costs a small part
        // of the file: the header, the schema's tree, every other tree's
        // interior pages (their leaves counted as the tree's, one read to
        // learn their depth) and the whole free list, so that no page the
        // free list hands out is one a tree's interior points at; with an
        // empty free list, of the other trees only their roots.
        Opening,
    };
    enum class Step {
        Done,     // checked to the end (damaged() says how it went)
        Paused,   // keepGoing said stop; resume in a later read transaction
        Busy,     // the file is held by a writer: end the transaction, retry later
        Stopped,  // interrupted
        Failed,   // the file could not be read for another reason
    };

    explicit PageCheck(sqlite3* db, Reach reach = Reach::Whole);
    ~PageCheck();
    PageCheck(const PageCheck&) = delete;
    PageCheck& operator=(const PageCheck&) = delete;

    // Checks pages, inside the caller's read transaction, while keepGoing()
    // answers true (asked before each page). The first call reads the
    // header and the schema.
    Step resume(const std::function<bool()>& keepGoing = {});
    // Runs to the end in one read transaction of its own.
    Step run();

    bool damaged() const { return !findings_.isEmpty(); }
    // The root page of each tree found damaged; 0 for the free list and the
    // file's own structure.
    QList<std::uint32_t> damagedRoots() const;
    // What was found, for a developer.
    const QStringList& findings() const { return findings_; }
    std::int64_t pagesRead() const { return pagesRead_; }

private:
    struct Item;
    enum class Read { Ok, Busy, Stopped, Damaged, Failed };

    Step start();
    Read read(std::uint32_t page);
    Step fromRead(Read read, const Item& item);
    bool reference(std::uint32_t page, std::uint32_t root);
    void find(std::uint32_t root, const QString& what);
    static bool isDamage(int rc);
    void checkTreePage(const Item& item);
    bool checkRecordHeader(const Item& item, std::uint32_t at, std::uint32_t local, std::uint64_t payload);
    void checkOverflowPage(const Item& item);
    void checkFreeListTrunk(const Item& item);
    void checkEveryPageUsed();
    bool isLeafDepth(const Item& item) const;

    sqlite3* db_;
    Reach reach_;
    sqlite3_stmt* pageStatement_ = nullptr;
    bool started_ = false;
    std::uint32_t pageSize_ = 0;
    std::uint32_t usable_ = 0;
    std::uint32_t pageCount_ = 0;
    bool noFreePages_ = false;
    std::vector<std::uint8_t> page_;
    std::vector<std::uint8_t> referenced_;
    std::vector<Item> work_;
    struct TreeDepth {
        std::uint32_t root;
        int leafDepth;
    };
    std::vector<TreeDepth> depths_;
    QStringList findings_;
    QList<std::uint32_t> damagedRoots_;
    std::int64_t pagesRead_ = 0;
};

}  // namespace lodrix
