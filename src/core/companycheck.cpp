#include "core/companycheck.h"

#include "core/databasedamage.h"
#include "core/exclusivelock.h"
#include "core/soundfiles.h"
#include "platform/error.h"
#include "platform/fileimage.h"
#include "platform/folderroom.h"
#include "platform/pagecheck.h"
#include "platform/sqlitebytes.h"
#include "platform/sqlitedatasource.h"
#include "platform/workdir.h"
#include "platform/writtenpages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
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
// leaves the file sound: after this long without a copy that fits between
// its writes the check says it could not check the file, and tries later.
constexpr auto kRewrittenFor = std::chrono::minutes(10);
// After each copy started over, a slice may hold the file twice as long,
// five times at most (256 ms: a writer of another program waits within its
// busy timeout), so that a small file is copied between two of its commits.
constexpr int kMostSliceDoublings = 5;
// A copy started over waits until the file has been still this long, twice
// as long after each time, up to what a whole copy took (as far as the
// copies so far tell) or two minutes: every copy cut short by the next
// write is read for nothing.
constexpr auto kFirstStill = std::chrono::seconds(1);
constexpr auto kLongestStill = std::chrono::minutes(2);
// How often the check looks whether another program wrote, while it waits.
constexpr auto kStillLook = std::chrono::milliseconds(250);
// A check that could not check tries again after this, twice as long after
// each time, up to an hour.
constexpr std::chrono::milliseconds kDefaultRetryPause = std::chrono::minutes(5);
constexpr auto kLongestRetryPause = std::chrono::minutes(60);
// What an image leaves free on its disk: the company's own saves, and
// whatever else the user does meanwhile, still find room.
constexpr qint64 kImageReserve = 64LL << 20;

std::atomic<int> wholeCheckLimit{kDefaultWholeCheckAtOpeningPages};
std::atomic<std::chrono::milliseconds::rep> heldLimitMs{kDefaultHeldLimit.count()};
std::atomic<std::chrono::milliseconds::rep> retryPauseMs{kDefaultRetryPause.count()};
std::atomic<bool> checking{true};
std::atomic<bool> holding{false};
std::atomic<int> heldChecks{0};
std::atomic<bool> pausing{false};
std::atomic<int> pausedChecks{0};

// The check yields the processor and the disk to the user's own work.
void lowerPriority()
{
    const auto thread = pid_t(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, id_t(thread), 10);
    constexpr int kWhoThread = 1;
    constexpr int kBestEffortLowest = (2 << 13) | 7;
    ::syscall(SYS_ioprio_set, kWhoThread, thread, kBestEffortLowest);
}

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

// Where a check's image may be made: beside the file, where it is removed
// as its images are, and the system's temporary folder.
struct ImageFolder {
    QString folder;
    QString prefix;
    bool mustBeLocal;
};

QList<ImageFolder> imageFolders(const QString& fileName)
{
    return {{QFileInfo(fileName).absolutePath(), QStringLiteral(".comprobacion-"), true},
            {QDir::tempPath(), QStringLiteral("lodrix-comprobacion-"), false}};
}

