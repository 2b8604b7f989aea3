// The page-by-page check against SQLite's own quick check: a sound file
// passes, read in one go or in many slices; each damage below is found by
// both, in the tree it is in; at opening only a few pages are read.

#include "platform/pagecheck.h"
#include "platform/sqlitedatasource.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sqlite3.h>

using namespace lodrix;

namespace {

// Page offsets computed from the raw bytes depend on this value, so SetUpTestSuite asserts that
// the file uses it.
constexpr qint64 kPageSize = 4096;

quint32 u16(const QByteArray& file, qint64 at)
{
    // Integers in SQLite's file format are big-endian: the byte at `at` is the high one.
    return quint32(quint8(file.at(at))) << 8 | quint8(file.at(at + 1));
}

quint32 u32(const QByteArray& file, qint64 at)
{
    return u16(file, at) << 16 | u16(file, at + 2);
}

void put(QByteArray& file, qint64 at, quint32 value, int bytes)
{
    // Writes the `bytes` low bytes of value, most significant first; put(f, at, 9, 2) writes 0x00
    // 0x09.
    for (int i = 0; i < bytes; ++i)
        file[at + i] = char(value >> (8 * (bytes - 1 - i)));
}

int varintLength(const QByteArray& file, qint64 at)
{
    // A varint byte at or above 0x80 means another byte follows; for bytes 0x81 0x05 the length is
    // 2.
    int n = 1;
    while (quint8(file.at(at + n - 1)) >= 0x80)
        ++n;
    return n;
}

qint64 start(quint32 page)
{
    // Pages are numbered from 1, so page 1 starts at offset 0 and page 3 at offset 8192.
    return (qint64(page) - 1) * kPageSize;
}

// The leaves of a plain file's tree, read from its bytes, in key order.
QList<quint32> leaves(const QByteArray& file, quint32 root)
{
    // 0x0D and 0x0A are SQLite's table-leaf and index-leaf page types, and a leaf is its own only
    // leaf.
    const quint8 type = quint8(file.at(start(root)));
    if (type == 0x0D || type == 0x0A)
        return {root};
    QList<quint32> found;
    // On an interior page the cell count is at offset 3 and the cell pointers start at offset 12.
    // Each cell begins with its left child's page number, and the right-most child at offset 8
    // comes last, which keeps the leaves in key order.
    const quint32 cells = u16(file, start(root) + 3);
    for (quint32 i = 0; i < cells; ++i)
        found += leaves(file, u32(file, start(root) + u16(file, start(root) + 12 + 2 * i)));
    return found + leaves(file, u32(file, start(root) + 8));
}

class PageCheckTest : public ::testing::Test {
protected:
    // Builds a file once for the whole suite: 3000 rows with an index, blobs that take overflow
    // pages, and a dropped table that leaves free pages. Each test copies its bytes from base_.
    static void SetUpTestSuite()
    {
        test::TestFolder build;
        const QString file = build.file(QStringLiteral("base.db"));
        SqliteDataSource db;
        ASSERT_TRUE(db.Connect(file, false));
        db.ExecuteScript(QStringLiteral(
            "CREATE TABLE Lines(Id INTEGER PRIMARY KEY, Concept TEXT NOT NULL, Amount INTEGER);"
            "CREATE INDEX LinesConcept ON Lines(Concept);"
            "CREATE TABLE Memos(Body BLOB);"
            "CREATE TABLE Gone(x);"
            "BEGIN;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000) "
            "INSERT INTO Lines(Concept, Amount) SELECT 'Concepto número ' || i || ' de la prueba', i FROM n;"
            "INSERT INTO Memos VALUES(zeroblob(20000)), (zeroblob(9000));"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<100) "
            "INSERT INTO Gone SELECT zeroblob(3000) FROM n;"
            "COMMIT;"
            "DROP TABLE Gone;"));
        ASSERT_EQ(db.QueryValue(QStringLiteral("PRAGMA page_size")).toInt(), kPageSize);
        // Dropping Gone must leave more than 50 free pages, so the free list has a trunk with
        // leaves to damage.
        ASSERT_GT(db.QueryValue(QStringLiteral("PRAGMA freelist_count")).toInt(), 50);
        linesRoot_ = quint32(db.QueryValue(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='Lines'")).toInt());
        indexRoot_ = quint32(db.QueryValue(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='LinesConcept'")).toInt());
        // The connection is closed before the bytes are read.
        db.Disconnect();
        base_ = new QByteArray(test::readBytes(file));
    }
    static void TearDownTestSuite() { delete base_; }

    struct Checked {
        bool done = false;
        bool damaged = false;
        QList<std::uint32_t> roots;
        QString quickCheck;
        std::int64_t pagesRead = 0;
        int slices = 0;
    };

    // The page check of these bytes (in slices of `pagesPerSlice` pages,
    // each in a read transaction of its own), and SQLite's quick check.
    Checked check(const QByteArray& bytes, int pagesPerSlice = 0, PageCheck::Reach reach = PageCheck::Reach::Whole)
    {
        // Every check gets a fresh numbered file, so one case's damage never reaches another.
        const QString file = folder.file(QStringLiteral("t%1.db").arg(++files_));
        EXPECT_TRUE(test::writeBytes(file, bytes));
        SqliteDataSource db;
        db.setReadOnly(true);
        EXPECT_TRUE(db.Connect(file, false));
        Checked checked;
        PageCheck pages(db.handle(), reach);
        PageCheck::Step step = PageCheck::Step::Paused;
        // Each slice runs in its own read transaction. The callback allows pagesPerSlice pages and
        // then stops; with 7 it returns true seven times and then false. A value of 0 never stops,
        // so a single resume reaches Done.
        while (step == PageCheck::Step::Paused) {
            db.BeginTrans();
            std::int64_t slice = 0;
            step = pages.resume([&] { return pagesPerSlice == 0 || slice++ < pagesPerSlice; });
            db.CommitTrans();
            ++checked.slices;
        }
        checked.done = step == PageCheck::Step::Done;
        checked.damaged = pages.damaged();
        checked.roots = pages.damagedRoots();
        checked.pagesRead = pages.pagesRead();
        // The quick check on a damaged file may throw instead of returning text; the exception's
        // message is kept and is still not ok.
        try {
            checked.quickCheck = db.QueryValue(QStringLiteral("PRAGMA quick_check")).toText();
        } catch (const std::exception& e) {
            checked.quickCheck = QString::fromUtf8(e.what());
        }
        return checked;
    }

    static inline QByteArray* base_ = nullptr;
    static inline quint32 linesRoot_ = 0;
    static inline quint32 indexRoot_ = 0;
    test::TestFolder folder;
    int files_ = 0;
};

TEST_F(PageCheckTest, ASoundFilePassesWholeOrInSlices)
{
    // 0 checks the file in one go; 1 and 7 split it into slices.
    for (const int pagesPerSlice : {0, 1, 7}) {
        const Checked checked = check(*base_, pagesPerSlice);
        EXPECT_TRUE(checked.done) << pagesPerSlice;
        EXPECT_FALSE(checked.damaged) << pagesPerSlice;
        EXPECT_EQ(checked.quickCheck, QStringLiteral("ok"));
        // Every page once (the free list's leaves are only counted), page 1
        // twice.
        const qint64 freeLeaves = u32(*base_, 36) - 1;
        // For example, 200 pages with 80 of them free (one trunk, 79 leaves) give 200 − 79 + 1 =
        // 122 reads, the + 1 being page 1 read twice.
        EXPECT_EQ(checked.pagesRead, base_->size() / kPageSize - freeLeaves + 1);
        if (pagesPerSlice > 0) {
            EXPECT_GE(checked.slices, (checked.pagesRead - 1) / pagesPerSlice) << "the header read at the start";
        }
    }
}

TEST_F(PageCheckTest, EachDamageIsFoundInItsTreeAsSQLiteFindsIt)
{
    // The leaves are taken from the undamaged bytes, so every case aims at pages known to be in
    // each tree.
    const QList<quint32> lineLeaves = leaves(*base_, linesRoot_);
    const QList<quint32> indexLeaves = leaves(*base_, indexRoot_);
    ASSERT_GT(lineLeaves.size(), 20);
    ASSERT_GT(indexLeaves.size(), 10);
    // Offset 32 holds the first free-list trunk's page number.
    const quint32 trunk = u32(*base_, 32);
    ASSERT_NE(trunk, 0u);
    // A leaf from the middle of the tree, with leaves on both sides of it.
    const quint32 leaf = lineLeaves.at(lineLeaves.size() / 2);
    // The first cell of that leaf: payload size, row id, then the record's
    // header: its size, the row id's null, the concept's text, the amount.
    const qint64 cell = start(leaf) + u16(*base_, start(leaf) + 8);
    const struct Case {
        const char* name;
        std::function<void(QByteArray&)> damage;
        std::uint32_t root;
    } cases[] = {
        {"a leaf's header", [&](QByteArray& f) { f.replace(start(leaf), 8, QByteArray(8, '\xA5')); }, linesRoot_},
        {"the root's header", [&](QByteArray& f) { f.replace(start(linesRoot_), 8, QByteArray(8, '\xA5')); }, linesRoot_},
        {"an index leaf's header",
         [&](QByteArray& f) { f.replace(start(indexLeaves.at(3)), 8, QByteArray(8, '\xA5')); }, indexRoot_},
        {"a cell pointer off the cells", [&](QByteArray& f) { put(f, start(leaf) + 8, 9, 2); }, linesRoot_},
        {"a record's types longer than its row",
         [&](QByteArray& f) {
             // The record header follows the cell's payload-size varint and its row-id varint.
             const qint64 header = cell + varintLength(f, cell) + varintLength(f, cell + varintLength(f, cell));
             // A header size of 4 means one size byte plus one type byte for each of the three
             // columns.
             ASSERT_EQ(quint8(f.at(header)), 4u) << "a header of four bytes";
             f[header + 3] = char(6);  // the amount as eight bytes
         },
         linesRoot_},
        // Met again by its tree, after the free list: there, as SQLite says.
        {"the free list claiming a journal page", [&](QByteArray& f) { put(f, start(trunk) + 8, leaf, 4); }, linesRoot_},
        {"a free page left out of the list",
         [&](QByteArray& f) {
             // Lowering both the trunk's leaf count and the file's free-page total drops the last
             // listed page while keeping the two counts consistent. The page then belongs to no
             // tree, which the expected root 0 stands for.
             put(f, start(trunk) + 4, u32(f, start(trunk) + 4) - 1, 4);
             put(f, 36, u32(f, 36) - 1, 4);
         },
         0},
    };
    // Each case damages a fresh copy of the sound bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = *base_;
        c.damage(bytes);
        const Checked checked = check(bytes);
        EXPECT_TRUE(checked.done);
        EXPECT_TRUE(checked.damaged);
        // On failure, the streamed value shows how many damaged roots were reported.
        EXPECT_TRUE(checked.roots.contains(c.root)) << checked.roots.size();
        EXPECT_NE(checked.quickCheck, QStringLiteral("ok")) << "SQLite finds it too";
    }
}

TEST_F(PageCheckTest, TheOpeningReadsTheRootsAndTheFreeListOnly)
{
    const Checked sound = check(*base_, 0, PageCheck::Reach::Opening);
    EXPECT_TRUE(sound.done);
    EXPECT_FALSE(sound.damaged);
    // The opening reach reads a handful of pages, not the thousands of pages in the trees.
    EXPECT_LT(sound.pagesRead, 12) << "page 1, the schema's tree, four roots, the free list's trunk";

    QByteArray root = *base_;
    root.replace(start(indexRoot_), 8, QByteArray(8, '\xA5'));
    // A damaged root page is found at opening and reported under that root alone.
    EXPECT_EQ(check(root, 0, PageCheck::Reach::Opening).roots, QList<std::uint32_t>{indexRoot_});

    QByteArray leaf = *base_;
    const QList<quint32> lineLeaves = leaves(*base_, linesRoot_);
    // A damaged leaf below a sound root lies outside the opening's reach.
    leaf.replace(start(lineLeaves.at(5)), 8, QByteArray(8, '\xA5'));
    EXPECT_FALSE(check(leaf, 0, PageCheck::Reach::Opening).damaged) << "left to the whole check";
}

// The free list hands its pages out at the next write: at opening, one it
// lists that a tree's interior points at is found, wherever in the list.
TEST_F(PageCheckTest, TheOpeningFindsAFreeListThatListsALeafOfATree)
{
    const quint32 trunk = u32(*base_, 32);
    // Offset 4 of a trunk holds the number of leaf slots it lists, and the slots start at offset
    // 8.
    const quint32 listed = u32(*base_, start(trunk) + 4);
    ASSERT_GT(listed, 2u);
    const QList<quint32> lineLeaves = leaves(*base_, linesRoot_);
    // Both the first and the last slot are tried, so the finding does not depend on where in the
    // list the leaf appears.
    for (const quint32 slot : {0u, listed - 1}) {
        QByteArray bytes = *base_;
        put(bytes, start(trunk) + 8 + 4 * slot, lineLeaves.at(lineLeaves.size() / 2), 4);
        const Checked checked = check(bytes, 0, PageCheck::Reach::Opening);
        EXPECT_TRUE(checked.done) << slot;
        EXPECT_TRUE(checked.damaged) << slot;
        EXPECT_NE(checked.quickCheck, QStringLiteral("ok")) << "SQLite finds it too";
    }
}

TEST(PageCheckEnciphered, AnEncipheredPageThatNoLongerDeciphersIsFound)
{
    test::TestFolder folder;
    const QString file = folder.file(QStringLiteral("c.db"));
    const QByteArray key("0123456789abcdef");
    quint32 page = 0;
    {
        SqliteDataSource db;
        db.setKey(key);
        ASSERT_TRUE(db.Connect(file, true));
        db.ExecuteScript(QStringLiteral(
            "CREATE TABLE Lines(Concept TEXT);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000) "
            "INSERT INTO Lines SELECT 'Concepto número ' || i FROM n;"));
        // A page halfway through the file, inside the table's tree.
        page = quint32(db.QueryValue(QStringLiteral("PRAGMA page_count")).toInt() / 2);
    }
    SqliteDataSource sound;
    sound.setKey(key);
    ASSERT_TRUE(sound.Connect(file, true));
    PageCheck whole(sound.handle());
    // run carries the whole check through in one go.
    EXPECT_EQ(whole.run(), PageCheck::Step::Done);
    EXPECT_FALSE(whole.damaged()) << whole.findings().join(u'\n').toStdString();
    sound.Disconnect();

    QByteArray bytes = test::readBytes(file);
    // 64 filler bytes overwrite part of that page on disk, so it no longer deciphers with the key.
    bytes.replace(start(page) + 100, 64, QByteArray(64, '\xA5'));
    ASSERT_TRUE(test::writeBytes(file, bytes));
    SqliteDataSource damaged;
    damaged.setKey(key);
    ASSERT_TRUE(damaged.Connect(file, true));
    PageCheck check(damaged.handle());
    EXPECT_EQ(check.run(), PageCheck::Step::Done);
    EXPECT_TRUE(check.damaged());
    // The file holds a single table, and its tree is the one expected to be reported, under root
    // 2.
    EXPECT_EQ(check.damagedRoots(), QList<std::uint32_t>{2}) << check.findings().join(u'\n').toStdString();
}

}  // namespace
