#include "app/LaunchSeed.h"

#include <random>

namespace app {

uint64_t LaunchSeed(std::optional<uint64_t> i_Given) {
    if (i_Given) return *i_Given;
    std::random_device entropy;
    // --seed takes the whole numbers a signed 64-bit value holds, so the logged seed replays.
    const uint64_t high = entropy(), low = entropy();
    return ((high << 32) | low) & 0x7FFFFFFFFFFFFFFFull;
}

}  // namespace app
