// Reading every line of a text in order with MEMOLINE, as the import of text
// files does (width 8192), at two text sizes: 100,000 short lines and
// 100,000 lines four times as long. The baseline is one MLCOUNT over the
// same text (a single scan). Linear reading shows as the same ratio to the
// baseline, and the same bytes per second, at both sizes; reading from the
// start for each line would make the ratio grow with the number of lines.

#include "core/memofuncs.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 100000;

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
    for (auto _ : state)
        benchmark::DoNotOptimize(lodrix::MLCOUNT(text, 8192));
    state.SetBytesProcessed(qint64(state.iterations()) * text.size());
}

void MemoLineInOrder(benchmark::State& state)
{
    const QString text = makeText(int(state.range(0)));
    const int count = lodrix::MLCOUNT(text, 8192);
    for (auto _ : state) {
        qsizetype total = 0;
        for (int i = 1; i <= count; ++i)
            total += lodrix::MEMOLINE(text, 8192, i).size();
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * text.size());
    state.counters["lines"] = count;
}

}  // namespace

BENCHMARK(MlCountBaseline)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond);
BENCHMARK(MemoLineInOrder)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
