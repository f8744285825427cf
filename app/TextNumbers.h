#pragma once
// Whole-text number parsing for flags and script lines: the entire text must be the number.
#include <charconv>
#include <cmath>
#include <string>

namespace app {

template <class Int>
bool parseWhole(const std::string& i_Text, Int& o_Value) {
    auto [p, ec] = std::from_chars(i_Text.data(), i_Text.data() + i_Text.size(), o_Value);
    return ec == std::errc() && p == i_Text.data() + i_Text.size();
}

inline bool parseFinite(const std::string& i_Text, double& o_Value) {
    try {
        size_t used = 0;
        o_Value = std::stod(i_Text, &used);
        return used == i_Text.size() && std::isfinite(o_Value);
    } catch (...) {
        return false;
    }
}

}  // namespace app
