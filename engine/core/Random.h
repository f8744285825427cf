#pragma once
// The one source of randomness. Seedable so that tests, replays and the simulator repeat
// exactly; the draws are computed here (not by standard distributions) so that a seed gives the
// same numbers with every standard library.
#include <cstdint>

namespace engine {

class Random {
public:
    static void seed(uint64_t i_Seed);
    // Uniform integer in [i_Min, i_MaxInclusive]. Returns i_Min when the range is empty.
    static int rangeInclusive(int i_Min, int i_MaxInclusive);
    // Uniform integer in [i_Min, i_MaxExclusive). Returns i_Min when the range is empty.
    static int range(int i_Min, int i_MaxExclusive);
    // Uniform float in [i_Min, i_Max].
    static float range(float i_Min, float i_Max);
    // Uniform float in [0, 1).
    static float value();
    static uint64_t nextU64();
};

}  // namespace engine
