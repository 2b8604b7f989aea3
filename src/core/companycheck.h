#pragma once
// SQLite's whole check of a company file kept off the opening's path. The
// opening checks what is bounded (a small file whole; of a larger one the
// header, the schema, every tree's root and the free list's trunks); the
// rest is checked after the company opened, on a thread and a read-only
// connection of its own with a small page cache (never the company
// connection's), in read transactions of a few milliseconds, while the
// program's own statements are still, letting go at once when a writer of
// this process waits for the file. Damage found
// refuses every write on the company connection at that moment; the words
// for the user come from checkDatabase, as at the opening.
//
// A file found sound is not checked again in the same run while it keeps
// its identity, size and times (see the README).

#include <QString>

#include <functional>
#include <memory>

namespace lodrix {

class SqliteDataSource;

struct FileCheckFinding {
    bool damaged = false;
    QString reason;  // in the words of DatabaseDamage::reason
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

// Files up to this many pages are checked whole while opening; for tests,
// which force the background check on small files.
int wholeCheckAtOpeningPages();
void setWholeCheckAtOpeningPages(int pages);

// For benchmarks: openings that check nothing of the file, the baseline of
// what the checks cost.
bool fileChecks();
void setFileChecks(bool on);

// Whether the file was found sound in this run and has not changed since.
bool knownSound(const QString& fileName);
// The file, as it is now, was found sound (or changed only by writes of
// this program since it was).
void noteSound(const QString& fileName);

class BackgroundCheck {
public:
    // Checks the file on a check connection of its own. `refusal` gives the
    // text every write on `company` is refused with once damage is found,
    // given its reason; `done` runs on the thread that made the check, once
    // the check ended (never after stop()).
    BackgroundCheck(const QString& fileName, const QByteArray& key, bool enciphered, SqliteDataSource& company,
                    std::function<QString(const QString& reason)> refusal,
                    std::function<void(const FileCheckFinding&)> done);
    ~BackgroundCheck();
    BackgroundCheck(const BackgroundCheck&) = delete;
    BackgroundCheck& operator=(const BackgroundCheck&) = delete;

    // Ends the check without an answer; it returns once the page being
    // read has been read.
    void stop();
    // Waits for the check's end and gives its answer to `done` now.
    void wait();
    bool running() const;

    // For tests: while held, a check keeps its read transaction open after
    // each page, as a long reader would, until released, stopped, or a
    // writer waits for the file.
    static void holdForTests(bool held);
    // How many checks are holding their read transaction now.
    static int heldForTests();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace lodrix
