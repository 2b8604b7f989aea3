/*
 * Checks an SQLite database page by page, reading raw pages through sqlite_dbpage: b-tree page
 * headers, free space, cell bounds, row id order, leaf depth, record headers, overflow chain
 * lengths and the free list, with every page claimed at most once in a bitmap. The work is a stack
 * of Items. start() reads the file header and schema and fills the stack. resume() pops items
 * until the stack is empty, damaged() holds, keepGoing asks for a pause, or a read is busy,
 * interrupted or failing; in those last cases the item is pushed back so the next resume retries
 * it. Each finding records the root of the tree it damages.
 */
#include "platform/pagecheck.h"

#include "platform/sqlitebytes.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace lodrix {

namespace {

// The page that holds the file's lock bytes is never part of the database.
constexpr std::uint64_t kLockByteOffset = 0x40000000;
// SQLite's own bound on a record header.
constexpr std::uint64_t kLongestRecordHeader = 98307;

// A varint at `at`, never read past `end`; the bytes it took, 0 when it
// runs past the end.
int getVarint(const std::uint8_t* data, std::uint32_t at, std::uint32_t end, std::uint64_t& value)
{
    // Big-endian, seven bits per byte; a ninth byte gives all eight of its bits. For example, 0x81
    // 0x00 reads as 128. It returns 0 when the bytes reach end before a byte without the high bit.
    value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at + std::uint32_t(i) >= end)
            return 0;
        const std::uint8_t byte = data[at + i];
        if (i == 8) {
            value = value << 8 | byte;
            return 9;
        }
        value = value << 7 | (byte & 0x7f);
        if (byte < 0x80)
            return i + 1;
    }
    return 0;
}

// Bytes a record field takes by its serial type: 0 for null, 1 to 6 for integers of 1, 2, 3, 4, 6
// and 8 bytes, 7 for an 8-byte float, 8 to 11 for none. From 12 upward it is (type - 12) / 2, so
// type 23 is 5 bytes of text.
std::uint64_t serialTypeSize(std::uint64_t type)
{
    static constexpr std::uint8_t small[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
    return type < 12 ? small[type] : (type - 12) / 2;
}

}  // namespace

// One unit of pending work: a tree page with the row id range its keys must fall in, one page of
// an overflow chain, or one trunk of the free list.
struct PageCheck::Item {
    enum Kind : std::uint8_t { Tree, Overflow, FreeTrunk };
    Kind kind = Tree;
    bool index = false;     // an index b-tree (a table without row ids too)
    bool hasLow = false;
    std::int16_t depth = 0;
    std::uint32_t page = 0;
    std::uint32_t root = 0;      // the tree's root; 0: the free list
    std::uint32_t expected = 0;  // pages an overflow chain or the free list should have
    std::uint32_t seen = 0;      // of them, met so far (trunks, for the free list)
    std::int64_t low = 0;        // a table's row ids are above low (when hasLow)
    std::int64_t high = LLONG_MAX;  // and at most high
    // The most fields whose record header SQLite's check reads whole.
    std::uint32_t fields = 0;
};

PageCheck::PageCheck(sqlite3* db, Reach reach) : db_(db), reach_(reach) {}

// pageStatement_ may be null when start() failed or never ran; finalizing null does nothing in
// SQLite.
PageCheck::~PageCheck()
{
    sqlite3_finalize(pageStatement_);
}

// A tree damaged in several places is listed among the damaged roots once.
void PageCheck::find(std::uint32_t root, const QString& what)
{
    findings_ << what;
    if (!damagedRoots_.contains(root))
        damagedRoots_ << root;
}

QList<std::uint32_t> PageCheck::damagedRoots() const
{
    return damagedRoots_;
}

