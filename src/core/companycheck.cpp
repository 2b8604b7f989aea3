#include "core/companycheck.h"

#include "core/empresas.h"
#include "platform/error.h"
#include "platform/pagecheck.h"
#include "platform/sqlitedatasource.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lodrix {

namespace {

using Clock = std::chrono::steady_clock;

// The check's page cache: a few pages at a time are all it reads twice.
constexpr int kCheckCacheMB = 2;
// 4 MB of 4 KB pages: a whole check of that costs the opening a few
// milliseconds; a year of a few thousand entries fits.
constexpr int kDefaultWholeCheckAtOpeningPages = 1024;
// How long the check holds the file at a time. A writer of another process
// retries its commit within milliseconds, so it waits about this long.
constexpr auto kSlice = std::chrono::milliseconds(4);
// The program's own statements make the check wait until they have been
// still this long: the user's first report after the opening reads the file
// alone.
constexpr auto kQuiet = std::chrono::milliseconds(25);
// A writer changed the file under the check and the check found something:
// passes tried again before SQLite's own check decides.
constexpr int kDisturbedPasses = 3;

std::atomic<int> wholeCheckLimit{kDefaultWholeCheckAtOpeningPages};
std::atomic<bool> checking{true};
std::atomic<bool> holding{false};
std::atomic<int> heldChecks{0};

// What identifies a file's contents as checked: the same file (device and
// inode), size and times. A file replaced, written by another program or
// damaged in place changes one of them.
QString fileState(const QString& fileName)
{
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return {};
    return QStringLiteral("%1:%2:%3:%4.%5:%6.%7")
        .arg(st.st_dev)
        .arg(st.st_ino)
        .arg(st.st_size)
        .arg(st.st_mtim.tv_sec)
        .arg(st.st_mtim.tv_nsec)
        .arg(st.st_ctim.tv_sec)
        .arg(st.st_ctim.tv_nsec);
}

std::mutex soundMutex;

QSet<QString>& soundFiles()
{
    static QSet<QString> files;
    return files;
}

std::int64_t dataVersion(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    std::int64_t version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
}

// The check yields the processor and the disk to the user's own work.
void lowerPriority()
{
    const auto thread = pid_t(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, id_t(thread), 10);
    constexpr int kWhoThread = 1;
    constexpr int kBestEffortLowest = (2 << 13) | 7;
    ::syscall(SYS_ioprio_set, kWhoThread, thread, kBestEffortLowest);
}

}  // namespace

std::unique_ptr<SqliteDataSource> openCheckConnection(const QString& fileName, const QByteArray& key, bool enciphered)
{
    auto connection = std::make_unique<SqliteDataSource>();
    connection->setKey(key);
    connection->setReadOnly(true);
    connection->setPageCacheMB(kCheckCacheMB);
    connection->setBackground(true);
    if (!connection->Connect(fileName, enciphered))
        return nullptr;
    connection->setBusyTimeout(0);
    return connection;
}

int wholeCheckAtOpeningPages()
{
    return wholeCheckLimit.load();
}

void setWholeCheckAtOpeningPages(int pages)
{
    wholeCheckLimit.store(pages);
}

bool fileChecks()
{
    return checking.load();
}

void setFileChecks(bool on)
{
    checking.store(on);
}

bool knownSound(const QString& fileName)
{
    const QString state = fileState(fileName);
    const std::lock_guard lock(soundMutex);
    return !state.isEmpty() && soundFiles().contains(state);
}

void noteSound(const QString& fileName)
{
    const QString state = fileState(fileName);
    const std::lock_guard lock(soundMutex);
    if (!state.isEmpty())
        soundFiles().insert(state);
}

