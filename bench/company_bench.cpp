// A company of 1,000,000 journal lines with 3,000 third parties, the same data
// plain and enciphered in one run: the sums per subaccount through the data
// source (the statement as written, and the table scan the reports use),
// opening the company, and every journal line as one dataset (time, and the
// memory the dataset holds with its connection). The company is built once
// per run; each case prints one line with its figures and the
// enciphered/plain ratio. Times are the process's processor time, which a
// busy machine disturbs less than the clock.
//
// The opening is measured as a user's first of the day: in a fresh process,
// the file out of the system's cache, the clock's time until the company is
// open (the median of five, at most 100 ms plain and 150 ms enciphered). The file's whole check
// then runs in the background: its time alone (and SQLite's quick check of
// the same file beside it), and a journal entry saved while it runs against
// one saved after it ended (the medians at most 5 ms apart); and the check
// from the opening to its end, idle, under a save every 100 ms and under a
// report every second (no save refused, nothing found, ended within 30 s).
//
// An office: a company opened twice, unchanged between, each time in a fresh
// process with its file out of the cache (the second opening writes under 1 %
// of the file's size: nothing is copied again; the bytes written and read and
// the first report's time are printed for both); and a company opened while
// another program commits every 2 s, the check's reads slowed to a 100 Mbit/s
// link's pace, for 15 minutes (LODRIX_BENCH_OFFICE_MINUTES): a save every 30
// s, none refused, the company never read-only, and the bytes read printed.
#include "core/companycheck.h"
#include "core/companycodes.h"
#include "core/empresa.h"
#include "core/soundfiles.h"
#include "core/tsqlitedatasource.h"
#include "journal/entrymodel.h"
#include "platform/error.h"
#include "platform/fileimage.h"
#include "platform/pagecheck.h"
#include "platform/sqldataset.h"
#include "support/benchcompany.h"
#include "support/bounds.h"
#include "support/freshprocess.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <malloc.h>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace lodrix;
using namespace lodrix::bench;

namespace {

const JournalShape kShape;

struct Measure {
    double seconds = 0;
    double wallSeconds = 0;
    double heldMB = 0;  // heap the case holds at its end (dataset and connection)
};

double heapInUseMB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1048576.0;
}

double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
std::map<std::string, Measure> measures;

// Runs `body` once per iteration on the company's file and keeps the mean
// time and the highest peak under the case's name.
void measure(benchmark::State& state, const std::string& name, bool enciphered,
             const std::function<double(const QString& code)>& body)
{
    const QString code = benchCompany(kShape, enciphered);
    if (code.isEmpty()) {
        state.SkipWithError("the company could not be built");
        return;
    }
    Measure m;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processSeconds();
        m.heldMB = std::max(m.heldMB, body(code));
        m.seconds += processSeconds() - cpuStart;
        m.wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    m.seconds /= double(state.iterations());
    m.wallSeconds /= double(state.iterations());
    measures[name + (enciphered ? " enciphered" : " plain")] = m;
    state.counters["held_MB"] = m.heldMB;
}

void sumsPerSubaccount(benchmark::State& state, bool enciphered, const std::string& name, const QString& statement)
{
    measure(state, name, enciphered, [&](const QString&) {
        // A fresh connection each time: its page cache starts empty, as a
        // report's first run after opening the company does.
        TSQLITEDATASOURCE db;
        db.CONNECT(benchCompanyFile(kShape, enciphered));
        if (db.QueryArray(statement).isEmpty())
            state.SkipWithError("no sums");
        return 0.0;
    });
}

const QString kSums = QStringLiteral("SELECT Cuenta, Sum(Debe), Sum(Haber) FROM Diario GROUP BY Cuenta");
const QString kSumsScan = QStringLiteral("SELECT Cuenta, Sum(Debe), Sum(Haber) FROM Diario NOT INDEXED GROUP BY Cuenta");

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A copy of the company that nothing in this process has opened: dropped
// from the cache, and its checks not known.
QString copyOf(bool enciphered, const QString& code)
{
    const QString file = companyFile(code, bench::benchFolder());
    if (!QFile::exists(file) && !QFile::copy(benchCompanyFile(kShape, enciphered), file))
        return {};
    return code;
}

// What this process has read and written through its system calls so far.
struct ProcessIo {
    std::int64_t read = 0;
    std::int64_t written = 0;
};

