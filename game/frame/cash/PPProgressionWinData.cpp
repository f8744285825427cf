#include "game/frame/cash/PPProgressionWinData.h"

#include <cstdint>
#include <limits>

#include "engine/services/Json.h"

namespace VarnokSDKSlim::Tamro {

namespace {
int clampToInt(int64_t i_Value) {
    if (i_Value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (i_Value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(i_Value);
}
}  // namespace

std::vector<int> PPProgressionWinData::GetProgression(int i_Level, int i_Count) const {
    std::vector<int> page;
    if (i_Count <= 0) return page;
    const size_t listed = m_Levels.size();
    const size_t count = static_cast<size_t>(i_Count);
    size_t i = 0;
    int64_t v = 1;
    const int64_t step = m_NextSteps;
    for (;;) {
        page.clear();
        if (step <= 0 && i >= listed) return page;
        for (size_t n = 0; n < count; ++n) {
            if (i < listed) {
                v = m_Levels[i++];
                page.push_back(clampToInt(v));
            } else if (step > 0) {
                v += step;
                page.push_back(clampToInt(v));
            }
        }
        if (page.empty() || v >= i_Level) return page;
        if (step <= 0 && i >= listed) return page;
        if (i >= listed) {
            // Past the listed steps every page moves on by count * step: jump to the page that
            // reaches the level instead of building each one (a stored level may be huge).
            const int64_t pageSpan = step * static_cast<int64_t>(count);
            const int64_t skip = (static_cast<int64_t>(i_Level) - v - 1) / pageSpan;
            if (skip > 0) v += skip * pageSpan;
        }
    }
}

void readJson(engine::JsonReader& r, PPProgressionWinData& o) {
    r.field("m_Levels", o.m_Levels);
    r.field("m_NextSteps", o.m_NextSteps);
}

}  // namespace VarnokSDKSlim::Tamro
