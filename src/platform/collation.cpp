#include "platform/collation.h"

#include "platform/codec.h"

#include <array>

namespace lodrix {

namespace {

// A sort weight per Windows-1252 byte. Non-letters keep their byte order
// (weight byte*16); a letter with a diacritic sorts right after its base
// letter, ranked by the diacritic.
struct Weights {
    std::array<int, 256> weight{};
    std::array<unsigned char, 256> upper{};

    Weights()
    {
        for (int b = 0; b < 256; ++b) {
            weight[b] = b * 16;
            upper[b] = upperWindows1252(static_cast<unsigned char>(b));
        }
        // base letter, rank: Ç after C, Ñ after N, vowels with their accents.
        const struct { unsigned char byte; char base; int rank; } letters[] = {
            {0xC1, 'A', 1}, {0xC0, 'A', 2}, {0xC2, 'A', 3}, {0xC4, 'A', 4}, {0xC3, 'A', 5}, {0xC5, 'A', 6},
            {0xC7, 'C', 1},
            {0xC9, 'E', 1}, {0xC8, 'E', 2}, {0xCA, 'E', 3}, {0xCB, 'E', 4},
            {0xCD, 'I', 1}, {0xCC, 'I', 2}, {0xCE, 'I', 3}, {0xCF, 'I', 4},
            {0xD1, 'N', 1},
            {0xD3, 'O', 1}, {0xD2, 'O', 2}, {0xD4, 'O', 3}, {0xD6, 'O', 4}, {0xD5, 'O', 5},
            {0xDA, 'U', 1}, {0xD9, 'U', 2}, {0xDB, 'U', 3}, {0xDC, 'U', 4},
            {0xDD, 'Y', 1}, {0x9F, 'Y', 2},
        };
        for (const auto& l : letters) {
            weight[l.byte] = l.base * 16 + l.rank;
            const int lower = l.byte == 0x9F ? 0xFF : l.byte + 0x20;
            weight[lower] = (l.base + 0x20) * 16 + l.rank;
        }
    }
};

const Weights& weights()
{
    static const Weights w;
    return w;
}

inline int weightOf(unsigned char b, CaseMode mode)
{
    const Weights& w = weights();
    return w.weight[mode == CaseMode::Insensitive ? w.upper[b] : b];
}

inline unsigned char byteOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return static_cast<unsigned char>(u);
    const unsigned char b = unicodeToWindows1252(u);
    return b ? b : '?';
}

}  // namespace

int compareSpanish1252(const unsigned char* a, int aLen, const unsigned char* b, int bLen, CaseMode mode)
{
    const int n = aLen < bLen ? aLen : bLen;
    for (int i = 0; i < n; ++i) {
        const int d = weightOf(a[i], mode) - weightOf(b[i], mode);
        if (d)
            return d;
    }
    return aLen - bLen;
}

int compareSpanish(QStringView a, QStringView b, CaseMode mode)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        const int d = weightOf(byteOf(a[i]), mode) - weightOf(byteOf(b[i]), mode);
        if (d)
            return d;
        // Characters outside the code page share "?": keep a stable order.
        if (mode == CaseMode::Sensitive && byteOf(a[i]) == '?')
            return a[i].unicode() - b[i].unicode();
    }
    return int(a.size() - b.size());
}

}  // namespace lodrix