ProcessIo processIo()
{
    ProcessIo io;
    QFile file(QStringLiteral("/proc/self/io"));
    if (!file.open(QIODevice::ReadOnly))
        return io;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("rchar: "))
            io.read = line.mid(7).toLongLong();
        else if (line.startsWith("wchar: "))
            io.written = line.mid(7).toLongLong();
    }
    return io;
}

// The opening of an office's workstation in a fresh process: the file out of
// the cache, the company opened, the first report (the sums the trial
// balance is made of), then the file's check waited for; prints the bytes
// read and written from before the opening to the check's end and the
// report's seconds.
int officeOpeningCase(const QString& code)
{
    bench::dropFromCache(companyFile(code));
    const ProcessIo before = processIo();
    const auto start = std::chrono::steady_clock::now();
    TEMPRESA company;
    if (!openCompany(company, code))
        return 3;
    company.database()->QueryArray(kSums);
    const double report = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    while (company.checkRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    company.waitForCheck();
    const bool readOnly = company.readOnly();
    company.CLOSE();
    const ProcessIo after = processIo();
    std::printf("%lld %lld %.6f %d\n", static_cast<long long>(after.read - before.read),
                static_cast<long long>(after.written - before.written), report, readOnly ? 1 : 0);
    return 0;
}

// Another workstation: commits a line into the company's log every `period`
// milliseconds until its input closes.
int committerCase(const QString& code, int period)
{
    TSQLITEDATASOURCE db;
    db.setBusyTimeout(30000);
    if (!db.CONNECT(companyFile(code)))
        return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
    char c;
    for (int n = 0; ::read(0, &c, 1) != 0; ++n) {
        db.Execute(QStringLiteral("INSERT INTO Log(Fecha,Info) VALUES(local_timestamp(),?)"),
                   {Value(QStringLiteral("Otro puesto %1").arg(n))});
        std::this_thread::sleep_for(std::chrono::milliseconds(period));
    }
    return 0;
}

// A new copy of the company that no run has checked: its record of a check
// found sound goes with the old one.
QString freshCopyOf(bool enciphered, const QString& code)
{
    const QString file = companyFile(code, bench::benchFolder());
    QFile::remove(file);
    QFile::remove(soundRecordFile(file));
    return copyOf(enciphered, code);
}

// One case in a fresh process: the company of the code opened with its file
// out of the cache; prints the seconds.
int openingCase(const QStringList& arguments)
{
    if (arguments.size() == 2 && arguments[0] == QLatin1String("office"))
        return officeOpeningCase(arguments[1]);
    if (arguments.size() == 3 && arguments[0] == QLatin1String("committer"))
        return committerCase(arguments[1], arguments[2].toInt());
    if (arguments.size() != 1)
        return 2;
    bench::dropFromCache(companyFile(arguments[0]));
    const auto start = std::chrono::steady_clock::now();
    TEMPRESA company;
    if (!openCompany(company, arguments[0]))
        return 3;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    company.CLOSE();
    std::printf("%.6f\n", seconds);
    return 0;
}

void openCompany(benchmark::State& state, bool enciphered)
{
    const QString code = copyOf(enciphered, enciphered ? QStringLiteral("101") : QStringLiteral("OPA"));
    if (code.isEmpty()) {
        state.SkipWithError("the company could not be built");
        return;
    }
    Measure m;
    std::vector<double> seconds;
    for (auto _ : state) {
        bool ok = false;
        seconds.push_back(bench::runFreshCase({code}).toDouble(&ok));
        if (!ok) {
            state.SkipWithError("the case failed");
            return;
        }
        state.SetIterationTime(seconds.back());
    }
    // A cold read's time varies with what else the disk serves: the median.
    m.seconds = m.wallSeconds = median(seconds);
    state.counters["median_ms"] = m.seconds * 1000;
    measures[std::string("opening the company") + (enciphered ? " enciphered" : " plain")] = m;
    bench::bounds().atMost(std::string("opening the company, file out of the cache, ") + (enciphered ? "enciphered" : "plain"),
                           m.wallSeconds * 1000, enciphered ? 150 : 100, " ms");
}

// The background check's own work on a warm file, beside SQLite's quick
// check of the same file; a sound file must pass.
void wholeCheck(benchmark::State& state, bool enciphered, bool sqlite)
{
    auto connection = openCheckConnection(benchCompanyFile(kShape, enciphered), databaseKey(), enciphered);
    if (!connection) {
        state.SkipWithError("no connection");
        return;
    }
    std::int64_t pages = 0;
    for (auto _ : state) {
        if (sqlite) {
            if (connection->QueryValue(QStringLiteral("PRAGMA quick_check")).toText() != QLatin1String("ok"))
                state.SkipWithError("the quick check found damage");
            continue;
        }
        PageCheck check(connection->handle());
        if (check.run() != PageCheck::Step::Done || check.damaged()) {
            std::fprintf(stderr, "%s\n", qPrintable(check.findings().join(u'\n')));
            state.SkipWithError("the page check did not pass a sound file");
            bench::bounds().missing("the page check of a sound file");
        }
        pages = check.pagesRead();
    }
    if (!sqlite)
        state.counters["pages"] = double(pages);
}

// A two-line entry saved through the journal's model; its seconds.
double saveEntry(TEMPRESA& company, int n)
{
    EntryModel entry(company);
    entry.Load(company.firstDay().addDays(n % 300), QStringLiteral("??????"));
    for (const auto& [account, side] : {std::pair{"6000000000", "D"}, std::pair{"5720000000", "H"}}) {
        LineCells cells;
        cells.cuenta = QString::fromLatin1(account);
        cells.dh = QString::fromLatin1(side);
        cells.concepto = QStringLiteral("Asiento del banco de pruebas");
        (cells.dh == QLatin1String("D") ? cells.debe : cells.haber) = Amount::fromCents(100 + n);
        entry.SaveLin(entry.lineCount(), 1, cells);
    }
    const auto start = std::chrono::steady_clock::now();
    const bool saved = entry.BtnSaveClick(false).isDone();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return saved ? seconds : -1;
}

// Entries saved while the check runs, then as many after it ended.
void saveDuringCheck(benchmark::State& state, bool enciphered)
{
    const QString code = copyOf(enciphered, enciphered ? QStringLiteral("102") : QStringLiteral("OPB"));
    constexpr int kSaves = 30;
    std::vector<double> during, after;
    for (auto _ : state) {
        TEMPRESA company;
        if (code.isEmpty() || !openCompany(company, code)) {
            state.SkipWithError("the company did not open");
            return;
        }
        for (int n = 0; n < kSaves && company.checkRunning(); ++n)
            during.push_back(saveEntry(company, n));
        company.waitForCheck();
        for (std::size_t n = 0; n < std::max<std::size_t>(during.size(), 5); ++n)
            after.push_back(saveEntry(company, int(n)));
        company.CLOSE();
    }
    if (std::count(during.begin(), during.end(), -1.0) + std::count(after.begin(), after.end(), -1.0) > 0) {
        state.SkipWithError("a save failed");
        bench::bounds().missing("a save during the check");
        return;
    }
    const std::string name = std::string("a journal save during the check, ") + (enciphered ? "enciphered" : "plain");
    if (during.size() < 5) {
        bench::bounds().missing(name);
        return;
    }
    state.counters["saves_during"] = double(during.size());
    state.counters["median_during_ms"] = median(during) * 1000;
    state.counters["median_after_ms"] = median(after) * 1000;
    std::printf("%s: median %.2f ms over %zu saves; after it ended %.2f ms\n", name.c_str(), median(during) * 1000,
                during.size(), median(after) * 1000);
    bench::bounds().atMost(name + " minus one after it", (median(during) - median(after)) * 1000, 5, " ms");
}

// What the user does while the check runs, started after the opening.
enum class Work { Idle, SaveEvery100ms, ReportEverySecond };

// A fresh copy of the company opened, the user working as `work` says from
// the opening until the check ended: the check's time to its end (at most
// 30 s), no save refused and no damage found on a sound file, and the check
// ended (within two minutes).
void checkWhileWorking(benchmark::State& state, bool enciphered, Work work, const QString& code)
{
    static const char* const kWork[] = {"idle", "a save every 100 ms", "a report every second"};
    const std::string name = std::string("the check, ") + kWork[int(work)] + (enciphered ? ", enciphered" : ", plain");
    using Clock = std::chrono::steady_clock;
    constexpr auto kGiveUp = std::chrono::minutes(2);
    const auto period = work == Work::SaveEvery100ms ? std::chrono::milliseconds(100) : std::chrono::milliseconds(1000);
    int saves = 0;
    int refused = 0;
    bool damaged = false;
    bool finished = false;
    double seconds = 0;
    for (auto _ : state) {
        TEMPRESA company;
        if (copyOf(enciphered, code).isEmpty() || !openCompany(company, code)) {
            state.SkipWithError("the company did not open");
            return;
        }
        const auto start = Clock::now();
        while (company.checkRunning() && Clock::now() - start < kGiveUp) {
            const auto next = Clock::now() + period;
            if (work == Work::SaveEvery100ms && saveEntry(company, saves++) < 0)
                ++refused;
            if (work == Work::ReportEverySecond)
                company.database()->QueryArray(kSums);
            while (company.checkRunning() && Clock::now() < next)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        finished = !company.checkRunning();
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (finished) {
            company.waitForCheck();
            damaged = company.readOnly();
        }
        company.CLOSE();
        QFile::remove(companyFile(code, bench::benchFolder()));
    }
    state.counters["check_s"] = seconds;
    state.counters["saves"] = saves;
    std::printf("%s: ended %s after %.1f s, %d saves, %d refused, %s\n", name.c_str(), finished ? "" : "NOT",
                seconds, saves, refused, damaged ? "damage found" : "sound");
    if (!finished) {
        bench::bounds().missing(name + ", ended");
        return;
    }
    bench::bounds().atMost(name + ", seconds to its end", seconds, 30, " s");
    bench::bounds().atMost(name + ", saves refused", refused, 0);
    bench::bounds().atMost(name + ", damage found in a sound file", damaged ? 1 : 0, 0);
}

// A fresh copy given free pages (a table written and dropped), opened with
// its file out of the cache: the opening, and the first save, which waits
// for the whole check since a free page could still be a row's.
void firstSaveWithFreePages(benchmark::State& state, bool enciphered)
{
    const std::string name =
        std::string("the first save into a file with free pages, ") + (enciphered ? "enciphered" : "plain");
    const QString code = enciphered ? QStringLiteral("121") : QStringLiteral("OFP");
    const QString file = companyFile(code, bench::benchFolder());
    using Clock = std::chrono::steady_clock;
    double opening = 0;
    double save = -1;
    for (auto _ : state) {
        if (copyOf(enciphered, code).isEmpty()) {
            state.SkipWithError("the company could not be built");
            return;
        }
        {
            TSQLITEDATASOURCE db;
            if (!db.CONNECT(file)) {
                state.SkipWithError("the copy did not open");
                return;
            }
            db.Execute(QStringLiteral("CREATE TABLE Relleno(x)"));
            db.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<2000) "
                                      "INSERT INTO Relleno SELECT zeroblob(1000) FROM n"));
            db.Execute(QStringLiteral("DROP TABLE Relleno"));
        }
        bench::dropFromCache(file);
        const auto start = Clock::now();
        TEMPRESA company;
        if (!openCompany(company, code)) {
            state.SkipWithError("the company did not open");
            return;
        }
        opening = std::chrono::duration<double>(Clock::now() - start).count();
        save = saveEntry(company, 0);
        company.CLOSE();
        QFile::remove(file);
    }
    state.counters["opening_ms"] = opening * 1000;
    state.counters["first_save_ms"] = save * 1000;
    std::printf("%s: opening %.1f ms, first save %.1f ms\n", name.c_str(), opening * 1000, save * 1000);
    if (save < 0) {
        bench::bounds().missing(name + ", saved");
        return;
    }
    bench::bounds().atMost(name + ", seconds", save, 30, " s");
}

