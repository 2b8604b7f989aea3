#include "core/companycheck.h"

#include "core/databasedamage.h"
#include "core/exclusivelock.h"
#include "platform/error.h"
#include "platform/fileimage.h"
#include "platform/pagecheck.h"
#include "platform/sqlitedatasource.h"
#include "platform/writtenpages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lodrix {

namespace {

using Clock = std::chrono::steady_clock;

// The check's page cache: a few pages at a time are all it reads twice.
constexpr int kCheckCacheMB = 2;
// The image's, while SQLite's check compares each index with its table.
constexpr int kImageCacheMB = 16;
// 4 MB of 4 KB pages: a whole check of that costs the opening a few
// milliseconds; a year of a few thousand entries fits.
constexpr int kDefaultWholeCheckAtOpeningPages = 1024;
// How long the check holds the file at a time at most: a writer of this
// process is let in within a run of pages; one of another program keeps the
// next slice out once it waits to commit, so it waits about this long.
constexpr auto kSlice = std::chrono::milliseconds(8);
// How long the program's own statements must have been still before the
// check begins.
constexpr auto kQuiet = std::chrono::milliseconds(25);
// How long the file may stay held (by another program, or by its hot journal
// that nobody rolls back) before the check says it could not check it.
constexpr std::chrono::milliseconds kDefaultHeldLimit = std::chrono::seconds(60);
// Another program that keeps writing (an import at another workstation)
// leaves the file sound: the check waits for a gap in its writes that
// long before it says it could not check the file.
constexpr auto kRewrittenFor = std::chrono::minutes(10);
// After each copy started over, a slice may hold the file twice as long,
// five times at most (256 ms: a writer of another program waits within its
// busy timeout), so that a small file is copied between two of its commits;
// and the next copy starts a little later, so that the check does not race
// a writer.
constexpr int kMostSliceDoublings = 5;
constexpr auto kLongestRestartPause = std::chrono::seconds(2);

std::atomic<int> wholeCheckLimit{kDefaultWholeCheckAtOpeningPages};
std::atomic<std::chrono::milliseconds::rep> heldLimitMs{kDefaultHeldLimit.count()};
std::atomic<bool> checking{true};
std::atomic<bool> holding{false};
std::atomic<int> heldChecks{0};

std::mutex soundMutex;

QSet<QString>& soundFiles()
{
    static QSet<QString> files;
    return files;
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

namespace {

// A read-only connection for checking, not connected yet.
std::unique_ptr<SqliteDataSource> checkConnection(const QByteArray& key)
{
    auto connection = std::make_unique<SqliteDataSource>();
    connection->setKey(key);
    connection->setReadOnly(true);
    connection->setPageCacheMB(kCheckCacheMB);
    connection->setBackground(true);
    return connection;
}

}  // namespace

std::unique_ptr<SqliteDataSource> openCheckConnection(const QString& fileName, const QByteArray& key, bool enciphered)
{
    auto connection = checkConnection(key);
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
    const QString state = fileStamp(fileName);
    const std::lock_guard lock(soundMutex);
    return !state.isEmpty() && soundFiles().contains(state);
}

void noteSound(const QString& fileName)
{
    const QString state = fileStamp(fileName);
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
    // end: SQLite's check decides and says where. A small file gets the
    // integrity check, as the image of a large one does (an index page in
    // another's place is sound by itself); damage already found in a large
    // one needs only naming.
    const DatabaseDamage damage = checkDatabase(connection, pages <= wholeCheckAtOpeningPages());
    finding.damaged = damage.damaged;
    finding.reason = damage.reason();
    if (!finding.damaged)
        noteSound(connection.connectionText());
    return finding;
}

bool writesWaitForWholeCheck(SqliteDataSource& connection)
{
    try {
        return connection.QueryValue(QStringLiteral("PRAGMA freelist_count")).toInt() != 0;
    } catch (const Error&) {
        return true;
    }
}

struct BackgroundCheck::State : std::enable_shared_from_this<BackgroundCheck::State> {
    QString fileName;
    QByteArray key;
    bool enciphered = false;
    // Made and closed on the check's thread (an enciphered file's key costs
    // its derivation there, not at the opening); stop() interrupts them.
    std::unique_ptr<SqliteDataSource> connection;
    std::unique_ptr<SqliteDataSource> image;
    std::mutex connectionMutex;
    SqliteDataSource* company = nullptr;
    std::function<QString(const QString&)> refusal;
    std::function<void(const FileCheckFinding&)> done;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> rollbackAsked{false};
    std::atomic<double> copied{0};  // the share of the file copied so far
    bool delivered = false;  // on the owner's thread only
    FileCheckFinding finding;

    void run();
    void check();
    bool connect();
    bool copy(FileImage& copier);
    bool holdWhileAsked(std::uint64_t waits);
    void checkImage(const QString& imageName);
    void askForRollback();
    void unchecked(const QString& why);
    bool heldTooLong(Clock::time_point since);
    void deliver();
    // Until the program's own statements have been still for kQuiet: the
    // user's first report after the opening reads the file alone; from then
    // on the check goes on beside what the user does.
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
    void setConnection(std::unique_ptr<SqliteDataSource>& slot, std::unique_ptr<SqliteDataSource> made)
    {
        const std::lock_guard lock(connectionMutex);
        slot = std::move(made);
    }
};

void BackgroundCheck::State::unchecked(const QString& why)
{
    finding = {};
    finding.unchecked = true;
    finding.reason = why;
}

// Held since then for longer than the check waits: said unchecked.
bool BackgroundCheck::State::heldTooLong(Clock::time_point since)
{
    if (Clock::now() - since <= std::chrono::milliseconds(heldLimitMs.load()))
        return false;
    unchecked(QStringLiteral("otro programa la tiene ocupada"));
    return true;
}

// The check's connection, tried again while the file is held (a writer of
// another program, a hot journal it left); false when it could not be made.
bool BackgroundCheck::State::connect()
{
    const auto heldSince = Clock::now();
    auto backOff = std::chrono::milliseconds(5);
    for (;;) {
        auto made = checkConnection(key);
        if (made->Connect(fileName, enciphered)) {
            made->setBusyTimeout(0);
            setConnection(connection, std::move(made));
            return true;
        }
        // Only a hot journal makes the file read-only for a while; a file
        // moved away or a read-only folder stays so.
        const int code = made->lastConnectCode();
        const bool hotJournal = made->lastConnectExtendedCode() == SQLITE_READONLY_ROLLBACK;
        if (code != SQLITE_BUSY && code != SQLITE_LOCKED && !hotJournal) {
            unchecked(damageReason(code));
            return false;
        }
        if (hotJournal)
            askForRollback();
        if (stopping.load() || heldTooLong(heldSince))
            return false;
        pause(backOff);
        backOff = std::min(backOff * 2, std::chrono::milliseconds(500));
    }
}

// A hot journal left by a writer of another program: only a connection
// that can write rolls it back, and the company's is used on its own
// thread only.
void BackgroundCheck::State::askForRollback()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || rollbackAsked.exchange(true))
        return;
    QMetaObject::invokeMethod(
        app,
        [self = shared_from_this()] {
            self->rollbackAsked.store(false);
            if (self->stopping.load())
                return;
            try {
                self->company->QueryValue(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            } catch (const Error&) {
                // Held again or unreadable: the check says so in its own time.
            }
        },
        Qt::QueuedConnection);
}

// While held for tests, the transaction stays open until released, stopped,
// or a writer of this process waits, and then ends; true when not held.
bool BackgroundCheck::State::holdWhileAsked(std::uint64_t waits)
{
    if (!holding.load())
        return true;
    heldChecks.fetch_add(1);
    while (holding.load() && !stopping.load() && busyWaits() == waits)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    heldChecks.fetch_sub(1);
    return false;
}

// The image made in slices; false when stopped or it could not be made
// (the finding then says why).
bool BackgroundCheck::State::copy(FileImage& copier)
{
    auto backOff = std::chrono::microseconds(500);
    auto heldSince = Clock::now();
    const auto started = Clock::now();
    int restarts = 0;
    for (;;) {
        if (stopping.load())
            return false;
        if (copier.restarts() != restarts) {
            // Another program wrote: give it room before copying again.
            restarts = copier.restarts();
            if (Clock::now() - started > kRewrittenFor) {
                unchecked(QStringLiteral("otro programa la modifica sin cesar"));
                return false;
            }
            pause(std::min<std::chrono::microseconds>(std::chrono::milliseconds(50) * restarts, kLongestRestartPause));
        }
        const auto until = Clock::now() + kSlice * (1 << std::min(restarts, kMostSliceDoublings));
        const std::uint64_t waits = busyWaits();
        const FileImage::Step step = copier.slice([&] {
            if (stopping.load() || busyWaits() != waits || !holdWhileAsked(waits))
                return false;
            return Clock::now() < until;
        });
        copied.store(copier.copiedShare());
        switch (step) {
        case FileImage::Step::Copied:
            return true;
        case FileImage::Step::Going:
            heldSince = Clock::now();
            backOff = std::chrono::microseconds(500);
            // A writer waits: the file is its own before the next slice.
            if (busyWaits() != waits)
                pause(std::chrono::milliseconds(2));
            break;
        case FileImage::Step::Held:
            if (copier.lastCode() == SQLITE_READONLY_ROLLBACK)
                askForRollback();
            if (heldTooLong(heldSince))
                return false;
            pause(backOff);
            backOff = std::min<std::chrono::microseconds>(backOff * 2, std::chrono::milliseconds(64));
            break;
        case FileImage::Step::Failed:
            unchecked(copier.lastCode() == 0 ? QStringLiteral("no hay espacio para comprobarla")
                                             : damageReason(copier.lastCode() & 0xFF));
            return false;
        }
    }
}

// SQLite's whole check of the image names what is damaged, as "Verificar"
// does: its quick check, and every index against its table's rows (a page
// of an index in another's place is sound by itself). It holds nothing of
// the company's file.
void BackgroundCheck::State::checkImage(const QString& imageName)
{
    auto made = checkConnection(key);
    // Every row looks its index entries up: the indexes' upper levels fit.
    made->setPageCacheMB(kImageCacheMB);
    if (!made->Connect(imageName, enciphered)) {
        // The copy of a file whose content SQLite cannot read is that file;
        // an image it cannot open at all (no descriptor left, say) tells
        // nothing of the file.
        if (isDamageCode(made->lastConnectCode())) {
            finding.damaged = true;
            finding.reason = damageReason(made->lastConnectCode());
        } else {
            unchecked(damageReason(made->lastConnectCode()));
        }
        return;
    }
    setConnection(image, std::move(made));
    try {
        const DatabaseDamage damage = checkDatabase(*image, true);
        finding.damaged = damage.damaged;
        finding.reason = damage.reason();
    } catch (const Error& e) {
        if (!stopping.load())
            unchecked(damageReason(e.code() & 0xFF));
    }
    setConnection(image, nullptr);
}

void BackgroundCheck::State::check()
{
    if (!connect())
        return;
    // Beside the file, where the room it needs is; else the system's
    // temporary folder. The images of checks whose program died go first.
    const QString besideFile = QFileInfo(fileName).absolutePath();
    removeAbandonedScratchFiles(besideFile, QStringLiteral(".comprobacion-*"));
    removeAbandonedScratchFiles(QDir::tempPath(), QStringLiteral("lodrix-comprobacion-*"));
    QTemporaryFile imageFile(besideFile + QStringLiteral("/.comprobacion-XXXXXX"));
    if (!imageFile.open()) {
        imageFile.setFileTemplate(QDir::tempPath() + QStringLiteral("/lodrix-comprobacion-XXXXXX"));
        if (!imageFile.open()) {
            unchecked(QStringLiteral("no hay espacio para comprobarla"));
            return;
        }
    }
    // Held until the image is removed; its descriptor stays open until
    // SQLite has let the image go, whose locks a close would drop.
    holdScratchFile(imageFile.handle());
    FileImage copier(connection->handle(), imageFile.handle());
    if (!copy(copier))
        return;
    setConnection(connection, nullptr);
    // The image is named only now; where its folder no longer takes it, no
    // name leads to it, and an empty one would check an empty file.
    const QString imageName = imageFile.fileName();
    if (imageName.isEmpty()) {
        unchecked(damageReason(SQLITE_CANTOPEN));
        return;
    }
    checkImage(imageName);
    if (finding.damaged && !stopping.load())
        company->refuseWrites(refusal(finding.reason));
}

void BackgroundCheck::State::run()
{
    lowerPriority();
    waitForQuiet();
    try {
        check();
    } catch (const std::exception& e) {
        unchecked(QStringLiteral("error interno: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        unchecked(QStringLiteral("error interno"));
    }
    setConnection(image, nullptr);
    setConnection(connection, nullptr);
    if (stopping.load())
        return;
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
        for (const auto* connection : {&state_->connection, &state_->image})
            if (*connection)
                sqlite3_interrupt((*connection)->handle());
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

double BackgroundCheck::progress() const
{
    return state_->copied.load();
}

void BackgroundCheck::holdForTests(bool held)
{
    holding.store(held);
}

int BackgroundCheck::heldForTests()
{
    return heldChecks.load();
}

void BackgroundCheck::setHeldLimitForTests(std::chrono::milliseconds limit)
{
    heldLimitMs.store(limit.count());
}

std::chrono::milliseconds BackgroundCheck::heldLimit()
{
    return std::chrono::milliseconds(heldLimitMs.load());
}

}  // namespace lodrix