FileCheckFinding checkAtOpening(SqliteDataSource& connection, bool& wholeCheckPending)
{
    wholeCheckPending = false;
    FileCheckFinding finding;
    const qint64 pages = connection.QueryValue(QStringLiteral("PRAGMA page_count")).toInt();
    if (pages > wholeCheckAtOpeningPages()) {
        PageCheck bounded(connection.handle(), PageCheck::Reach::Opening);
        const PageCheck::Step step = bounded.run();
        if (step == PageCheck::Step::Busy)
            throw Error(QStringLiteral("SQLITE"), QStringLiteral("database is locked"), {}, SQLITE_BUSY);
        if (step == PageCheck::Step::Done && !bounded.damaged()) {
            wholeCheckPending = true;
            return finding;
        }
    }
    // A small file, damage found, or a page check that could not run to its
    // end: SQLite's check decides and says where.
    const DatabaseDamage damage = checkDatabase(connection, false);
    finding.damaged = damage.damaged;
    finding.reason = damage.reason();
    if (!finding.damaged)
        noteSound(connection.connectionText());
    return finding;
}

struct BackgroundCheck::State : std::enable_shared_from_this<BackgroundCheck::State> {
    QString fileName;
    QByteArray key;
    bool enciphered = false;
    // Made and closed on the check's thread (an enciphered file's key costs
    // its derivation there, not at the opening); stop() interrupts it.
    std::unique_ptr<SqliteDataSource> connection;
    std::mutex connectionMutex;
    SqliteDataSource* company = nullptr;
    std::function<QString(const QString&)> refusal;
    std::function<void(const FileCheckFinding&)> done;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<bool> ended{false};
    bool delivered = false;  // on the owner's thread only
    FileCheckFinding finding;

    void run();
    void check();
    bool pass(bool& disturbed, bool& found);
    FileCheckFinding name();
    void deliver();
    // Until the program's own connections have been still for kQuiet.
    void waitForQuiet() const
    {
        std::uint64_t steps = programSteps();
        auto quietSince = Clock::now();
        while (!stopping.load() && Clock::now() - quietSince < kQuiet) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (const std::uint64_t now = programSteps(); now != steps || programStatements() > 0) {
                steps = now;
                quietSince = Clock::now();
            }
        }
    }
    void pause(std::chrono::microseconds time) const
    {
        const auto until = Clock::now() + time;
        while (!stopping.load() && Clock::now() < until)
            std::this_thread::sleep_for(std::min<Clock::duration>(until - Clock::now(), std::chrono::milliseconds(1)));
    }
};

// One pass over the file in slices; false when stopped or the file could not
// be read (no answer then).
bool BackgroundCheck::State::pass(bool& disturbed, bool& found)
{
    sqlite3* db = connection->handle();
    PageCheck check(db, PageCheck::Reach::Whole);
    const std::int64_t version = dataVersion(db);
    auto backOff = std::chrono::microseconds(500);
    for (;;) {
        if (stopping.load())
            return false;
        waitForQuiet();
        if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        const auto until = Clock::now() + kSlice;
        const std::uint64_t waits = busyWaits();
        const std::uint64_t steps = programSteps();
        const std::int64_t readBefore = check.pagesRead();
        bool held = false;
        const PageCheck::Step step = check.resume([&] {
            if (stopping.load() || busyWaits() != waits)
                return false;
            if ((programSteps() != steps || programStatements() > 0) && !holding.load())
                return false;
            if (holding.load() && check.pagesRead() > readBefore) {
                if (!held)
                    heldChecks.fetch_add(1);
                held = true;
                while (holding.load() && !stopping.load() && busyWaits() == waits)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                return !stopping.load() && busyWaits() == waits;
            }
            return Clock::now() < until;
        });
        if (held)
            heldChecks.fetch_sub(1);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (dataVersion(db) != version)
            disturbed = true;
        switch (step) {
        case PageCheck::Step::Done:
            found = check.damaged();
            return true;
        case PageCheck::Step::Paused:
            backOff = std::chrono::microseconds(500);
            // A writer waits: let it take the file before the next slice.
            if (busyWaits() != waits)
                pause(std::chrono::milliseconds(2));
            break;
        case PageCheck::Step::Busy:
            pause(backOff);
            backOff = std::min<std::chrono::microseconds>(backOff * 2, std::chrono::milliseconds(64));
            break;
        case PageCheck::Step::Stopped:
        case PageCheck::Step::Failed:
            return false;
        }
    }
}

