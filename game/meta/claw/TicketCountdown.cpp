#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "game/frame/GameConfig.h"
#include "game/frame/PackedDateTime.h"
#include "game/frame/PlayerPrefs.h"

namespace VarnokSDKSlim {

int TicketCountdown::TimerSecCount() const {
    if (!PlayerPrefs::HasKey(k_LastTimeStoreKey)) InitNewTimer();
    const auto elapsed = PackedDateTime::SecondsSince(PlayerPrefs::GetString(k_LastTimeStoreKey));
    if (!elapsed) {
        // An unreadable moment restarts the cooldown rather than granting or blocking forever.
        engine::Log::warn("The stored free-ticket moment cannot be read; the cooldown starts again.");
        InitNewTimer();
        return TicketCooldown;
    }
    if (*elapsed < -int64_t{std::max(TicketCooldown, 0)}) {
        // Stored while the clock ran ahead: a moment further ahead than the cooldown reads as
        // now, so the next free ticket is one cooldown away instead of years.
        engine::Log::warn("The stored free-ticket moment lies " + std::to_string(-*elapsed) + " s ahead; reading it as now.");
        InitNewTimer();
        return TicketCooldown;
    }
    const int64_t left = int64_t{TicketCooldown} - *elapsed;
    return static_cast<int>(std::clamp<int64_t>(left, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void TicketCountdown::InitNewTimer() const { PlayerPrefs::SetString(k_LastTimeStoreKey, PackedDateTime::NowText()); }

}  // namespace VarnokSDKSlim