// The page number is bound to the one persistent statement. Only a blob of exactly the page size
// is copied; a short or null blob counts as damage. The statement is reset on every path so the
// next page can be bound.
PageCheck::Read PageCheck::read(std::uint32_t page)
{
    sqlite3_bind_int64(pageStatement_, 1, page);
    const int rc = sqlite3_step(pageStatement_);
    if (rc == SQLITE_ROW) {
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(pageStatement_, 0));
        const int bytes = sqlite3_column_bytes(pageStatement_, 0);
        const bool whole = data && bytes == int(pageSize_);
        if (whole)
            std::memcpy(page_.data(), data, pageSize_);
        sqlite3_reset(pageStatement_);
        ++pagesRead_;
        return whole ? Read::Ok : Read::Damaged;
    }
    sqlite3_reset(pageStatement_);
    // The low byte is the primary result code, so extended codes such as an IO error's subcodes
    // fall into the same case.
    switch (rc & 0xFF) {
    case SQLITE_DONE:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_IOERR:  // SQLite's check counts a page it cannot read as damage
        return Read::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Read::Busy;
    case SQLITE_INTERRUPT:
        return Read::Stopped;
    default:
        return Read::Failed;
    }
}

// Busy, interrupted and failed reads put the item back on the stack and end the run, so a later
// resume reads the same page again. A damaged read is a finding, and the walk goes on.
PageCheck::Step PageCheck::fromRead(Read read, const Item& item)
{
    switch (read) {
    case Read::Busy:
        work_.push_back(item);
        return Step::Busy;
    case Read::Stopped:
        work_.push_back(item);
        return Step::Stopped;
    case Read::Failed:
        work_.push_back(item);
        return Step::Failed;
    case Read::Damaged:
        find(item.root, QStringLiteral("page %1 cannot be read").arg(item.page));
        return Step::Done;
    case Read::Ok:
        break;
    }
    return Step::Done;
}

// One bit per page, so page 13 is bit 5 of byte 1. A page number that is 0 or past the count, or a
// page already claimed, is a finding, and the caller then skips the page.
bool PageCheck::reference(std::uint32_t page, std::uint32_t root)
{
    if (page == 0 || page > pageCount_) {
        find(root, QStringLiteral("invalid page number %1").arg(page));
        return false;
    }
    std::uint8_t& bits = referenced_[page / 8];
    const std::uint8_t bit = std::uint8_t(1u << (page % 8));
    if (bits & bit) {
        find(root, QStringLiteral("2nd reference to page %1").arg(page));
        return false;
    }
    bits |= bit;
    return true;
}

