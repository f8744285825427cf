#pragma once
// One launch of the game played by the simulator's player: the bot that answers every screen by
// its own controls (a table of screens and the choices this player takes on each), taps the board
// by a policy, and the watchdog that ends a game that makes no progress.
#include <cstdint>
#include <string>
#include <vector>

#include "app/Simulate.h"
#include "engine/services/Json.h"

namespace app {

struct SessionPlan {
    uint64_t seed = 0;            // the game's random source and the player's choices
    int64_t clockStart = 0;       // wall clock (UTC seconds) at the launch
    std::string dataDir;          // the player's data folder, kept between sessions
    int games = 1;                // games played to their fail screen before the player leaves
    int cashBalance = 0;          // cents the player held when the last session ended
};

struct SessionResult {
    std::vector<engine::Json> games;  // one object per game played (or begun)
    bool stuck = false;
    std::string stuckOn;              // the screen the game was stuck on
};

// A screen of the table: the controls that show it and the choice this player takes.
struct ScreenRule {
    const char* screen;
    std::vector<const char*> choices;  // the first shown, uncovered choice is pressed
    std::vector<bool> video;           // per choice: it plays a rewarded video
};
// Every screen of the game the player answers, topmost first.
const std::vector<ScreenRule>& SimulatedScreenTable(bool i_BuyBoosters);

SessionResult PlaySession(const SimulationSettings& i_Settings, const SessionPlan& i_Plan);

}  // namespace app