// A company opened twice in fresh processes, unchanged between: the second
// opening finds it known sound and copies nothing.
void openTwice(benchmark::State& state, bool enciphered)
{
    const QString code = enciphered ? QStringLiteral("131") : QStringLiteral("OTW");
    const QString file = companyFile(code, bench::benchFolder());
    const std::string name = std::string("an unchanged company opened again, ") + (enciphered ? "enciphered" : "plain");
    QStringList first;
    QStringList second;
    for (auto _ : state) {
        if (freshCopyOf(enciphered, code).isEmpty()) {
            state.SkipWithError("the company could not be built");
            return;
        }
        first = bench::runFreshCase({QStringLiteral("office"), code}).split(u' ');
        second = bench::runFreshCase({QStringLiteral("office"), code}).split(u' ');
    }
    if (first.size() != 4 || second.size() != 4) {
        state.SkipWithError("a case failed");
        bench::bounds().missing(name);
        return;
    }
    const double size = double(QFileInfo(file).size());
    for (const auto& [which, figures] : {std::pair{"first", first}, std::pair{"second", second}})
        std::printf("%s, %s opening: %.1f MB read, %.1f MB written (%.2f %% of the file), first report %.3f s%s\n",
                    name.c_str(), which, figures[0].toDouble() / 1048576, figures[1].toDouble() / 1048576,
                    figures[1].toDouble() * 100 / size, figures[2].toDouble(),
                    figures[3] == QLatin1String("1") ? ", READ-ONLY" : "");
    state.counters["second_written_pct"] = second[1].toDouble() * 100 / size;
    bench::bounds().atMost(name + ", bytes written by the second opening, % of the file",
                           second[1].toDouble() * 100 / size, 1, " %");
    bench::bounds().atMost(name + ", read-only after an opening", first[3].toInt() + second[3].toInt(), 0);
    QFile::remove(file);
}