PageCheck::Step PageCheck::start()
{
    auto failed = [](int rc) {
        switch (rc & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Step::Busy;
        case SQLITE_INTERRUPT:
            return Step::Stopped;
        default:
            return Step::Failed;
        }
    };
    // Kept prepared as persistent because it runs once for every page read.
    int rc = sqlite3_prepare_v3(db_, "SELECT data FROM sqlite_dbpage WHERE pgno=?1", -1, SQLITE_PREPARE_PERSISTENT,
                                &pageStatement_, nullptr);
    if (rc != SQLITE_OK)
        return Step::Failed;
    pageSize_ = std::uint32_t(queryInt(db_, "PRAGMA page_size", rc));
    if (rc != SQLITE_OK)
        return failed(rc);
    pageCount_ = std::uint32_t(queryInt(db_, "PRAGMA page_count", rc));
    if (rc != SQLITE_OK) {
        if (!isDamage(rc))
            return failed(rc);
        find(0, QStringLiteral("the page count cannot be read"));
        return Step::Done;
    }
    // The bitmap has one more byte than pageCount_ / 8 so the last page's bit fits: 16 pages give
    // 3 bytes, with page 16 in byte 2.
    page_.assign(pageSize_, 0);
    referenced_.assign(pageCount_ / 8 + 1, 0);
    if (pageCount_ == 0)
        return Step::Done;
    // Page 1 holds the file header that the rest of the start depends on; if it cannot be read,
    // that is reported as for any page and nothing is queued.
    const Read first = read(1);
    if (first != Read::Ok) {
        Item header;
        header.page = 1;
        return fromRead(first, header);
    }
    // Byte 20 of the header is the space reserved at the end of each page. 480 usable bytes is the
    // least the file format allows.
    usable_ = pageSize_ - page_[20];
    if (usable_ < 480) {
        find(0, QStringLiteral("usable page size %1").arg(usable_));
        return Step::Done;
    }
    // The page holding byte offset 1 GiB is never used by the database; with 4096-byte pages it is
    // page 262145. It is claimed in advance so the whole-file check does not report it as unused.
    const std::uint32_t lockPage = std::uint32_t(kLockByteOffset / pageSize_ + 1);
    if (lockPage <= pageCount_)
        referenced_[lockPage / 8] |= std::uint8_t(1u << (lockPage % 8));
    // Header bytes 32 and 36 give the first trunk page of the free list and the total number of
    // free pages.
    Item freeList;
    freeList.kind = Item::FreeTrunk;
    freeList.page = get4(&page_[32]);
    freeList.expected = get4(&page_[36]);
    noFreePages_ = freeList.expected == 0;

    // The trees, by root, each with what SQLite's check reads of its rows.
    sqlite3_stmt* schema = nullptr;
    // For each table and index: its root page, whether its pages are index pages, its column
    // count, and whether its last column is an INTEGER PRIMARY KEY, whose value is the row id and
    // is not stored in the record.
    rc = sqlite3_prepare_v2(
        db_,
        "SELECT s.rootpage, s.type='index' OR s.sql LIKE '%WITHOUT%ROWID%', "
        "(SELECT count(*) FROM pragma_table_info(s.name)), "
        "(SELECT pk=1 AND upper(type)='INTEGER' FROM pragma_table_info(s.name) ORDER BY cid DESC LIMIT 1) "
        "FROM sqlite_schema s WHERE s.rootpage>0 AND s.type IN ('table','index') ORDER BY s.rootpage DESC",
        -1, &schema, nullptr);
    std::vector<Item> trees;
    while (rc == SQLITE_OK && (rc = sqlite3_step(schema)) == SQLITE_ROW) {
        Item tree;
        tree.root = tree.page = std::uint32_t(sqlite3_column_int64(schema, 0));
        tree.index = sqlite3_column_int(schema, 1) != 0;
        const int columns = sqlite3_column_int(schema, 2);
        const bool rowIdLast = sqlite3_column_int(schema, 3) != 0;
        // For example, five columns whose last is an INTEGER PRIMARY KEY give 4 stored fields.
        tree.fields = std::uint32_t(std::max(0, rowIdLast ? columns - 1 : columns));
        trees.push_back(tree);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(schema);
    if (rc != SQLITE_DONE) {
        if (!isDamage(rc))
            return failed(rc);
        find(1, QStringLiteral("the schema cannot be read"));
        return Step::Done;
    }
    // sqlite_schema's own tree, rooted at page 1, has no row in sqlite_schema, so it is added as a
    // table tree.
    if (std::none_of(trees.begin(), trees.end(), [](const Item& t) { return t.root == 1; })) {
        Item schemaTree;
        schemaTree.root = schemaTree.page = 1;
        trees.push_back(schemaTree);
    }
    // Popped from the back: the free list first, then the trees by root.
    work_ = std::move(trees);
    work_.push_back(freeList);
    return Step::Done;
}

bool PageCheck::isDamage(int rc)
{
    const int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_IOERR;
}

// While start() fails, started_ stays false and its statement and work are dropped, so the next
// call starts over from the beginning.
PageCheck::Step PageCheck::resume(const std::function<bool()>& keepGoing)
{
    if (!started_) {
        const Step begun = start();
        if (begun != Step::Done) {
            sqlite3_finalize(pageStatement_);
            pageStatement_ = nullptr;
            work_.clear();
            return begun;
        }
        started_ = true;
    }
    while (!work_.empty() && !damaged()) {
        if (keepGoing && !keepGoing())
            return Step::Paused;
        const Item item = work_.back();
        work_.pop_back();
        // A zero first-trunk pointer from the header is an empty free list; the header's free page
        // count must then be zero as well.
        if (item.kind == Item::FreeTrunk && item.page == 0) {
            if (item.expected != 0)
                find(0, QStringLiteral("free list size is %1 but should be %2").arg(item.seen).arg(item.expected));
            continue;
        }
        if (item.page == 0 || item.page > pageCount_) {
            find(item.root, QStringLiteral("invalid page number %1").arg(item.page));
            continue;
        }
        // At opening a leaf is only counted as its tree's, once the tree's
        // first leaf told how deep its leaves lie; with an empty free list
        // nothing can be handed out twice, and only the roots are read.
        if (reach_ == Reach::Opening && item.kind == Item::Tree
            && (isLeafDepth(item) || (noFreePages_ && item.page != item.root && item.root != 1))) {
            // The page is claimed without being read, so another reference to it is still
            // reported.
            reference(item.page, item.root);
            continue;
        }
        const Read got = read(item.page);
        if (got != Read::Ok) {
            const Step step = fromRead(got, item);
            if (step != Step::Done)
                return step;
            continue;
        }
        // A page reached a second time is not examined again, so a loop in a tree or chain ends
        // here.
        if (!reference(item.page, item.root))
            continue;
        switch (item.kind) {
        case Item::Tree:
            checkTreePage(item);
            break;
        case Item::Overflow:
            checkOverflowPage(item);
            break;
        case Item::FreeTrunk:
            checkFreeListTrunk(item);
            break;
        }
    }
    // Unused pages can only be judged when every tree, overflow chain and free page was walked,
    // which Opening does not do.
    if (reach_ == Reach::Whole && !damaged())
        checkEveryPageUsed();
    return Step::Done;
}

// The BEGIN keeps the reads within one transaction. With no keepGoing, resume never pauses, so the
// loop ends after its first pass.
PageCheck::Step PageCheck::run()
{
    if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Step::Failed;
    Step step = Step::Paused;
    while (step == Step::Paused)
        step = resume();
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    return step;
}

// The checks of SQLite's own, in its order: the page's header, its free
// space, each cell within the page and its row id in order, the cells and
// free blocks covering the page exactly, then what the page points at.
void PageCheck::checkTreePage(const Item& item)
{
    const std::uint8_t* d = page_.data();
    // On page 1 the b-tree header follows the 100-byte file header.
    const std::uint32_t hdr = item.page == 1 ? 100 : 0;
    const std::uint8_t type = d[hdr];
    // Types 2 and 5 are interior index and table pages; 10 and 13 are their leaves.
    if (type != 2 && type != 5 && type != 10 && type != 13) {
        find(item.root, QStringLiteral("page %1: not a tree page (%2)").arg(item.page).arg(type));
        return;
    }
    const bool leaf = type == 10 || type == 13;
    const bool intKey = type == 5 || type == 13;
    // Table trees must hold only integer-key pages, and index trees only the others.
    if (intKey == item.index) {
        find(item.root, QStringLiteral("page %1: a page of another kind of tree").arg(item.page));
        return;
    }
    // Interior pages have a 4-byte right-child pointer in their header.
    const std::uint32_t headerSize = leaf ? 8 : 12;
    const std::uint32_t cells = get2(d + hdr + 3);
    // For 4096-byte pages the limit is 681 cells.
    if (cells > (pageSize_ - 8) / 6) {
        find(item.root, QStringLiteral("page %1: %2 cells").arg(item.page).arg(cells));
        return;
    }
    // The first byte past the cell pointer array; cell content must not start before it.
    const std::uint32_t cellFirst = hdr + headerSize + 2 * cells;
    std::uint32_t top = get2(d + hdr + 5);
    // A cell content start of 0 stands for 65536, possible only with 65536-byte pages.
    if (top == 0)
        top = 65536;
    const std::uint32_t fragments = d[hdr + 7];
    // The count starts with every byte before the cell content, header included, plus the
    // fragmented bytes. Free block sizes are added below, and the total must lie between cellFirst
    // and the usable size.
    std::uint64_t freeBytes = fragments + std::uint64_t(top);
    // Each free block starts with the 2-byte offset of the next block and its own 2-byte size.
    std::uint32_t block = get2(d + hdr + 1);
    if (block > 0) {
        if (block < top) {
            find(item.root, QStringLiteral("page %1: free block before the cells").arg(item.page));
            return;
        }
        std::uint32_t next = 0;
        std::uint32_t size = 0;
        for (;;) {
            if (block > usable_ - 4) {
                find(item.root, QStringLiteral("page %1: free block off the page").arg(item.page));
                return;
            }
            next = get2(d + block);
            size = get2(d + block + 2);
            freeBytes += size;
            // The chain must go strictly forward: a block at 3000 of size 100 is followed only by
            // a next offset of at least 3104. Otherwise the walk stops, and the stopping block
            // must be the last one and end within the usable bytes.
            if (next <= block + size + 3)
                break;
            block = next;
        }
        if (next > 0 || block + size > usable_) {
            find(item.root, QStringLiteral("page %1: free blocks out of order").arg(item.page));
            return;
        }
    }
    if (freeBytes > usable_ || freeBytes < cellFirst) {
        find(item.root, QStringLiteral("page %1: free space %2").arg(item.page).arg(freeBytes));
        return;
    }

    // How much of a payload stays on the page. For 4096 usable bytes: 4061 on table leaves, 1002
    // at most and 489 at least on index pages.
    const std::uint32_t maxLocal = intKey ? usable_ - 35 : (usable_ - 12) * 64 / 255 - 23;
    const std::uint32_t minLocal = (usable_ - 12) * 32 / 255 - 23;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
    spans.reserve(cells + 8);
    std::vector<Item> children;
    std::int64_t low = item.low;
    bool hasLow = item.hasLow;
    for (std::uint32_t i = 0; i < cells; ++i) {
        const std::uint32_t cell = get2(d + hdr + headerSize + 2 * i);
        // A cell must start within the content area and leave room for at least 4 bytes.
        if (cell < top || cell > usable_ - 4) {
            find(item.root, QStringLiteral("page %1 cell %2: offset %3 out of range").arg(item.page).arg(i).arg(cell));
            return;
        }
        std::uint32_t at = cell;
        std::uint32_t child = 0;
        if (!leaf) {
            child = get4(d + at);
            at += 4;
        }
        std::uint64_t payload = 0;
        std::uint64_t key = 0;
        std::uint32_t size = 0;
        std::uint32_t local = 0;
        bool overflows = false;
        // Interior table cells hold only the child pointer and a row id key, with no payload.
        if (intKey && !leaf) {
            const int n = getVarint(d, at, pageSize_, key);
            if (n == 0) {
                find(item.root, QStringLiteral("page %1 cell %2: off the page").arg(item.page).arg(i));
                return;
            }
            at += std::uint32_t(n);
            size = at - cell;
        } else {
            const int n = getVarint(d, at, pageSize_, payload);
            if (n == 0) {
                find(item.root, QStringLiteral("page %1 cell %2: off the page").arg(item.page).arg(i));
                return;
            }
            payload &= 0xffffffff;  // as SQLite reads a payload size
            at += std::uint32_t(n);
            if (intKey) {
                const int k = getVarint(d, at, pageSize_, key);
                if (k == 0) {
                    find(item.root, QStringLiteral("page %1 cell %2: off the page").arg(item.page).arg(i));
                    return;
                }
                at += std::uint32_t(k);
            }
            // A payload that fits is kept whole on the page. A cell takes at least 4 bytes even
            // when its payload is shorter.
            if (payload <= maxLocal) {
                local = std::uint32_t(payload);
                size = std::max<std::uint32_t>(at - cell + local, 4);
            } else {
                // For example, with 4096 usable bytes, a 5000-byte row gives 489 + 4511 % 4092 =
                // 908 bytes on the page and one overflow page holding the other 4092.
                const std::uint64_t surplus = minLocal + (payload - minLocal) % (usable_ - 4);
                local = surplus <= maxLocal ? std::uint32_t(surplus) : minLocal;
                size = at - cell + local + 4;
                overflows = true;
            }
        }
        if (std::uint64_t(cell) + size > usable_) {
            find(item.root, QStringLiteral("page %1 cell %2: extends off the page").arg(item.page).arg(i));
            return;
        }
        // Within a page each row id must exceed the one before it, and the first must exceed the
        // bound passed down. None may exceed the parent's key above the page. A left child gets
        // the range from the previous key up to its own key.
        if (intKey) {
            const auto id = std::int64_t(key);
            if ((hasLow && id <= low) || id > item.high) {
                find(item.root, QStringLiteral("page %1 cell %2: row id %3 out of order").arg(item.page).arg(i).arg(id));
                return;
            }
            if (!leaf) {
                Item next;
                next.page = child;
                next.low = low;
                next.hasLow = hasLow;
                next.high = id;
                children.push_back(next);
            }
            low = id;
            hasLow = true;
        } else if (!leaf) {
            Item next;
            next.page = child;
            children.push_back(next);
        }
        // Overflow chains are followed only in a whole check; at opening they are neither read nor
        // claimed.
        if (overflows && reach_ == Reach::Whole) {
            Item chain;
            chain.kind = Item::Overflow;
            chain.root = item.root;
            // A cell's last 4 bytes are the first overflow page. expected rounds up the pages the
            // rest of the payload needs, at usable - 4 bytes each.
            chain.page = get4(d + cell + size - 4);
            chain.expected = std::uint32_t((payload - local + usable_ - 5) / (usable_ - 4));
            work_.push_back(chain);
        }
        // Record headers are checked only on table leaves.
        if (intKey && leaf && payload > 0 && !checkRecordHeader(item, at, local, payload))
            return;
        spans.emplace_back(cell, cell + size - 1);
    }

    // The free blocks join the cells, so every byte from the content start to the end of the
    // usable area is either covered once or counted as a gap.
    for (block = get2(d + hdr + 1); block > 0; block = get2(d + block))
        spans.emplace_back(block, block + get2(d + block + 2) - 1);
    std::sort(spans.begin(), spans.end());
    // Starting just before the content start makes the first gap the bytes between it and the
    // first span.
    std::int64_t previous = std::int64_t(top) - 1;
    std::int64_t fragmented = 0;
    for (const auto& [from, to] : spans) {
        if (previous >= std::int64_t(from)) {
            find(item.root, QStringLiteral("page %1: byte %2 used twice").arg(item.page).arg(from));
            return;
        }
        fragmented += std::int64_t(from) - previous - 1;
        previous = to;
    }
    fragmented += std::int64_t(usable_) - previous - 1;
    // The total of the gaps must equal the fragmented byte count in the page header.
    if (fragmented != fragments) {
        find(item.root, QStringLiteral("page %1: %2 fragmented bytes reported as %3").arg(item.page).arg(fragmented).arg(fragments));
        return;
    }

    // The first leaf reached in a tree sets the depth every other leaf of that tree must share.
    if (leaf) {
        const auto tree = std::find_if(depths_.begin(), depths_.end(), [&](const TreeDepth& t) { return t.root == item.root; });
        if (tree == depths_.end())
            depths_.push_back({item.root, item.depth});
        else if (tree->leafDepth != item.depth)
            find(item.root, QStringLiteral("page %1: leaves at depths %2 and %3").arg(item.page).arg(tree->leafDepth).arg(item.depth));
        return;
    }
    // The right child takes the keys above the last cell's key, up to the parent's bound.
    Item right;
    right.page = get4(d + hdr + 8);
    right.low = low;
    right.hasLow = hasLow;
    right.high = item.high;
    children.push_back(right);
    // Popped from the back: the leftmost child first, as the file is laid out.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        it->root = item.root;
        it->index = item.index;
        it->fields = item.fields;
        it->depth = std::int16_t(item.depth + 1);
        // Index keys are not row ids, so their children carry no range.
        if (!intKey) {
            it->hasLow = false;
            it->high = LLONG_MAX;
        }
        work_.push_back(*it);
    }
}

