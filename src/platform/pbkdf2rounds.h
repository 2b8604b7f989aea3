#pragma once
// The later rounds of PBKDF2-HMAC-SHA256 (one output block) on the
// processor's SHA extensions: the chain of rounds is sequential, so what is
// left to gain is the cost of each compression, and these keep the whole
// chain in registers.

#include <cstdint>

namespace lodrix {

// Whether this processor has the SHA extensions (and so whether
// pbkdf2LaterRoundsOnSha may be called).
bool hasShaExtensions();

// Rounds 2 to `iterations`: `inner` and `outer` are HMAC's hash states (the
// eight words) after their key block; `u` holds round 1's digest and ends
// with the last round's; `t` holds round 1's digest and ends with the XOR of
// all rounds, the derived key.
void pbkdf2LaterRoundsOnSha(const std::uint32_t inner[8], const std::uint32_t outer[8], int iterations,
                            unsigned char* u, unsigned char* t);

}  // namespace lodrix
