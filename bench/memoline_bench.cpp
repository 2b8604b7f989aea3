// Reading every line of a text in order with MEMOLINE, as the import of text
// files does (width 8192), at two text sizes: 100,000 short lines and
// 100,000 lines four times as long. The baseline is one MLCOUNT over the
// same text (a single scan). Linear reading shows as the same ratio to the
// baseline, and the same bytes per second, at both sizes; reading from the
// start for each line would make the ratio grow with the number of lines.
// Bound: the ratio at 80 characters at most 1.5 times the one at 20.

#include "core/memofuncs.h"

#include <benchmark/benchmark.h>

#include "support/bounds.h"

#include <chrono>
#include <cstdio>
#include <map>

namespace {

constexpr int kLines = 100000;

// Seconds per run, by case and line length.
std::map<std::pair<std::string, int>, double> secondsPerRun;

template <typename Body>
void timeRuns(benchmark::State& state, const std::string& name, Body body)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    secondsPerRun[{name, int(state.range(0))}] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
}

QString makeText(int lineLength)
{
    QString text;
    text.reserve(qsizetype(kLines) * (lineLength + 2));
    for (int i = 0; i < kLines; ++i) {
        QString line = QStringLiteral("%1;430000%2;Factura %3;").arg(i, 6, 10, QLatin1Char('0')).arg(i % 1000, 4, 10,
                                                                                                       QLatin1Char('0')).arg(i);
        while (line.size() < lineLength)
            line += u'x';
        line.truncate(lineLength);
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

void MlCountBaseline(benchmark::State& state)
{
    const QString text = makeText(int(state.range(0)));
    timeRuns(state, "baseline", [&] { benchmark::DoNotOptimize(lodrix::MLCOUNT(text, 8192)); });
    state.SetBytesProcessed(qint64(state.iterations()) * text.size());
}

void MemoLineInOrder(benchmark::State& state)
{
    const QString text = makeText(int(state.range(0)));
    const int count = lodrix::MLCOUNT(text, 8192);
    timeRuns(state, "in order", [&] {
        qsizetype total = 0;
        for (int i = 1; i <= count; ++i)
            total += lodrix::MEMOLINE(text, 8192, i).size();
        benchmark::DoNotOptimize(total);
    });
    state.SetBytesProcessed(qint64(state.iterations()) * text.size());
    state.counters["lines"] = count;
}

}  // namespace

BENCHMARK(MlCountBaseline)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond);
BENCHMARK(MemoLineInOrder)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    lodrix::bench::runBenchmarks();
    const auto ratio = [](int length) {
        const double base = secondsPerRun[{"baseline", length}];
        return base > 0 ? secondsPerRun[{"in order", length}] / base : 0.0;
    };
    std::printf("MEMOLINE in order: x%.1f of one MLCOUNT at 20 characters a line, x%.1f at 80\n", ratio(20), ratio(80));
    if (ratio(20) > 0 && ratio(80) > 0)
        lodrix::bench::bounds().atMost("MEMOLINE in order at 80 characters / at 20, each against one MLCOUNT",
                                       ratio(80) / ratio(20), 1.5);
    return lodrix::bench::bounds().report();
}
