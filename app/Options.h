#pragma once
// Command-line flags of merge-game.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    // Set by the program's entry point, not a flag: a finished run ends the process at once
    // (settings closed, trace written) instead of taking the game apart object by object.
    bool fastExit = false;
    bool help = false;
    int frames = -1;             // headless: stop after this many frames (-1: until the script ends)
    double dt = 1.0 / 60.0;      // headless: fixed frame duration in seconds
    std::optional<uint64_t> seed;
    std::string dataDir;         // empty: the user's data folder for the game
    bool ledger = false;         // --ledger: print the rewards paid and exit
    std::string screenshot;      // headless: write the last frame here
    std::string script;          // headless: replay commands from this file
    std::string trace;           // headless: write game events here, one JSON object a line
    bool cashPanels = false;     // development: the cash-out client's own panels
    bool cashPanelsMulti = false;  // ... with the choice of several targets
    std::string devCash;         // headless: a development cash client ("open:150:video", "closed"); empty: none
    int width = 540;
    int height = 960;
    bool frameTimes = false;     // window: report the main thread's time per frame at the end
    int windowFrames = -1;       // window: close after this many frames (-1: when the player does)
    // --simulate: whole games played by a policy, no screens drawn.
    int simulate = -1;           // games to play (-1: no simulation)
    std::string policy = "greedy";
    int jobs = 1;
    std::string out = "simulation";
    double failedVideos = 0;     // share of rewarded videos that fail
    bool buyBoosters = false;
    bool inProcess = false;      // simulate: every player and session in this process, one after another
    double idleStep = 3600;      // simulate: longest frame, seconds, while the game only waits
    // --players: players over days instead of single games.
    int players = -1;            // players to simulate (-1: --simulate's single games)
    int days = 1;
    int sessionsPerDay = 1;
    int sessionGames = 1;        // games a session plays to their fail screen
    std::string serviceConfig;   // simulate: the configuration a simulated cash-out service sends (file)
    std::vector<std::string> sets;  // simulate: "Path.To.Field=value" changes to the configuration
    double ecpmRewarded = 10, ecpmInterstitial = 6, ecpmBanner = 0.5;  // US dollars per 1000 adverts
    std::vector<std::string> compare;  // --compare DIR_A DIR_B
    // --shard I/N: this run plays only the I-th of N parts of the players (or games), 0-based.
    int shardIndex = -1;
    int shardCount = 0;
    std::vector<std::string> join;     // --join DIR...: the shards' folders, joined into --out
    std::vector<std::string> forgetScreens;  // simulate: screens of the player's table left out
    bool loadingScreen = false;  // headless: start on the loading screen, as the window does
};

// Parses argv. On a bad flag returns nullopt and sets o_Error.
std::optional<Options> parseOptions(const std::vector<std::string>& i_Args, std::string& o_Error);
std::string usageText();

}  // namespace app