// A company opened while another workstation commits every 2 s and the
// check's reads come at a 100 Mbit/s link's pace: it keeps taking saves.
void officeUnderCommits(benchmark::State& state)
{
    const QString code = QStringLiteral("OFC");
    const QString file = companyFile(code, bench::benchFolder());
    const int minutes = qEnvironmentVariableIsSet("LODRIX_BENCH_OFFICE_MINUTES")
                            ? qEnvironmentVariableIntValue("LODRIX_BENCH_OFFICE_MINUTES")
                            : 15;
    const std::string name = "a company opened while another program commits every 2 s";
    using Clock = std::chrono::steady_clock;
    int saves = 0;
    int refused = 0;
    int readOnlySeconds = 0;
    ProcessIo io;
    QString said;
    for (auto _ : state) {
        if (freshCopyOf(false, code).isEmpty()) {
            state.SkipWithError("the company could not be built");
            return;
        }
        QProcess other;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(bench::kFreshCaseFolder), bench::benchFolder());
        other.setProcessEnvironment(environment);
        other.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(bench::kFreshCase), QStringLiteral("committer"), code, QStringLiteral("2000")});
        if (!other.waitForReadyRead(60000)) {
            state.SkipWithError("the other program did not start");
            return;
        }
        FileImage::setReadRateForBenchmarks(11 << 20);
        const ProcessIo before = processIo();
        TEMPRESA company;
        if (!openCompany(company, code)) {
            state.SkipWithError("the company did not open");
            return;
        }
        const auto start = Clock::now();
        auto nextSave = start;
        while (Clock::now() - start < std::chrono::minutes(minutes)) {
            if (Clock::now() >= nextSave) {
                ++saves;
                if (saveEntry(company, saves) < 0)
                    ++refused;
                nextSave += std::chrono::seconds(30);
            }
            readOnlySeconds += company.readOnly() ? 1 : 0;
            for (int i = 0; i < 100; ++i) {
                QCoreApplication::processEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        said = company.unchecked();
        company.CLOSE();
        const ProcessIo after = processIo();
        io = {after.read - before.read, after.written - before.written};
        FileImage::setReadRateForBenchmarks(0);
        other.closeWriteChannel();
        other.waitForFinished(60000);
        QFile::remove(file);
    }
    const double size = double(QFileInfo(benchCompanyFile(kShape, false)).size());
    std::printf("%s: %d minutes, %d saves, %d refused, read-only for %d s; %.1f MB read (%.2f times the file), "
                "%.1f MB written; %s\n",
                name.c_str(), minutes, saves, refused, readOnlySeconds, double(io.read) / 1048576, io.read / size,
                double(io.written) / 1048576,
                said.isEmpty() ? "checked" : qPrintable(QStringLiteral("not checked: ") + said));
    state.counters["read_MB"] = double(io.read) / 1048576;
    bench::bounds().atMost(name + ", saves refused", refused, 0);
    bench::bounds().atMost(name + ", seconds read-only", readOnlySeconds, 0, " s");
}