// Why an image could not be made or written, for the user.
QString noImageText(int error, const QString& folder)
{
    if (error == ENOSPC || error == EDQUOT || error == EFBIG || error == 0)
        return QStringLiteral("no hay espacio en disco para la copia con la que se comprueba");
    return QStringLiteral("no se puede escribir la copia con la que se comprueba en ") + QDir::toNativeSeparators(folder)
           + QStringLiteral(" (") + fileErrorText(error) + u')';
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
    finding.freePagesSafe = !damage.damaged;
    finding.reason = damage.reason();
    if (!finding.damaged)
        noteSound(connection);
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
    std::function<void(const FileCheckFinding&)> told;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> hurried{false};
    std::atomic<bool> rollbackAsked{false};
    std::atomic<double> copied{-1};  // the share of the file copied so far; below 0: none to tell
    std::atomic<std::int64_t> bytesRead{0};
    // Trying now (not waiting to try again), and the findings not yet told:
    // guarded by the mutex, which the waits below sleep on.
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool trying = true;
    QList<FileCheckFinding> untold;
    // How long a copy started over waits for the file to be still, kept
    // from one try to the next; and the copies' pace so far.
    Clock::duration stillNeeded{};
    double bytesPerSecond = 0;

    void run();
    FileCheckFinding attempt();
    bool connect(FileCheckFinding& finding);
    enum class Copy { Done, Stopped, Unchecked, ImageFailed, Rewritten };
    Copy copy(FileImage& copier, FileCheckFinding& finding);
    Copy waitUntilStill(FileImage& copier, Clock::time_point started, Clock::time_point& heldSince,
                        FileCheckFinding& finding);
    bool holdWhileAsked(std::uint64_t waits);
    FileCheckFinding checkImage(const QString& imageName, const QString& stamp);
    FileCheckFinding checkDirectly(bool whole);
    FileCheckFinding withoutImage(const FileCheckFinding& unchecked);
    void askForRollback();
    FileCheckFinding unchecked(const QString& why) const;
    bool heldTooLong(Clock::time_point since, FileCheckFinding& finding) const;
    void say(const FileCheckFinding& finding);
    void pauseBeforeRetry(int tries);
    void deliver();
    // Until the program's own statements have been still for kQuiet: the
    // user's first report after the opening reads the file alone; from then
    // on the check goes on beside what the user does. A write waiting for
    // the check does not wait for it: its own statement may be under way.
    void waitForQuiet() const
    {
        std::uint64_t steps = programSteps();
        auto quietSince = Clock::now();
        while (!stopping.load() && !hurried.load() && Clock::now() - quietSince < kQuiet) {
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

FileCheckFinding BackgroundCheck::State::unchecked(const QString& why) const
{
    FileCheckFinding finding;
    finding.unchecked = true;
    finding.reason = why;
    return finding;
}

// Held since then for longer than the check waits: said unchecked.
bool BackgroundCheck::State::heldTooLong(Clock::time_point since, FileCheckFinding& finding) const
{
    if (Clock::now() - since <= std::chrono::milliseconds(heldLimitMs.load()))
        return false;
    finding = unchecked(QStringLiteral("otro programa la tiene ocupada"));
    return true;
}

// The check's connection, tried again while the file is held (a writer of
// another program, a hot journal it left); false when it could not be made.
bool BackgroundCheck::State::connect(FileCheckFinding& finding)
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
            finding = unchecked(damageReason(code));
            return false;
        }
        if (hotJournal)
            askForRollback();
        if (stopping.load() || heldTooLong(heldSince, finding))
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

// Another program wrote while the file was copied: the next copy waits
// until the file has been still long enough to hold one, as far as the
// check can tell, and a write waiting for the answer does not wait for it.
// Each look that finds the file free moves heldSince, the copy's: a writer
// met as the copy takes up again holds it only since then.
BackgroundCheck::State::Copy BackgroundCheck::State::waitUntilStill(FileImage& copier, Clock::time_point started,
                                                                    Clock::time_point& heldSince,
                                                                    FileCheckFinding& finding)
{
    Clock::duration longest = kLongestStill;
    if (bytesPerSecond > 0)
        longest = std::min(longest, std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                        double(QFileInfo(fileName).size()) / bytesPerSecond)));
    longest = std::max<Clock::duration>(longest, kFirstStill);
    stillNeeded = stillNeeded == Clock::duration{} ? Clock::duration(kFirstStill) : std::min(stillNeeded * 2, longest);
    int restarts = copier.restarts();
    auto stillSince = Clock::now();
    while (Clock::now() - stillSince < stillNeeded) {
        if (stopping.load())
            return Copy::Stopped;
        if (hurried.load())
            return Copy::Rewritten;
        if (Clock::now() - started > kRewrittenFor) {
            finding = unchecked(QStringLiteral("otro programa la modifica sin cesar"));
            return Copy::Unchecked;
        }
        pause(kStillLook);
        switch (copier.look()) {
        case FileImage::Step::Held:
            if (copier.lastCode() == SQLITE_READONLY_ROLLBACK)
                askForRollback();
            if (heldTooLong(heldSince, finding))
                return Copy::Unchecked;
            break;
        case FileImage::Step::Failed:
            finding = unchecked(damageReason(copier.lastCode() & 0xFF));
            return copier.lastCode() == 0 ? Copy::ImageFailed : Copy::Unchecked;
        default:
            heldSince = Clock::now();
            break;
        }
        if (copier.restarts() != restarts) {
            restarts = copier.restarts();
            stillSince = Clock::now();
        }
    }
    return Copy::Done;
}

