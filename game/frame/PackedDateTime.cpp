/*
 * Supplies the current moment from a replaceable source and converts Unix seconds to and from
 * packed tick text. Every read of the time goes through Clock::Now(), so a replaced source also
 * changes the text written and the ages computed. An empty source means the system clock.
 */
#include "game/frame/PackedDateTime.h"

#include <charconv>
#include <chrono>
#include <ctime>

namespace VarnokSDKSlim {

namespace {

Clock::Moment systemNow() {
    const auto now = std::chrono::system_clock::now();
    const int64_t utc = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    const std::time_t t = static_cast<std::time_t>(utc);
    std::tm local{};
    // The offset is computed for this very moment, so it includes daylight saving when that is in
    // force.
    localtime_r(&t, &local);
    return {utc, static_cast<int32_t>(local.tm_gmtoff)};
}

Clock::Source& source() {
    static Clock::Source s_Source;
    return s_Source;
}

}  // namespace

Clock::Moment Clock::Now() { return source() ? source()() : systemNow(); }

void Clock::SetSource(Source i_Source) { source() = std::move(i_Source); }

Clock::Moment Clock::SystemNow() { return systemNow(); }

void Clock::Advance(int64_t i_Seconds) {
    Source previous = source() ? source() : Source(systemNow);
    // The earlier source is captured by value and wrapped, so calls add up: 60 and then 30 put the
    // clock 90 seconds ahead.
    SetSource([previous = std::move(previous), i_Seconds] {
        Moment m = previous();
        m.UtcSeconds += i_Seconds;
        return m;
    });
}

void Clock::SetFixed(int64_t i_UtcSeconds, int32_t i_LocalOffsetSeconds) {
    SetSource([i_UtcSeconds, i_LocalOffsetSeconds] { return Moment{i_UtcSeconds, i_LocalOffsetSeconds}; });
}

std::string PackedDateTime::NowText() { return ToText(Clock::Now().UtcSeconds); }

std::string PackedDateTime::ToText(int64_t i_UtcSeconds) {
    // For 0 seconds the ticks are 621355968000000000; with bit 63 set, the signed text is
    // "-8602016068854775808".
    const uint64_t ticks = static_cast<uint64_t>(k_UnixEpochTicks + i_UtcSeconds * k_TicksPerSecond) & k_TicksMask;
    return std::to_string(static_cast<int64_t>(ticks | k_LocalKindBit));
}

std::optional<int64_t> PackedDateTime::ParseUtcSeconds(const std::string& i_Text) {
    int64_t packed = 0;
    const char* end = i_Text.data() + i_Text.size();
    const auto [ptr, ec] = std::from_chars(i_Text.data(), end, packed);
    // The whole text must be a number, so trailing characters are refused too.
    if (ec != std::errc{} || ptr != end || i_Text.empty()) return std::nullopt;
    const int64_t ticks = static_cast<int64_t>(static_cast<uint64_t>(packed) & k_TicksMask);
    // Integer division drops any fraction of a second.
    return (ticks - k_UnixEpochTicks) / k_TicksPerSecond;
}

std::optional<int64_t> PackedDateTime::SecondsSince(const std::string& i_Text) {
    const auto stored = ParseUtcSeconds(i_Text);
    if (!stored) return std::nullopt;
    // Both moments are shifted by today's offset, so a change of offset in between does not count.
    const Clock::Moment now = Clock::Now();
    // With 1000 stored, 4600 now and an offset of 7200, this is 11800 - 8200 = 3600. A stored
    // moment in the future gives a negative result.
    return now.LocalSeconds() - (*stored + now.LocalOffsetSeconds);
}

}  // namespace VarnokSDKSlim
