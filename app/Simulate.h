#pragma once
// merge-game --simulate / --players: plays whole games with the real game (the same components,
// configuration and random source as a player's game, nothing drawn). Each player has a data
// folder of their own and plays sessions over days with the clock moving between them; each
// session is a fresh launch of the game (a new game and scene) in the player's process. Writes one JSON line per game, one per
// player and a summary. Players are spread over worker processes; the output is ordered by player
// and game and does not depend on how many there are.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/DevCashClient.h"
#include "app/Options.h"
#include "engine/services/Json.h"

namespace app {

struct SimulationSettings {
    std::string policy = "greedy";   // random, greedy, lookahead or expectimax
    uint64_t seed = 0;               // of the whole run; each player and session derive their own
    double failedVideos = 0;         // share of rewarded videos that fail (the reward is given up)
    bool buyBoosters = false;        // the shop buys with coins instead of closing
    double gameSecondsLimit = 3600;  // a session still running after this much game time is stopped
    double stuckSeconds = 60;        // a game without progress this long ends as stuck
    // Longest frame while the game only waits (timers, tweens, a video): the time goes on to
    // the next moment anything happens. 1/60 s plays every frame; the lines are the same.
    double idleStep = 3600;
    bool playerLines = false;        // players over days (--players): player fields on every line
    int days = 1;
    int sessionsPerDay = 1;
    int gamesPerSession = 1;
    // Every player in this process, one after another, instead of in worker processes (every
    // session is a new game and scene, so the lines are the same either way).
    bool inProcess = false;
    std::optional<DevCashSettings> devCash;  // a development stand-in for the cash-out client
    std::string serviceConfig;               // the configuration a simulated cash-out service sends (JSON text)
    std::string assetsRoot;                  // empty: the shipped assets
    std::vector<std::string> forgetScreens;  // screens of the table the player does not answer
    std::vector<std::pair<std::string, std::string>> storeValues;  // settings-store keys written before the first launch
};

// The seed of game (player) i_Index in a run seeded with i_RunSeed.
uint64_t SimulatedGameSeed(uint64_t i_RunSeed, int i_Index);

// Plays game i_Index (a fresh player, one session, one game) to its fail screen, its time limit or
// until it is stuck, and describes it as one JSON object.
engine::Json PlaySimulatedGame(const SimulationSettings& i_Settings, int i_Index);

// The whole --simulate / --players run; returns the process exit status.
int runSimulation(const Options& i_Options);

// --compare DIR_A DIR_B: pairs the players of two runs by seed and prints each metric's
// difference with its 95 % interval; writes compare.json (and the plot's data) into i_Out.
int runCompare(const Options& i_Options);

// --join DIR...: the folders of the parts of a sharded run (--shard I/N) written into --out as the
// whole run would have written them; the summary is worked out again from the joined lines.
int runJoin(const Options& i_Options);

}  // namespace app
