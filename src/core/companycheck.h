#pragma once
// SQLite's whole check of a company file kept off the opening's path. The
// opening checks what is bounded (a small file whole; of a larger one the
// header, the schema, the trees' interior pages and the whole free list, so
// that no page the free list hands out is one a tree uses); the rest after
// the company opened, on a thread of its own and a read-only connection with
// a small page cache (never the company connection's):
//
// - the file is copied into a private image in read transactions of a few
//   milliseconds, which let go at once when a writer of this process waits
//   (another program's writer keeps new ones out until it committed); the
//   pages this program writes meanwhile are copied again (see
//   writtenpages.h), and a write of another program starts the copy over,
//   once the file has been still a while (longer after each time, so that
//   a file another workstation keeps writing is not read over and over);
//   the image is thus the file as it was in the copy's last transaction;
// - SQLite's integrity check of that image (its quick check, and every
//   index against its table's rows), which holds nothing of the file, says
//   whether it is sound and names what is damaged.
//
// So what it finds is always of one consistent view of the file. Damage
// found refuses every write on the company connection; a file it could not
// check is said to be so, keeps taking writes, and is tried again later.
// Where a free page could still be a row's (writesWaitForWholeCheck), the
// company's first write waits for its answer (see hurry()).
//
// The image goes beside the file when that folder is on this machine and
// has room for it, else into the system's temporary folder. A file found
// sound is remembered (soundfiles.h) and not checked again while nobody
// changes it.

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace lodrix {

class SqliteDataSource;

struct FileCheckFinding {
    bool damaged = false;
    // The check could not run to its end this time (the file held by
    // another program for too long, written by one without a pause, no
    // room for the image): nothing is known of the rest, and it tries again
    // later.
    bool unchecked = false;
    // The free list hands out no page a tree or a row's overflow still
    // uses: a sound check found it so, or, when the whole check could not
    // be had, SQLite's quick check of the file itself.
    bool freePagesSafe = false;
    QString reason;  // in the words of DatabaseDamage::reason, or why unchecked
};

// A read-only connection to a company file for checking it: its own small
// page cache, no waiting on a busy file once connected, damage it meets not
// reported as met by the program. None when the file cannot be opened.
std::unique_ptr<SqliteDataSource> openCheckConnection(const QString& fileName, const QByteArray& key, bool enciphered);

// What the opening checks, on the company's own connection (a few pages of
// a large file, all of a small one): a file of at most
// wholeCheckAtOpeningPages() pages whole, else the bounded part, and then
// wholeCheckPending says the rest is to be checked in the background.
// Throws when the check cannot run (the file busy elsewhere).
FileCheckFinding checkAtOpening(SqliteDataSource& connection, bool& wholeCheckPending);

// Whether the company's writes must wait for the whole check after an
// opening that left it pending: the opening's part proves that no free page
// is a tree's interior page or leaf, not that none holds the overflow of a
// row (only its leaf points at it); a write could take such a page from the
// free list and overwrite the row. True with free pages, or when unknown.
bool writesWaitForWholeCheck(SqliteDataSource& connection);

// Files up to this many pages are checked whole while opening; for tests,
// which force the background check on small files.
int wholeCheckAtOpeningPages();
void setWholeCheckAtOpeningPages(int pages);

// For benchmarks: openings that check nothing of the file, the baseline of
// what the checks cost.
bool fileChecks();
void setFileChecks(bool on);

class BackgroundCheck {
public:
    // Checks the file on a check connection of its own. `refusal` gives the
    // text every write on `company` is refused with once damage is found,
    // given its reason; `told` runs on the thread that made the check each
    // time the check has something to say (never after stop()): the file
    // found sound or damaged, which ends it, or not checked this time, after
    // which it tries again later. The check connection is tried again while
    // the file is held; a hot journal left by another program is left to
    // `company` to roll back, which the check asks it to do on its own
    // thread.
    BackgroundCheck(const QString& fileName, const QByteArray& key, bool enciphered, SqliteDataSource& company,
                    std::function<QString(const QString& reason)> refusal,
                    std::function<void(const FileCheckFinding&)> told);
    ~BackgroundCheck();
    BackgroundCheck(const BackgroundCheck&) = delete;
    BackgroundCheck& operator=(const BackgroundCheck&) = delete;

    // Ends the check without an answer; it returns once the page being
    // read has been read.
    void stop();
    // Waits until the check ended or stopped trying for now, and gives
    // what it found to `told` now.
    void wait();
    // Trying now: not ended, not waiting to try again.
    bool running() const;
    // How far it got, from 0 to 1: the share of the file copied; below 0
    // while no share can be told (the file waited for, the image checked).
    double progress() const;
    // A write waits for the answer: the check tries at once, without a
    // pause for the program's own work; where it cannot copy the file, it
    // checks the free list by SQLite's quick check of the file itself, in
    // one read that other programs' commits wait for.
    void hurry();
    // What the check read of the file so far, its image's copies and
    // checks of the file itself (for benchmarks).
    std::int64_t bytesRead() const;

    // For tests: while held, a check keeps its read transaction open after
    // each run of pages it copied, as a long reader would, until released,
    // stopped, or a writer of this process waits for the file.
    static void holdForTests(bool held);
    // How many checks are holding their read transaction now.
    static int heldForTests();
    // For tests: while paused, a check takes no further slice of the file
    // (and holds nothing of it); how many are waiting so.
    static void pauseForTests(bool paused);
    static int pausedForTests();
    // How long a check waits for a file held by another program before it
    // says it could not check it (a minute; tests shorten it).
    static std::chrono::milliseconds heldLimit();
    static void setHeldLimitForTests(std::chrono::milliseconds limit);
    // How long a check that could not check waits before it tries again
    // (five minutes, then twice as long each time up to an hour); tests and
    // benchmarks set the first pause.
    static std::chrono::milliseconds retryPause();
    static void setRetryPauseForTests(std::chrono::milliseconds pause);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace lodrix