void everyLine(benchmark::State& state, bool enciphered)
{
    measure(state, "dataset of every line", enciphered, [&](const QString&) {
        const double before = heapInUseMB();
        TSQLITEDATASOURCE db;
        db.CONNECT(benchCompanyFile(kShape, enciphered));
        auto rows = db.OPENQUERY(QStringLiteral("SELECT * FROM Diario"));
        if (!rows || rows->RecCount() < kShape.lines)
            state.SkipWithError("wrong number of lines");
        return heapInUseMB() - before;
    });
}

void BM_OpenPlain(benchmark::State& state) { openCompany(state, false); }
void BM_OpenEnciphered(benchmark::State& state) { openCompany(state, true); }
void BM_WholeCheck(benchmark::State& state) { wholeCheck(state, state.range(0) == 1, state.range(1) == 1); }
void BM_SaveDuringCheck(benchmark::State& state) { saveDuringCheck(state, state.range(0) == 1); }
void BM_CheckWhileWorking(benchmark::State& state)
{
    const bool enciphered = state.range(1) == 1;
    const auto work = Work(state.range(0));
    // A code of its own for each case: a copy nothing in this run checked.
    const int n = int(state.range(0)) * 2 + int(enciphered);
    checkWhileWorking(state, enciphered, work,
                      enciphered ? QStringLiteral("11%1").arg(n) : QStringLiteral("OW%1").arg(QChar(u'A' + n)));
}
void BM_FirstSaveWithFreePages(benchmark::State& state) { firstSaveWithFreePages(state, state.range(0) == 1); }
void BM_OpenTwiceUnchanged(benchmark::State& state) { openTwice(state, state.range(0) == 1); }
void BM_OfficeUnderCommits(benchmark::State& state) { officeUnderCommits(state); }
void BM_SumsPlain(benchmark::State& state) { sumsPerSubaccount(state, false, "sums per subaccount", kSums); }
void BM_SumsEnciphered(benchmark::State& state) { sumsPerSubaccount(state, true, "sums per subaccount", kSums); }
void BM_SumsScanPlain(benchmark::State& state) { sumsPerSubaccount(state, false, "sums, table scan", kSumsScan); }
void BM_SumsScanEnciphered(benchmark::State& state) { sumsPerSubaccount(state, true, "sums, table scan", kSumsScan); }
void BM_EveryLinePlain(benchmark::State& state) { everyLine(state, false); }
void BM_EveryLineEnciphered(benchmark::State& state) { everyLine(state, true); }

