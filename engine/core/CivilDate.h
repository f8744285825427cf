#pragma once

#include <cstdint>

namespace engine {

// A proleptic Gregorian date.
struct CivilDate {
    int64_t Year = 1970;
    int Month = 1;  // 1..12
    int Day = 1;    // 1..31
};

// Days since 1970-01-01 (negative before) to their date (Howard Hinnant's algorithm).
constexpr CivilDate civilFromDays(int64_t i_Days) {
    const int64_t z = i_Days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return {yoe + era * 400 + (m <= 2 ? 1 : 0), static_cast<int>(m), static_cast<int>(d)};
}

// Whole days since 1970-01-01 for a count of seconds, rounding towards the past.
constexpr int64_t daysFromSeconds(int64_t i_Seconds) { return i_Seconds >= 0 ? i_Seconds / 86400 : (i_Seconds - 86399) / 86400; }

}  // namespace engine