// SQLite's check reads each row's last column, which reads the record's
// header: its types must account for the payload exactly.
bool PageCheck::checkRecordHeader(const Item& item, std::uint32_t at, std::uint32_t local, std::uint64_t payload)
{
    // at is where the record starts within the cell, and local is how many of its bytes lie on
    // this page.
    const std::uint8_t* d = page_.data();
    std::uint64_t headerSize = 0;
    int n = getVarint(d, at, at + local, headerSize);
    if (n == 0 || headerSize == 0)
        return true;  // read as a row of nulls
    if (headerSize > kLongestRecordHeader || headerSize > payload) {
        find(item.root, QStringLiteral("page %1: record header of %2 bytes").arg(item.page).arg(headerSize));
        return false;
    }
    if (headerSize > local)
        return true;  // the header goes on in the overflow pages
    const std::uint32_t end = at + std::uint32_t(headerSize);
    std::uint32_t pos = at + std::uint32_t(n);
    std::uint64_t total = headerSize;
    std::uint32_t fields = 0;
    while (pos < end) {
        std::uint64_t type = 0;
        n = getVarint(d, pos, end, type);
        if (n == 0) {
            find(item.root, QStringLiteral("page %1: record header overruns itself").arg(item.page));
            return false;
        }
        pos += std::uint32_t(n);
        // For example, a 3-byte header with types 1 and 23 adds 1 + 5 bytes, making a total of 9,
        // which must equal the payload for a two-column table.
        total += serialTypeSize(type & 0xffffffff);
        ++fields;
    }
    // A record with more fields than the table has columns is read only in part.
    if (total > payload || (fields <= item.fields && total != payload)) {
        find(item.root, QStringLiteral("page %1: record of %2 bytes holds %3").arg(item.page).arg(payload).arg(total));
        return false;
    }
    return true;
}