// The image made in slices; Done when it holds the file (the finding then
// says nothing), else why not.
BackgroundCheck::State::Copy BackgroundCheck::State::copy(FileImage& copier, FileCheckFinding& finding)
{
    auto backOff = std::chrono::microseconds(500);
    auto heldSince = Clock::now();
    const auto started = Clock::now();
    Clock::duration copying{};
    int restarts = copier.restarts();
    int longer = 0;  // the slices' doublings
    for (;;) {
        if (pausing.load()) {
            pausedChecks.fetch_add(1);
            while (pausing.load() && !stopping.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            pausedChecks.fetch_sub(1);
        }
        if (stopping.load())
            return Copy::Stopped;
        if (copier.restarts() != restarts) {
            restarts = copier.restarts();
            if (hurried.load())
                return Copy::Rewritten;
            if (const Copy still = waitUntilStill(copier, started, heldSince, finding); still != Copy::Done)
                return still;
            restarts = copier.restarts();
            ++longer;
        }
        const auto sliceStart = Clock::now();
        const auto until = sliceStart + kSlice * (1 << std::min(longer, kMostSliceDoublings));
        const std::uint64_t waits = busyWaits();
        const std::int64_t before = copier.bytesRead();
        const FileImage::Step step = copier.slice([&] {
            if (stopping.load() || busyWaits() != waits || !holdWhileAsked(waits))
                return false;
            return Clock::now() < until;
        });
        bytesRead.fetch_add(copier.bytesRead() - before);
        copying += Clock::now() - sliceStart;
        if (copier.bytesRead() > 0 && copying > Clock::duration{})
            bytesPerSecond = double(copier.bytesRead()) / std::chrono::duration<double>(copying).count();
        copied.store(copier.copiedShare());
        switch (step) {
        case FileImage::Step::Copied:
            return Copy::Done;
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
            if (heldTooLong(heldSince, finding))
                return Copy::Unchecked;
            pause(backOff);
            backOff = std::min<std::chrono::microseconds>(backOff * 2, std::chrono::milliseconds(64));
            break;
        case FileImage::Step::Failed:
            if (copier.lastCode() == 0)
                return Copy::ImageFailed;
            finding = unchecked(damageReason(copier.lastCode() & 0xFF));
            return Copy::Unchecked;
        }
    }
}

// SQLite's whole check of the image names what is damaged, as "Verificar"
// does: its quick check, and every index against its table's rows (a page
// of an index in another's place is sound by itself). It holds nothing of
// the company's file.
FileCheckFinding BackgroundCheck::State::checkImage(const QString& imageName, const QString& stamp)
{
    FileCheckFinding finding;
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
            return finding;
        }
        return unchecked(damageReason(made->lastConnectCode()));
    }
    setConnection(image, std::move(made));
    try {
        const DatabaseDamage damage = checkDatabase(*image, true);
        finding.damaged = damage.damaged;
        finding.freePagesSafe = !damage.damaged;
        finding.reason = damage.reason();
        if (!damage.damaged)
            noteSound(fileName, stamp);
    } catch (const Error& e) {
        finding = unchecked(damageReason(e.code() & 0xFF));
    }
    setConnection(image, nullptr);
    // What SQLite may have made beside the image goes with it.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(imageName + QLatin1String(suffix));
    return finding;
}

// SQLite's check of the file itself, in one read transaction of the check's
// connection: of a file in WAL mode, whose writers never wait for a reader,
// the whole check; else the quick check, enough to tell that the free list
// hands out no page in use, which other programs' commits wait for.
FileCheckFinding BackgroundCheck::State::checkDirectly(bool whole)
{
    copied.store(-1);
    FileCheckFinding finding;
    const auto heldSince = Clock::now();
    // Another program's writer lets readers in only between its commits:
    // tried often, so that one of those moments is met.
    auto backOff = std::chrono::microseconds(500);
    for (;;) {
        try {
            const qint64 bytes = connection->QueryValue(QStringLiteral("PRAGMA page_count")).toInt()
                                 * connection->QueryValue(QStringLiteral("PRAGMA page_size")).toInt();
            const DatabaseDamage damage = checkDatabase(*connection, whole);
            bytesRead.fetch_add(bytes);
            finding.damaged = damage.damaged;
            finding.freePagesSafe = !damage.damaged;
            finding.reason = damage.reason();
            if (!damage.damaged && whole)
                noteSound(*connection);
            return finding;
        } catch (const Error& e) {
            const int primary = e.code() & 0xFF;
            if (stopping.load())
                return finding;
            if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED)
                return unchecked(damageReason(primary));
        }
        if (heldTooLong(heldSince, finding))
            return finding;
        pause(backOff);
        backOff = std::min<std::chrono::microseconds>(backOff * 2, std::chrono::milliseconds(8));
    }
}

