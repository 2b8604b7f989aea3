// A company of 1,000,000 journal lines with 3,000 third parties, the same data
// plain and enciphered in one run: the sums per subaccount through the data
// source (the statement as written, and the table scan the reports use),
// opening the company, and every journal line as one dataset (time, and the
// memory the dataset holds with its connection). The company is built once
// per run; each case prints one line with its figures and the
// enciphered/plain ratio. Times are the process's processor time, which a
// busy machine disturbs less than the clock.
#include "core/empresa.h"
#include "core/tsqlitedatasource.h"
#include "platform/error.h"
#include "platform/sqldataset.h"
#include "support/benchcompany.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <ctime>
#include <malloc.h>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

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

// The first opening in a process is the one that warms the cache.
void openCompany(benchmark::State& state, bool enciphered)
{
    measure(state, "opening the company", enciphered, [&](const QString& code) {
        TEMPRESA company;
        if (!openCompany(company, code))
            state.SkipWithError("the company did not open");
        company.CLOSE();
        return 0.0;
    });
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
void BM_SumsPlain(benchmark::State& state) { sumsPerSubaccount(state, false, "sums per subaccount", kSums); }
void BM_SumsEnciphered(benchmark::State& state) { sumsPerSubaccount(state, true, "sums per subaccount", kSums); }
void BM_SumsScanPlain(benchmark::State& state) { sumsPerSubaccount(state, false, "sums, table scan", kSumsScan); }
void BM_SumsScanEnciphered(benchmark::State& state) { sumsPerSubaccount(state, true, "sums, table scan", kSumsScan); }
void BM_EveryLinePlain(benchmark::State& state) { everyLine(state, false); }
void BM_EveryLineEnciphered(benchmark::State& state) { everyLine(state, true); }

BENCHMARK(BM_OpenPlain)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenEnciphered)->Unit(benchmark::kMillisecond)->Iterations(1);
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    lodrix::bench::reportSqlErrorsOnStderr();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printSummary();
    return 0;
}