BENCHMARK(BM_OpenPlain)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_OpenEnciphered)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_WholeCheck)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"enciphered", "sqlite_quick_check"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_SaveDuringCheck)->Arg(0)->Arg(1)->ArgName("enciphered")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CheckWhileWorking)
    ->ArgsProduct({{int(Work::Idle), int(Work::SaveEvery100ms), int(Work::ReportEverySecond)}, {0, 1}})
    ->ArgNames({"work", "enciphered"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_FirstSaveWithFreePages)->Arg(0)->Arg(1)->ArgName("enciphered")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenTwiceUnchanged)->Arg(0)->Arg(1)->ArgName("enciphered")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OfficeUnderCommits)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SumsPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SumsEnciphered)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SumsScanPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SumsScanEnciphered)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EveryLinePlain)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_EveryLineEnciphered)->Unit(benchmark::kMillisecond)->Iterations(2);

void printSummary()
{
    for (const char* name : {"opening the company", "sums per subaccount", "sums, table scan", "dataset of every line"}) {
        const auto plain = measures.find(std::string(name) + " plain");
        const auto enciphered = measures.find(std::string(name) + " enciphered");
        if (plain == measures.end() || enciphered == measures.end())
            continue;
        std::printf("%-22s plain %6.3f s  enciphered %6.3f s  x%.2f  (clock %.3f / %.3f s)", name,
                    plain->second.seconds, enciphered->second.seconds,
                    enciphered->second.seconds / plain->second.seconds, plain->second.wallSeconds,
                    enciphered->second.wallSeconds);
        if (plain->second.heldMB > 0)
            std::printf("  held %.1f / %.1f MB", plain->second.heldMB, enciphered->second.heldMB);
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::runCompanyBenchmarks(argc, argv, printSummary, openingCase);
}
