#pragma once
// The local clock and the stored form of a moment in time.
//
// Packed date-time text: the signed decimal text of a 64-bit value whose bits 0-61 hold the
// moment in UTC as 100-nanosecond ticks since 0001-01-01 00:00:00 and whose bits 62-63 hold the
// kind. The game always writes kind 2 (local), so bit 63 is set and the text starts with "-".
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace VarnokSDKSlim {

// The only reader of the system clock; tests replace the source.
class Clock {
public:
    struct Moment {
        int64_t UtcSeconds = 0;          // seconds since 1970-01-01 00:00:00 UTC
        int32_t LocalOffsetSeconds = 0;  // local time minus UTC
        int64_t LocalSeconds() const { return UtcSeconds + LocalOffsetSeconds; }
    };
    using Source = std::function<Moment()>;

    static Moment Now();
    // The operating system's clock, whatever source is set.
    static Moment SystemNow();
    // Moves the clock the game sees by i_Seconds from where it is now (QA and tests: a day away).
    static void Advance(int64_t i_Seconds);
    // Replaces the clock (an empty source restores the system clock).
    static void SetSource(Source i_Source);
    // A fixed clock at the given moment, handy for tests.
    static void SetFixed(int64_t i_UtcSeconds, int32_t i_LocalOffsetSeconds = 0);
};

class PackedDateTime {
public:
    static constexpr int64_t k_TicksPerSecond = 10'000'000;
    // Ticks of 1970-01-01 00:00:00.
    static constexpr int64_t k_UnixEpochTicks = 621'355'968'000'000'000;
    static constexpr uint64_t k_TicksMask = (uint64_t{1} << 62) - 1;
    static constexpr uint64_t k_LocalKindBit = uint64_t{1} << 63;

    // The text for now, kind 2.
    static std::string NowText();
    // The text for a UTC moment in Unix seconds, kind 2.
    static std::string ToText(int64_t i_UtcSeconds);
    // The UTC moment in Unix seconds held by a text; none when it does not parse.
    static std::optional<int64_t> ParseUtcSeconds(const std::string& i_Text);
    // Local time now minus the stored moment in local time; none when the text does not parse.
    static std::optional<int64_t> SecondsSince(const std::string& i_Text);
};

}  // namespace VarnokSDKSlim
