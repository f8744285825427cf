/*
 * Turns a 64-bit seed into four state words and draws 64-bit numbers from them, which the other
 * methods scale to integers or floats. Each draw advances the state, so the same seed repeats a
 * sequence only if the same calls are made in the same order.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {
uint64_t splitMix(uint64_t& io_X) {
    uint64_t z = (io_X += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must lie in 1..63, since a shift by 64 is undefined.
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

RandomStream& Random::shared() {
    static RandomStream s_Shared;
    return s_Shared;
}

void RandomStream::seed(uint64_t i_Seed) {
    uint64_t x = i_Seed;
    // The mixing maps different inputs to different outputs, so the four words differ and even
    // seed 0 avoids the all-zero state, from which xoshiro could not leave.
    for (auto& s : m_State) s = splitMix(x);
}

uint64_t RandomStream::nextU64() {
    // xoshiro256**
    uint64_t* s = m_State;
    const uint64_t result = rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

int RandomStream::rangeInclusive(int i_Min, int i_MaxInclusive) {
    if (i_MaxInclusive <= i_Min) return i_Min;
    // Widened to 64 bits before subtracting, so the full int range gives 2^32 instead of
    // overflowing.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(i_MaxInclusive) - i_Min) + 1;
    // The limit is a multiple of span; draws from it upwards are rejected, or the low remainders
    // would come up slightly more often. For 1..6, span is 6 and UINT64_MAX % 6 is 3, so only the
    // top four values are drawn again.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do {
        r = nextU64();
    } while (r >= limit);
    return static_cast<int>(i_Min + static_cast<int64_t>(r % span));
}

int RandomStream::range(int i_Min, int i_MaxExclusive) {
    if (i_MaxExclusive <= i_Min) return i_Min;
    return rangeInclusive(i_Min, i_MaxExclusive - 1);
}

// The top 24 bits times 2^-24 fit a float exactly, so the largest result is 1 - 2^-24 and rounding
// cannot reach 1.
float RandomStream::value() { return static_cast<float>((nextU64() >> 40) * (1.0 / 16777216.0)); }

float RandomStream::range(float i_Min, float i_Max) {
    // The divisor is 2^53 - 1, the largest value 53 bits can hold, so u can be exactly 1 and i_Max
    // can be returned.
    const double u = (nextU64() >> 11) * (1.0 / 9007199254740991.0);
    return static_cast<float>(i_Min + (i_Max - i_Min) * u);
}

}  // namespace engine
