#include "platform/pbkdf2rounds.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define LODRIX_SHA_EXTENSIONS 1
#endif

namespace lodrix {

#ifdef LODRIX_SHA_EXTENSIONS

namespace {

#define LODRIX_SHA_TARGET __attribute__((target("sha,ssse3,sse4.1")))

alignas(16) constexpr std::uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// The state as the extensions keep it: words A, B, E, F and C, D, G, H.
struct ShaState {
    __m128i abef;
    __m128i cdgh;
};

LODRIX_SHA_TARGET ShaState packed(const std::uint32_t h[8])
{
    const __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h)), 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + 4)), 0x1B);
    return {_mm_alignr_epi8(abcd, efgh, 8), _mm_blend_epi16(efgh, abcd, 0xF0)};
}

// The state as words A to D and E to H: the digest, and the next round's
// message, without a trip through memory.
LODRIX_SHA_TARGET void unpacked(const ShaState& s, __m128i& abcd, __m128i& efgh)
{
    const __m128i feba = _mm_shuffle_epi32(s.abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(s.cdgh, 0xB1);
    abcd = _mm_blend_epi16(feba, dchg, 0xF0);
    efgh = _mm_alignr_epi8(dchg, feba, 8);
}

// One compression of the message words w0 to w3 (four each) from `start`.
LODRIX_SHA_TARGET inline ShaState compressed(const ShaState& start, __m128i w0, __m128i w1, __m128i w2, __m128i w3)
{
    __m128i abef = start.abef;
    __m128i cdgh = start.cdgh;
    __m128i w[4] = {w0, w1, w2, w3};
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) {
        if (i >= 4) {
            const __m128i sigma0 = _mm_sha256msg1_epu32(w[i & 3], w[(i + 1) & 3]);
            const __m128i sum = _mm_add_epi32(sigma0, _mm_alignr_epi8(w[(i + 3) & 3], w[(i + 2) & 3], 4));
            w[i & 3] = _mm_sha256msg2_epu32(sum, w[(i + 3) & 3]);
        }
        __m128i k = _mm_add_epi32(w[i & 3], _mm_load_si128(reinterpret_cast<const __m128i*>(kRoundConstants + 4 * i)));
        cdgh = _mm_sha256rnds2_epu32(cdgh, abef, k);
        k = _mm_shuffle_epi32(k, 0x0E);
        abef = _mm_sha256rnds2_epu32(abef, cdgh, k);
    }
    return {_mm_add_epi32(abef, start.abef), _mm_add_epi32(cdgh, start.cdgh)};
}

const __m128i kBigEndian = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);

LODRIX_SHA_TARGET __m128i loadedWords(const unsigned char* p)
{
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), kBigEndian);
}

LODRIX_SHA_TARGET void storeWords(unsigned char* p, __m128i words)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_shuffle_epi8(words, kBigEndian));
}

}  // namespace

// Asked of the processor itself: not every compiler's built-in check knows
// the SHA extensions by name.
bool hasShaExtensions()
{
    static const bool has = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (!__get_cpuid(1, &a, &b, &c, &d))
            return false;
        const bool ssse3 = c & bit_SSSE3;
        const bool sse41 = c & bit_SSE4_1;
        if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
            return false;
        return ssse3 && sse41 && (b & bit_SHA);
    }();
    return has;
}

LODRIX_SHA_TARGET void pbkdf2LaterRoundsOnSha(const std::uint32_t inner[8], const std::uint32_t outer[8], int iterations,
                                              unsigned char* u, unsigned char* t)
{
    const ShaState innerStart = packed(inner);
    const ShaState outerStart = packed(outer);
    // Each hash of a round is of one 32-byte digest after the key block: the
    // second half of its block is the same padding every time.
    const __m128i padding = _mm_set_epi32(0, 0, 0, int(0x80000000u));
    const __m128i length = _mm_set_epi32((64 + 32) * 8, 0, 0, 0);
    __m128i u0 = loadedWords(u);
    __m128i u1 = loadedWords(u + 16);
    __m128i t0 = loadedWords(t);
    __m128i t1 = loadedWords(t + 16);
    for (int n = 1; n < iterations; ++n) {
        unpacked(compressed(innerStart, u0, u1, padding, length), u0, u1);
        unpacked(compressed(outerStart, u0, u1, padding, length), u0, u1);
        t0 = _mm_xor_si128(t0, u0);
        t1 = _mm_xor_si128(t1, u1);
    }
    storeWords(u, u0);
    storeWords(u + 16, u1);
    storeWords(t, t0);
    storeWords(t + 16, t1);
}

#else

bool hasShaExtensions()
{
    return false;
}

void pbkdf2LaterRoundsOnSha(const std::uint32_t*, const std::uint32_t*, int, unsigned char*, unsigned char*) {}

#endif

}  // namespace lodrix
