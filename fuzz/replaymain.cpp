// The fuzz targets in the ordinary build: each runs over its seeds and a
// bounded number of inputs made from them by a seeded generator, so
// `make test` replays what the fuzzers found and tries a little more, the
// same inputs on every run. Arguments: the seed folder, the rounds.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

#include <cstdint>
#include <cstdio>
#include <random>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

void run(const QByteArray& input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.constData()), std::size_t(input.size()));
}

// One change of the kinds a fuzzer makes: a byte changed, inserted or
// removed, a run repeated, or a piece of another seed spliced in.
QByteArray mutate(QByteArray input, const QList<QByteArray>& seeds, std::mt19937& random)
{
    const auto pick = [&](qsizetype bound) { return qsizetype(random() % std::uint32_t(qMax<qsizetype>(bound, 1))); };
    static const char kInteresting[] = {'\0', '\n', '\r', '\\', '{', '}', '=', '@', '/', ',', '.', '-', '9',
                                        '[', ']', '"', '<', '>', '\x7f', '\x80', '\xff'};
    switch (random() % 5) {
    case 0:
        if (!input.isEmpty())
            input[pick(input.size())] = char(random());
        break;
    case 1: input.insert(pick(input.size() + 1), kInteresting[pick(sizeof kInteresting)]); break;
    case 2:
        if (!input.isEmpty())
            input.remove(pick(input.size()), 1 + pick(8));
        break;
    case 3:
        if (!input.isEmpty()) {
            const qsizetype at = pick(input.size());
            input.insert(at, input.mid(at, 1 + pick(16)).repeated(1 + int(pick(64))));
        }
        break;
    default: {
        const QByteArray& other = seeds[pick(seeds.size())];
        input.insert(pick(input.size() + 1), other.mid(pick(other.size()), 1 + pick(32)));
    }
    }
    return input;
}

}  // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 0;
    QList<QByteArray> seeds;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        QFile file(entry.filePath());
        if (file.open(QIODevice::ReadOnly))
            seeds << file.readAll();
    }
    if (seeds.isEmpty()) {
        std::fprintf(stderr, "no seeds in %s\n", argv[1]);
        return 1;
    }
    for (const QByteArray& seed : seeds)
        run(seed);
    std::mt19937 random(20261214);
    for (int i = 0; i < rounds; ++i) {
        QByteArray input = seeds[qsizetype(random() % seeds.size())];
        for (int changes = 1 + int(random() % 4); changes > 0; --changes)
            input = mutate(input, seeds, random);
        run(input);
    }
    std::printf("%lld seeds, %d rounds\n", static_cast<long long>(seeds.size()), rounds);
    return 0;
}