// The image could not be had: a write waiting for the answer gets the free
// list checked on the file itself; otherwise the check says why and tries
// again later.
FileCheckFinding BackgroundCheck::State::withoutImage(const FileCheckFinding& unchecked)
{
    if (!hurried.load() || stopping.load() || !connection)
        return unchecked;
    FileCheckFinding finding = checkDirectly(false);
    if (finding.damaged || !finding.freePagesSafe)
        return finding;
    finding.unchecked = true;
    finding.reason = unchecked.reason;
    return finding;
}

// One try: the file copied into an image, wherever there is room for one,
// and the image checked.
FileCheckFinding BackgroundCheck::State::attempt()
{
    copied.store(-1);
    FileCheckFinding finding;
    if (!connect(finding))
        return finding;
    const auto closeConnection = qScopeGuard([this] { setConnection(connection, nullptr); });
    int rc = SQLITE_OK;
    if (queryInt(connection->handle(), "SELECT substr(data, 19, 1) = x'02' FROM sqlite_dbpage WHERE pgno=1", rc) != 0)
        return checkDirectly(true);
    const qint64 bytes = QFileInfo(fileName).size();
    FileCheckFinding noImage = unchecked(noImageText(ENOSPC, QDir::tempPath()));
    for (const ImageFolder& place : imageFolders(fileName)) {
        if (stopping.load())
            return {};
        const FolderRoom disk = folderRoom(place.folder);
        if (!disk.reached || (place.mustBeLocal && !disk.local))
            continue;
        // The images of checks whose program died go first, and their room
        // with them: on this machine's disks, where their makers' locks are
        // seen.
        removeAbandonedScratchFiles(place.folder, place.prefix + u'*');
        if (folderRoom(place.folder).freeBytes < bytes + kImageReserve) {
            noImage = unchecked(noImageText(ENOSPC, place.folder));
            continue;
        }
        QTemporaryFile imageFile(place.folder + u'/' + place.prefix + QStringLiteral("XXXXXX"));
        if (!imageFile.open()) {
            noImage = unchecked(noImageText(errno, place.folder));
            continue;
        }
        // Held until the image is removed; its descriptor stays open until
        // SQLite has let the image go, whose locks a close would drop.
        holdScratchFile(imageFile.handle());
        FileImage copier(connection->handle(), imageFile.handle());
        switch (copy(copier, finding)) {
        case Copy::Done:
            break;
        case Copy::ImageFailed:
            noImage = unchecked(noImageText(copier.imageError(), place.folder));
            continue;
        case Copy::Rewritten:
            return withoutImage(unchecked(QStringLiteral("otro programa la modifica sin cesar")));
        case Copy::Unchecked:
            return withoutImage(finding);
        case Copy::Stopped:
            return {};
        }
        // Switched to WAL mode while it was copied: the file itself is checked.
        if (copier.wal())
            return checkDirectly(true);
        // The image is named only now; where its folder no longer takes it, no
        // name leads to it, and an empty one would check an empty file.
        const QString imageName = imageFile.fileName();
        if (imageName.isEmpty())
            return unchecked(damageReason(SQLITE_CANTOPEN));
        copied.store(-1);
        return checkImage(imageName, copier.stamp());
    }
    return withoutImage(noImage);
}

// Said on the thread that made the check, in the order found.
void BackgroundCheck::State::say(const FileCheckFinding& finding)
{
    if (finding.damaged)
        company->refuseWrites(refusal(finding.reason));
    {
        const std::lock_guard lock(mutex);
        untold << finding;
    }
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [self = shared_from_this()] { self->deliver(); }, Qt::QueuedConnection);
}