// SQLite's own check names the damage, as at the opening; it holds the file
// for its whole length, but every writer of this process is refused by then.
FileCheckFinding BackgroundCheck::State::name()
{
    FileCheckFinding named;
    auto backOff = std::chrono::milliseconds(1);
    while (!stopping.load()) {
        try {
            const DatabaseDamage damage = checkDatabase(*connection, false);
            named.damaged = damage.damaged;
            named.reason = damage.reason();
            return named;
        } catch (const Error& e) {
            const int primary = e.code() & 0xFF;
            // Only a file held by a writer is worth waiting for: another
            // failure of SQLite's check leaves the damage unnamed.
            if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED) {
                named.damaged = !stopping.load();
                named.reason = damageReason(SQLITE_CORRUPT);
                return named;
            }
            pause(backOff);
            backOff = std::min(backOff * 2, std::chrono::milliseconds(256));
        }
    }
    return named;
}

void BackgroundCheck::State::run()
{
    lowerPriority();
    // Even the connection's key is derived once the opening's own work and
    // what follows it are done.
    waitForQuiet();
    {
        auto made = openCheckConnection(fileName, key, enciphered);
        const std::lock_guard lock(connectionMutex);
        connection = std::move(made);
    }
    check();
    const std::lock_guard lock(connectionMutex);
    connection.reset();
}

void BackgroundCheck::State::check()
{
    if (!connection)
        return;
    for (int passes = 1;; ++passes) {
        bool disturbed = false;
        bool found = false;
        const bool checked = pass(disturbed, found);
        if (stopping.load())
            return;
        if (!checked) {
            // The page check could not run to its end: SQLite's own check
            // decides, so the file is never taken as sound unchecked.
            finding = name();
            if (stopping.load())
                return;
            if (finding.damaged)
                company->refuseWrites(refusal(finding.reason));
            break;
        }
        if (!found) {
            finding = {};
            break;
        }
        if (disturbed && passes < kDisturbedPasses)
            continue;
        // Refused at once; the reason is named once SQLite's check has run.
        company->refuseWrites(refusal(damageReason(SQLITE_CORRUPT)));
        finding = name();
        if (stopping.load())
            return;
        if (finding.damaged)
            company->refuseWrites(refusal(finding.reason));
        else
            company->allowWrites();
        break;
    }
    ended.store(true);
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [self = shared_from_this()] { self->deliver(); }, Qt::QueuedConnection);
}

void BackgroundCheck::State::deliver()
{
    if (delivered || !ended.load() || !done)
        return;
    delivered = true;
    const auto answer = std::move(done);
    done = nullptr;
    answer(finding);
}

BackgroundCheck::BackgroundCheck(const QString& fileName, const QByteArray& key, bool enciphered,
                                 SqliteDataSource& company, std::function<QString(const QString& reason)> refusal,
                                 std::function<void(const FileCheckFinding&)> done)
    : state_(std::make_shared<State>())
{
    state_->fileName = fileName;
    state_->key = key;
    state_->enciphered = enciphered;
    state_->company = &company;
    state_->refusal = std::move(refusal);
    state_->done = std::move(done);
    state_->thread = std::thread([state = state_.get()] { state->run(); });
}

BackgroundCheck::~BackgroundCheck()
{
    stop();
}

void BackgroundCheck::stop()
{
    state_->done = nullptr;
    state_->stopping.store(true);
    {
        const std::lock_guard lock(state_->connectionMutex);
        if (state_->connection)
            sqlite3_interrupt(state_->connection->handle());
    }
    if (state_->thread.joinable())
        state_->thread.join();
}

void BackgroundCheck::wait()
{
    if (state_->thread.joinable())
        state_->thread.join();
    state_->deliver();
}

bool BackgroundCheck::running() const
{
    return state_->thread.joinable() && !state_->ended.load() && !state_->stopping.load();
}

void BackgroundCheck::holdForTests(bool held)
{
    holding.store(held);
}

int BackgroundCheck::heldForTests()
{
    return heldChecks.load();
}

}  // namespace lodrix
