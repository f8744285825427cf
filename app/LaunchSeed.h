#pragma once
// The seed of a launch's random source: the one asked for, or a fresh one from the operating
// system's entropy so that every launch deals a new first board.
#include <cstdint>
#include <optional>

namespace app {

uint64_t LaunchSeed(std::optional<uint64_t> i_Given);

}  // namespace app
