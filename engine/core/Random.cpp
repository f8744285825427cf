#include "engine/core/Random.h"

namespace engine {

namespace {
uint64_t s_State[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};

uint64_t splitMix(uint64_t& io_X) {
    uint64_t z = (io_X += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::seed(uint64_t i_Seed) {
    uint64_t x = i_Seed;
    for (auto& s : s_State) s = splitMix(x);
}

uint64_t Random::nextU64() {
    // xoshiro256**
    const uint64_t result = rotl(s_State[1] * 5, 7) * 9;
    const uint64_t t = s_State[1] << 17;
    s_State[2] ^= s_State[0];
    s_State[3] ^= s_State[1];
    s_State[1] ^= s_State[2];
    s_State[0] ^= s_State[3];
    s_State[2] ^= t;
    s_State[3] = rotl(s_State[3], 45);
    return result;
}

int Random::rangeInclusive(int i_Min, int i_MaxInclusive) {
    if (i_MaxInclusive <= i_Min) return i_Min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(i_MaxInclusive) - i_Min) + 1;
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do {
        r = nextU64();
    } while (r >= limit);
    return static_cast<int>(i_Min + static_cast<int64_t>(r % span));
}

int Random::range(int i_Min, int i_MaxExclusive) {
    if (i_MaxExclusive <= i_Min) return i_Min;
    return rangeInclusive(i_Min, i_MaxExclusive - 1);
}

float Random::value() { return static_cast<float>((nextU64() >> 40) * (1.0 / 16777216.0)); }

float Random::range(float i_Min, float i_Max) {
    const double u = (nextU64() >> 11) * (1.0 / 9007199254740991.0);
    return static_cast<float>(i_Min + (i_Max - i_Min) * u);
}

}  // namespace engine
