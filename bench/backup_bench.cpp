// A backup of a 2 GiB company file into a zip archive, against deflating the
// same bytes at the same level with zlib alone (output written beside it) in
// the same run. Prints the ratio of the times and how much the process grew
// while the backup ran.
#include "lifecycle/backupwriter.h"
#include "peakmemory.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <zlib.h>

using namespace lodrix;

namespace {

// 2 << 30 is 2,147,483,648 bytes, so makeFile writes 524,288 pages of kPage bytes.
constexpr qint64 kFileBytes = qint64(2) << 30;
constexpr int kPage = 4096;

// seconds holds the iteration's wall time, and growthKiB is the resident high-water mark minus the
// resident size just before the run.
struct Measure {
    double seconds = 0;
    long growthKiB = 0;
};
std::map<std::string, Measure> measures;

using bench::resetPeakResident;
using bench::statusKiB;

// Pages that look like a database's: rows of text and numbers, part of
// each page empty, so deflate works as hard as on a company.
QString makeFile(const QTemporaryDir& dir)
{
    const QString file = dir.filePath(QStringLiteral("Conta001.db"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    std::mt19937 random(7);
    QByteArray page(kPage, '\0');
    // Each page is zeroed, then filled with rows until fewer than 200 bytes remain or a
    // one-in-eight draw stops it. A row is at most about 41 bytes, so it never runs past the page.
    // The unfilled tail stays zero.
    for (qint64 written = 0; written < kFileBytes; written += kPage) {
        page.fill('\0');
        int at = 0;
        while (at < kPage - 200 && random() % 8 != 0) {
            const QByteArray row = QByteArrayLiteral("4300") + QByteArray::number(int(random() % 1000000))
                                   + QByteArrayLiteral("|Factura ") + QByteArray::number(int(random() % 100000))
                                   + QByteArrayLiteral(" de cliente|") + QByteArray::number(int(random() % 99999), 16);
            memcpy(page.data() + at, row.constData(), size_t(row.size()));
            at += int(row.size());
        }
        // On a short write the function returns an empty path, which run reports as a skip.
        if (out.write(page) != kPage)
            return {};
    }
    return file;
}

// Reports nothing and never cancels, so the backup runs to its end without any progress work.
class Silent : public BackupProgress {
public:
    void progress(int) override {}
    bool cancelled() override { return false; }
};

// Produces raw deflate output (negative window bits, no header) at BackupWriter's level and block
// size. This compares only the compression cost against the backup.
bool deflateAlone(const QString& file, const QString& target)
{
    QFile in(file);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    z_stream z {};
    if (deflateInit2(&z, BackupWriter::kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    QByteArray input(BackupWriter::kBlockSize, Qt::Uninitialized);
    QByteArray output(65536, Qt::Uninitialized);
    int flush = Z_NO_FLUSH;
    do {
        const qint64 n = in.read(input.data(), input.size());
        // Once read returns 0 or an error, the last pass feeds no input with Z_FINISH, which ends
        // the outer loop.
        flush = n <= 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef*>(input.data());
        z.avail_in = uInt(std::max<qint64>(n, 0));
        do {
            z.next_out = reinterpret_cast<Bytef*>(output.data());
            z.avail_out = uInt(output.size());
            deflate(&z, flush);
            out.write(output.constData(), output.size() - z.avail_out);
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return true;
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

const QString& sourceFile()
{
    // The function-local static makes the file only once, on the first call. An empty result marks
    // failure for every later call.
    static const QString file = makeFile(folder());
    return file;
}

void run(benchmark::State& state, bool backup)
{
    if (sourceFile().isEmpty()) {
        state.SkipWithError("the file could not be written");
        return;
    }
    Measure m;
    for (auto _ : state) {
        const QString target = folder().filePath(backup ? QStringLiteral("Lodrix001.zip") : QStringLiteral("raw.deflate"));
        // The target is removed before and after each run, so the disk holds no previous output
        // during the timing.
        QFile::remove(target);
        const long before = statusKiB("VmRSS:");
        // The peak is reset after reading VmRSS, so VmHWM reflects only this run's growth.
        resetPeakResident();
        const auto start = std::chrono::steady_clock::now();
        Silent progress;
        const bool ok = backup ? BackupWriter(target, {sourceFile()}).run(progress).outcome == BackupOutcome::Done
                               : deflateAlone(sourceFile(), target);
        m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        m.growthKiB = statusKiB("VmHWM:") - before;
        QFile::remove(target);
        if (!ok)
            state.SkipWithError("the run failed");
    }
    // With one iteration, m holds that single run's figures.
    measures[backup ? "backup" : "zlib"] = m;
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

void BM_DeflateAlone(benchmark::State& state) { run(state, false); }
void BM_Backup(benchmark::State& state) { run(state, true); }

// The backup first, so nothing freed by the baseline hides its growth.
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DeflateAlone)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The ratio is printed only when both cases stored a measure, for example when neither was
    // filtered out or skipped before its loop.
    if (measures.count("backup") && measures.count("zlib"))
        std::printf("backup of 2 GiB: %.1f s, %.2f x deflating alone (%.1f s); memory growth %ld KiB\n",
                    measures["backup"].seconds, measures["backup"].seconds / measures["zlib"].seconds,
                    measures["zlib"].seconds, measures["backup"].growthKiB);
    return 0;
}
