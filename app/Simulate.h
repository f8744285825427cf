#pragma once
// merge-game --simulate: plays whole games with the real game (the same components, configuration
// and random source as a player's game, nothing drawn), each in a fresh data folder of its own, and
// writes one JSON line per game plus a summary. Games are spread over worker processes, or played
// one after another in this process (every game a new scene: nothing of the last one is left but
// what it stored, in a data folder of its own); the output is ordered by game index and is the
// same either way, for any number of processes.
#include <cstdint>
#include <string>

#include "app/Options.h"
#include "engine/services/Json.h"

namespace app {

struct SimulationSettings {
    std::string policy = "greedy";  // random, greedy or lookahead
    uint64_t seed = 0;              // of the whole run; each game derives its own
    double failedVideos = 0;        // share of rewarded videos that fail
    bool buyBoosters = false;       // the shop buys with coins instead of closing
    double gameSecondsLimit = 3600; // a game still running after this much game time is stopped
};

// The seed of game i_Index in a run seeded with i_RunSeed.
uint64_t SimulatedGameSeed(uint64_t i_RunSeed, int i_Index);

// Plays game i_Index to its fail screen (or its time limit) and describes it as one JSON object.
// Games may be played one after another in one process.
engine::Json PlaySimulatedGame(const SimulationSettings& i_Settings, int i_Index);

// The whole --simulate run; returns the process exit status.
int runSimulation(const Options& i_Options);

}  // namespace app
