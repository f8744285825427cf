#pragma once
// The shortest text that reads back as the same float ("0.1", "2.5", "1e-07"). Standard libraries
// without floating-point to_chars (emscripten's) get the same round trip from printf precisions.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <version>

namespace engine {

inline std::string ShortestText(float i_Value) {
#if defined(__cpp_lib_to_chars)
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, i_Value);
    return std::string(buffer, result.ptr);
#else
    char buffer[32];
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(i_Value));
        if (std::strtof(buffer, nullptr) == i_Value) break;
    }
    return buffer;
#endif
}

}  // namespace engine
