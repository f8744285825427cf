#pragma once
// The steps of the win progression: the listed first steps, then one every m_NextSteps.
#include <vector>

namespace engine {
class JsonReader;
}

namespace VarnokSDKSlim::Tamro {

struct PPProgressionWinData {
    std::vector<int> m_Levels;  // the first step values, ascending
    int m_NextSteps = 0;        // distance between the steps after the listed ones

    // The first block of i_Count consecutive steps whose last step is at least i_Level; empty for
    // a count of 0 or less. With m_NextSteps of 0 or less there are no steps after the listed
    // ones: a level beyond them gets the last block of listed steps (shorter when the list does
    // not divide into blocks), so the row never repeats a value or searches forever.
    std::vector<int> GetProgression(int i_Level, int i_Count) const;
};

void readJson(engine::JsonReader& io_Reader, PPProgressionWinData& o_Value);

}  // namespace VarnokSDKSlim::Tamro
