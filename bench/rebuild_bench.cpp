// Rebuilding a company of 500,000 journal lines into the current schema,
// plain and enciphered, against copying the same file as the baseline. The
// peak memory of each rebuild is printed with the ratios.
#include "core/crearficheros.h"
#include "core/schema.h"
#include "core/tsqlitedatasource.h"
#include "core/companycodes.h"
#include "platform/error.h"
#include "support/benchcompany.h"

#include "peakmemory.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

using namespace lodrix;
using namespace lodrix::bench;

namespace {

// The 500,000 is the line count that main prints and that each case reports as processed items.
const JournalShape kShape{500000, 500};

// Discards every progress message, so no output falls inside the timed rebuild.
class SilentProgress : public BuildProgress {
public:
    void write(const QString&) override {}
};

// seconds ends as the mean over the runs; peakMB is the largest peak seen in any run.
struct Measure {
    double seconds = 0;
    double peakMB = 0;
};
std::map<std::string, Measure> measures;

void run(benchmark::State& state, bool enciphered, bool rebuild)
{
    QTemporaryDir work;
    const QString code = benchCompany(kShape, enciphered);
    if (code.isEmpty()) {
        state.SkipWithError("the company could not be built");
        return;
    }
    const QString master = benchCompanyFile(kShape, enciphered);
    const QString target = companyFile(code, work.path());
    const QString copy = work.filePath(QStringLiteral("copia.db"));
    Measure total;
    int runs = 0;
    for (auto _ : state) {
        // QFile::copy does not overwrite an existing file, so both files are removed first. The
        // target is then restored from the master outside the timed span, so every run starts from
        // the same file.
        QFile::remove(target);
        QFile::remove(copy);
        QFile::copy(master, target);
        // Reset after the restoring copy, so the peak read after the run reflects the timed
        // operation.
        resetPeakResident();
        const auto start = std::chrono::steady_clock::now();
        bool ok;
        if (rebuild) {
            SilentProgress progress;
            ok = CREARFICHEROS(CompanyBuild{code, kSchemaVersion, false, work.path()}, progress);
        } else {
            ok = QFile::copy(target, copy);
        }
        total.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // peakResidentKiB is turned into MB: 65,536 KiB gives 64.0.
        total.peakMB = std::max(total.peakMB, peakResidentKiB() / 1024.0);
        ++runs;
        if (!ok)
            state.SkipWithError("the run failed");
    }
    total.seconds /= runs;
    // The key is for example "rebuild enciphered"; main looks up exactly these strings.
    measures[std::string(rebuild ? "rebuild" : "copy") + (enciphered ? " enciphered" : " plain")] = total;
    // With three iterations this reports 3 × 500,000 = 1,500,000 lines.
    state.SetItemsProcessed(state.iterations() * kShape.lines);
}

void BM_CopyPlain(benchmark::State& state) { run(state, false, false); }
void BM_RebuildPlain(benchmark::State& state) { run(state, false, true); }
void BM_CopyEnciphered(benchmark::State& state) { run(state, true, false); }
void BM_RebuildEnciphered(benchmark::State& state) { run(state, true, true); }

BENCHMARK(BM_CopyPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RebuildPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyEnciphered)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RebuildEnciphered)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    // The company is made by the year generator on an open company.
    return runCompanyBenchmarks(argc, argv, [] {
        for (const char* kind : {"plain", "enciphered"}) {
            const std::string rebuild = std::string("rebuild ") + kind;
            const std::string copy = std::string("copy ") + kind;
            // A kind without both its rebuild and its copy, for instance when a filter ran only
            // one, prints nothing.
            if (!measures.count(rebuild) || !measures.count(copy))
                continue;
            // The ratio divides mean rebuild seconds by mean copy seconds of the same kind: 6 s
            // against 0.5 s prints 12.0 x.
            std::printf("%s: %.2f s for %d journal lines, %.1f x a file copy, peak memory %.1f MB\n", rebuild.c_str(),
                        measures[rebuild].seconds, kShape.lines, measures[rebuild].seconds / measures[copy].seconds,
                        measures[rebuild].peakMB);
        }
    });
}
