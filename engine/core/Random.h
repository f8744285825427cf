#pragma once
// The sources of randomness. Seedable so that tests, replays and the simulator repeat exactly;
// the draws are computed here (not by standard distributions) so that a seed gives the same
// numbers with every standard library.
//
// Random is the shared source. A RandomStream is a source of one's own: draws that decide the
// game (the board's numbers) take one, so that the number of draws made by effects in between
// (which depends on how many frames ran) never changes them.
#include <cstdint>

namespace engine {

class RandomStream {
public:
    RandomStream() = default;
    explicit RandomStream(uint64_t i_Seed) { seed(i_Seed); }

    void seed(uint64_t i_Seed);
    // Uniform integer in [i_Min, i_MaxInclusive]. Returns i_Min when the range is empty.
    int rangeInclusive(int i_Min, int i_MaxInclusive);
    // Uniform integer in [i_Min, i_MaxExclusive). Returns i_Min when the range is empty.
    int range(int i_Min, int i_MaxExclusive);
    // Uniform float in [i_Min, i_Max].
    float range(float i_Min, float i_Max);
    // Uniform float in [0, 1).
    float value();
    uint64_t nextU64();

private:
    uint64_t m_State[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};
};

class Random {
public:
    static void seed(uint64_t i_Seed) { shared().seed(i_Seed); }
    static int rangeInclusive(int i_Min, int i_MaxInclusive) { return shared().rangeInclusive(i_Min, i_MaxInclusive); }
    static int range(int i_Min, int i_MaxExclusive) { return shared().range(i_Min, i_MaxExclusive); }
    static float range(float i_Min, float i_Max) { return shared().range(i_Min, i_Max); }
    static float value() { return shared().value(); }
    static uint64_t nextU64() { return shared().nextU64(); }
    // The shared source itself.
    static RandomStream& shared();
};

}  // namespace engine
