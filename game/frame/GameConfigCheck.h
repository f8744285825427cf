#pragma once
// Sense checks of the designers' configuration, run once when it is loaded at start-up. The
// JSON reader already checks types; this checks that every number is one the game can play
// with (a merge size of 1 cascades for ever, a health bar of a million hangs the first frame,
// a negative reward takes coins away) and that the fields without which nothing works (health,
// merge size, cell speeds and animation times, the reward split count, the colour tables) were
// given.
#include <string>

namespace VarnokSDKSlim {

struct GameConfig;

// Throws engine::ConfigError "<file>: <field> is <value>; it must be from <min> to <max>" for
// the first field outside its range.
void CheckGameConfig(const GameConfig& i_Config, const std::string& i_File);

}  // namespace VarnokSDKSlim