void PageCheck::checkOverflowPage(const Item& item)
{
    // An overflow page's first 4 bytes are the next page of the chain, or 0 on the last page.
    const std::uint32_t next = get4(page_.data());
    const std::uint32_t seen = item.seen + 1;
    // With 3 pages expected, the first two must point onward and the third must end the chain. An
    // earlier end or a longer chain is a finding.
    if (next == 0 || seen >= item.expected) {
        if (next != 0 || seen != item.expected)
            find(item.root, QStringLiteral("overflow list length is %1 but should be %2").arg(seen).arg(item.expected));
        return;
    }
    Item chain = item;
    chain.page = next;
    chain.seen = seen;
    work_.push_back(chain);
}

void PageCheck::checkFreeListTrunk(const Item& item)
{
    const std::uint8_t* d = page_.data();
    // expected counts the free pages left, this trunk included. The trunk and its leaves are
    // subtracted, and what remains passes to the next trunk.
    std::uint32_t left = item.expected - 1;
    const std::uint32_t leaves = get4(d + 4);
    // A trunk holds its next-trunk pointer, its leaf count and 4 bytes per leaf, so 4096 usable
    // bytes allow 1022 leaves.
    if (leaves > usable_ / 4 - 2) {
        find(0, QStringLiteral("free list leaf count too big on page %1").arg(item.page));
        return;
    }
    // Free leaf pages are only claimed, never read. A page also used by a tree, or listed twice,
    // is a finding.
    for (std::uint32_t i = 0; i < leaves; ++i)
        if (!reference(get4(d + 8 + 4 * i), 0))
            return;
    left -= leaves;
    Item next = item;
    next.page = get4(d);
    next.expected = left;
    next.seen = item.seen + 1;
    // The last trunk must leave no free pages unaccounted for.
    if (next.page == 0) {
        if (left != 0)
            find(0, QStringLiteral("free list size is wrong by %1").arg(left));
        return;
    }
    work_.push_back(next);
}

// True once a tree's first leaf has set its leaf depth and the item lies at that depth or deeper.
bool PageCheck::isLeafDepth(const Item& item) const
{
    const auto tree = std::find_if(depths_.begin(), depths_.end(), [&](const TreeDepth& t) { return t.root == item.root; });
    return tree != depths_.end() && item.depth >= tree->leafDepth;
}

// Only the first unclaimed page is reported, because any finding already marks the database
// damaged.
void PageCheck::checkEveryPageUsed()
{
    for (std::uint32_t page = 1; page <= pageCount_; ++page)
        if (!(referenced_[page / 8] & (1u << (page % 8)))) {
            find(0, QStringLiteral("page %1: never used").arg(page));
            return;
        }
}

}  // namespace lodrix