// Until the next try, unless stopped or a write waits for the answer.
void BackgroundCheck::State::pauseBeforeRetry(int tries)
{
    auto time = Clock::duration(std::chrono::milliseconds(retryPauseMs.load()));
    for (int i = 1; i < tries && time < kLongestRetryPause; ++i)
        time *= 2;
    time = std::min<Clock::duration>(time, kLongestRetryPause);
    std::unique_lock lock(mutex);
    if (stopping.load() || hurried.load())
        return;
    trying = false;
    wake.notify_all();
    wake.wait_for(lock, time, [this] { return stopping.load() || hurried.load(); });
    trying = true;
}

void BackgroundCheck::State::run()
{
    lowerPriority();
    for (int tries = 1; !stopping.load(); ++tries) {
        waitForQuiet();
        FileCheckFinding finding;
        try {
            finding = attempt();
        } catch (const std::exception& e) {
            finding = unchecked(QStringLiteral("error interno: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            finding = unchecked(QStringLiteral("error interno"));
        }
        setConnection(image, nullptr);
        setConnection(connection, nullptr);
        if (stopping.load())
            break;
        hurried.store(false);
        say(finding);
        if (!finding.unchecked)
            break;
        pauseBeforeRetry(tries);
    }
    const std::lock_guard lock(mutex);
    ended.store(true);
    trying = false;
    wake.notify_all();
}

void BackgroundCheck::State::deliver()
{
    for (;;) {
        FileCheckFinding finding;
        {
            const std::lock_guard lock(mutex);
            if (untold.isEmpty() || !told)
                return;
            finding = untold.takeFirst();
        }
        // A copy: what it does may stop the check.
        const auto answer = told;
        answer(finding);
    }
}

BackgroundCheck::BackgroundCheck(const QString& fileName, const QByteArray& key, bool enciphered,
                                 SqliteDataSource& company, std::function<QString(const QString& reason)> refusal,
                                 std::function<void(const FileCheckFinding&)> told)
    : state_(std::make_shared<State>())
{
    state_->fileName = fileName;
    state_->key = key;
    state_->enciphered = enciphered;
    state_->company = &company;
    state_->refusal = std::move(refusal);
    state_->told = std::move(told);
    state_->thread = std::thread([state = state_.get()] { state->run(); });
}

BackgroundCheck::~BackgroundCheck()
{
    stop();
}

void BackgroundCheck::stop()
{
    {
        const std::lock_guard lock(state_->mutex);
        state_->told = nullptr;
        state_->stopping.store(true);
        state_->wake.notify_all();
    }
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
    {
        std::unique_lock lock(state_->mutex);
        state_->wake.wait(lock, [this] { return !state_->trying || state_->stopping.load(); });
    }
    state_->deliver();
}

bool BackgroundCheck::running() const
{
    const std::lock_guard lock(state_->mutex);
    return state_->trying && !state_->stopping.load();
}

double BackgroundCheck::progress() const
{
    return state_->copied.load();
}

void BackgroundCheck::hurry()
{
    const std::lock_guard lock(state_->mutex);
    if (state_->ended.load())
        return;
    state_->hurried.store(true);
    state_->trying = true;
    state_->wake.notify_all();
}

std::int64_t BackgroundCheck::bytesRead() const
{
    return state_->bytesRead.load();
}

void BackgroundCheck::holdForTests(bool held)
{
    holding.store(held);
}

int BackgroundCheck::heldForTests()
{
    return heldChecks.load();
}

void BackgroundCheck::pauseForTests(bool paused)
{
    pausing.store(paused);
}

int BackgroundCheck::pausedForTests()
{
    return pausedChecks.load();
}

void BackgroundCheck::setHeldLimitForTests(std::chrono::milliseconds limit)
{
    heldLimitMs.store(limit.count());
}

std::chrono::milliseconds BackgroundCheck::heldLimit()
{
    return std::chrono::milliseconds(heldLimitMs.load());
}

std::chrono::milliseconds BackgroundCheck::retryPause()
{
    return std::chrono::milliseconds(retryPauseMs.load());
}

void BackgroundCheck::setRetryPauseForTests(std::chrono::milliseconds pause)
{
    retryPauseMs.store(pause.count());
}

}  // namespace lodrix
