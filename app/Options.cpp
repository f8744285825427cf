/*
 * Turns the command line into one Options value, or into an error text when something is wrong.
 * parseOptions makes a single pass from left to right: a flag takes its values, has them checked
 * and stores them, and the first bad one ends the parse. Checks between flags come after the loop,
 * so the order in which the flags are given does not matter to them. usageText is plain text kept
 * apart from the parser, so a changed flag, limit or default has to be changed in both.
 */
#include "app/Options.h"

#include "app/DevCashClient.h"
#include "app/TextNumbers.h"


namespace app {

std::string usageText() {
    // The literals join into one string. The defaults quoted here are copies of the initial values
    // in Options, such as 540x960 for width and height or 3600 for idleStep, and nothing in the
    // code ties the two together.
    return "Usage: merge-game [flags]\n"
           "\n"
           "Without flags the game opens in a desktop window.\n"
           "\n"
           "  --help               show this text\n"
           "  --headless           run without a window\n"
           "  --frames N           headless: stop after N frames\n"
           "  --window-frames N    window: close after N frames (start-up timing)\n"
           "  --frame-times        window: print the main thread's time per frame (p50, p99) at the end\n"
           "  --dt SECONDS         headless: fixed frame duration (default 0.0166667)\n"
           "  --seed N             seed of the random source\n"
           "  --data-dir DIR       folder for settings and files (default: the user's data folder)\n"
           "  --ledger             print the rewards paid (newest last) from the data folder and exit\n"
           "  --screenshot PATH    headless: write the last frame as a PNG\n"
           "  --script FILE        headless: run the commands of FILE\n"
           "  --trace FILE         headless: write every game event to FILE as JSON lines\n"
           "  --size WxH           window or frame size in pixels (default 540x960)\n"
           "  --simulate N         play N whole games with a policy and write what happened\n"
           "  --policy NAME        simulate: random, greedy (default), lookahead or expectimax (a search a few taps deep)\n"
           "  --jobs J             simulate: games played side by side (default 1)\n"
           "  --out DIR            simulate: folder for games.jsonl and summary.json (default simulation)\n"
           "  --failed-videos P    simulate: share of rewarded videos that fail, 0 to 1 (default 0)\n"
           "  --buy-boosters       simulate: buy boosters with coins when the shop opens\n"
           "  --in-process         simulate: play everything in this process, one game after another\n"
           "  --idle-step S        simulate: longest frame in seconds while the game only waits (default 3600;\n"
           "                       1/60 plays every frame, with the same results)\n"
           "  --players N          simulate N players over days (with --days, --sessions-per-day)\n"
           "  --days D             players: days each player plays (default 1)\n"
           "  --sessions-per-day S players: launches of the game a day (default 1)\n"
           "  --session-games G    players: games a session plays to their end (default 1)\n"
           "  --service-config F   simulate: a simulated cash-out service sends the configuration in F\n"
           "  --set PATH=VALUE     simulate: change a configuration field (GamePlay.Health=4) or a remote\n"
           "                       value (Remote.IsInterstitialEnabled=1); repeatable\n"
           "  --ecpm-rewarded X, --ecpm-interstitial X, --ecpm-banner X\n"
           "                       simulate: advert revenue in US dollars per 1000 shown (10, 6, 0.5)\n"
           "  --forget-screen NAME simulate: the player does not know that screen (what a stuck game looks like)\n"
           "  --compare A B        pair the players of two simulation folders by seed and report the differences\n"
           "  --shard I/N          simulate: play only part I of N (0 to N-1) of the players or games, for\n"
           "                       runs spread over machines\n"
           "  --join DIR...        join the folders of a sharded run's parts into --out, as one run writes it\n"
           "  --loading-screen     headless: start on the loading screen, as the window does\n"
           "  --cash-panels        development: the cash-out client's own panels instead of the game's cash screens\n"
           "  --cash-panels-multi  the same with the choice of several cash-out targets\n"
           "  --dev-cash SPEC      headless or simulate, development: a stand-in cash service that is open and\n"
           "                       grants CENTS per offer (open, open:CENTS[:free|video]) or closed\n";
}

// Returns nullopt at the first problem, so a half-filled Options does not reach the caller. A flag
// given twice keeps its last value, except for the flags that collect into a list: --set,
// --forget-screen, --compare and --join. --help only sets a field and parsing goes on, so a bad
// flag after it is still an error.
std::optional<Options> parseOptions(const std::vector<std::string>& i_Args, std::string& o_Error) {
    Options o;
    for (size_t i = 0; i < i_Args.size(); ++i) {
        const std::string& a = i_Args[i];
        // Takes the argument after the flag and moves i onto it, so that the loop's own step lands
        // on the next flag. For --frames 10 --headless, i goes from 0 to 1 here and to 2 in the
        // loop.
        auto value = [&](std::string& out) -> bool {
            // A following argument that starts with two dashes counts as the next flag: --out
            // --jobs 4 reports that --out needs a value instead of writing to a folder called
            // --jobs. A negative number has one dash and gets through, so the range check of the
            // flag has to judge it.
            if (i + 1 >= i_Args.size() || i_Args[i + 1].rfind("--", 0) == 0 || i_Args[i + 1].empty()) {
                o_Error = "flag " + a + " needs a value";
                return false;
            }
            out = i_Args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--ledger") {
            o.ledger = true;
        } else if (a == "--loading-screen") {
            o.loadingScreen = true;
        } else if (a == "--frames") {
            long long n = 0;
            if (!value(v)) return std::nullopt;
            // Zero is accepted because -1 stands for no limit, and the checks after the loop test
            // frames >= 0 to see whether the flag was given. The upper limit also keeps the cast
            // to int below from overflowing.
            if (!parseWhole(v, n) || n < 0 || n > 100000000) {
                o_Error = "--frames needs a whole number of frames, got '" + v + "'";
                return std::nullopt;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--dt") {
            double d = 0;
            if (!value(v)) return std::nullopt;
            // A fixed frame of zero seconds would not move the game's time on, so zero is refused
            // together with negative values.
            if (!parseFinite(v, d) || d <= 0 || d > 1) {
                o_Error = "--dt needs seconds above 0 and at most 1, got '" + v + "'";
                return std::nullopt;
            }
            o.dt = d;
        } else if (a == "--seed") {
            uint64_t n = 0;
            if (!value(v)) return std::nullopt;
            // The whole unsigned 64-bit range is allowed. Zero is a seed like the others: the
            // field is an optional, so --seed 0 differs from giving no seed.
            if (!parseWhole(v, n)) {
                o_Error = "--seed needs a whole number from 0 to 18446744073709551615, got '" + v + "'";
                return std::nullopt;
            }
            o.seed = n;
        } else if (a == "--data-dir") {
            // An empty value is refused: it would quietly fall back to the player's own save folder.
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--cash-panels") {
            o.cashPanels = true;
        } else if (a == "--cash-panels-multi") {
            // The multi choice is a variant of the panels, so this flag sets both fields and does
            // not need --cash-panels beside it.
            o.cashPanels = true;
            o.cashPanelsMulti = true;
        } else if (a == "--trace") {
            if (!value(o.trace)) return std::nullopt;
        } else if (a == "--dev-cash") {
            if (!value(o.devCash)) return std::nullopt;
            std::string error;
            // Parsed here only to refuse a bad SPEC at start-up. The result is dropped and Options
            // carries the text, which runSimulation parses again when it builds its settings.
            if (!parseDevCash(o.devCash, error)) {
                o_Error = error;
                return std::nullopt;
            }
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            const auto x = v.find('x');
            long long w = 0, h = 0;
            // For 540x960 the split is at index 3 and gives 540 and 960. The tests run from left
            // to right, so a text without an x is refused before the position is used. The limits
            // are tested on long long, ahead of the casts to int.
            if (x == std::string::npos || !parseWhole(v.substr(0, x), w) || !parseWhole(v.substr(x + 1), h) || w < 64 || h < 64 ||
                w > 8192 || h > 8192) {
                o_Error = "--size needs WIDTHxHEIGHT between 64 and 8192, got '" + v + "'";
                return std::nullopt;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--frame-times") {
            o.frameTimes = true;
        } else if (a == "--window-frames") {
            long long n = 0;
            if (!value(v)) return std::nullopt;
            // Starts at 1, where --frames starts at 0; -1 in the field again means that no limit
            // was given.
            if (!parseWhole(v, n) || n < 1 || n > 100000000) {
                o_Error = "--window-frames needs a whole number of frames from 1, got '" + v + "'";
                return std::nullopt;
            }
            o.windowFrames = static_cast<int>(n);
        } else if (a == "--simulate") {
            long long n = 0;
            if (!value(v)) return std::nullopt;
            if (!parseWhole(v, n) || n < 1 || n > 10000000) {
                o_Error = "--simulate needs a whole number of games from 1, got '" + v + "'";
                return std::nullopt;
            }
            o.simulate = static_cast<int>(n);
        } else if (a == "--policy") {
            if (!value(o.policy)) return std::nullopt;
            // The names are compared exactly, so Greedy is refused. A new policy has to be added
            // to this test, to the message below and to usageText.
            if (o.policy != "random" && o.policy != "greedy" && o.policy != "lookahead" && o.policy != "expectimax") {
                o_Error = "--policy takes random, greedy, lookahead or expectimax, got '" + o.policy + "'";
                return std::nullopt;
            }
        } else if (a == "--jobs") {
            long long n = 0;
            if (!value(v)) return std::nullopt;
            if (!parseWhole(v, n) || n < 1 || n > 256) {
                o_Error = "--jobs needs a whole number from 1 to 256, got '" + v + "'";
                return std::nullopt;
            }
            o.jobs = static_cast<int>(n);
        } else if (a == "--out") {
            if (!value(o.out)) return std::nullopt;
        } else if (a == "--failed-videos") {
            if (!value(v)) return std::nullopt;
            // The number is parsed straight into the field. That is harmless on a refusal, because
            // the whole Options is dropped with it.
            if (!parseFinite(v, o.failedVideos) || o.failedVideos < 0 || o.failedVideos > 1) {
                o_Error = "--failed-videos needs a share from 0 to 1, got '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--buy-boosters") {
            o.buyBoosters = true;
        } else if (a == "--in-process") {
            o.inProcess = true;
        } else if (a == "--idle-step") {
            if (!value(v)) return std::nullopt;
            const size_t slash = v.find('/');
            // bottom stays 1 for a plain number, so 0.5 and 1/2 both end in the same division.
            double top = 0, bottom = 1;
            const bool ok = slash == std::string::npos ? parseFinite(v, top)
                                                       : parseFinite(v.substr(0, slash), top) && parseFinite(v.substr(slash + 1), bottom);
            // bottom is tested before the divisions, so 5/0 stops there. The 1e-12 leaves room for
            // a rounded decimal: 0.016666666666 lies about 7e-13 below 1/60 and passes, while
            // 0.01666 is refused.
            if (!ok || bottom <= 0 || top / bottom < 1.0 / 60.0 - 1e-12 || top / bottom > 3600) {
                o_Error = "--idle-step needs seconds from 1/60 to 3600, got '" + v + "'";
                return std::nullopt;
            }
            o.idleStep = top / bottom;
        } else if (a == "--players" || a == "--days" || a == "--sessions-per-day" || a == "--session-games") {
            long long n = 0;
            // Four flags share this branch and differ in their limit and their field; the nested
            // condition at the end yields the field itself, which is why it can be assigned to.
            // The limit of 50 sessions matters elsewhere: playPlayer keeps the session number in
            // the low eight bits of a value it mixes into the seed, so it has to stay below 256.
            const long long most = a == "--players" ? 10000000 : a == "--days" ? 365 : 50;
            if (!value(v)) return std::nullopt;
            if (!parseWhole(v, n) || n < 1 || n > most) {
                o_Error = a + " needs a whole number from 1 to " + std::to_string(most) + ", got '" + v + "'";
                return std::nullopt;
            }
            (a == "--players" ? o.players : a == "--days" ? o.days : a == "--sessions-per-day" ? o.sessionsPerDay : o.sessionGames) =
                static_cast<int>(n);
        } else if (a == "--service-config") {
            if (!value(o.serviceConfig)) return std::nullopt;
        } else if (a == "--set") {
            if (!value(v)) return std::nullopt;
            const auto eq = v.find('=');
            // The split is at the first equals sign, so a value may contain more of them: A.B=x=y
            // sets A.B to x=y. Only the shape is checked here; whether the field exists is found
            // out in applySets.
            if (eq == std::string::npos || eq == 0 || eq + 1 == v.size()) {
                o_Error = "--set needs Path.To.Field=value, got '" + v + "'";
                return std::nullopt;
            }
            o.sets.push_back(v);
        } else if (a == "--ecpm-rewarded" || a == "--ecpm-interstitial" || a == "--ecpm-banner") {
            double x = 0;
            if (!value(v)) return std::nullopt;
            // Zero is allowed, for a kind of advert that earns nothing.
            if (!parseFinite(v, x) || x < 0 || x > 10000) {
                o_Error = a + " needs US dollars per 1000 adverts from 0 to 10000, got '" + v + "'";
                return std::nullopt;
            }
            (a == "--ecpm-rewarded" ? o.ecpmRewarded : a == "--ecpm-interstitial" ? o.ecpmInterstitial : o.ecpmBanner) = x;
        } else if (a == "--forget-screen") {
            if (!value(v)) return std::nullopt;
            o.forgetScreens.push_back(v);
        } else if (a == "--compare") {
            // Takes two folders for each use of the flag. The name a still refers to --compare
            // after i has moved on, so the error for a lone folder names the right flag.
            if (!value(v)) return std::nullopt;
            o.compare.push_back(v);
            if (!value(v)) return std::nullopt;
            o.compare.push_back(v);
        } else if (a == "--shard") {
            if (!value(v)) return std::nullopt;
            const auto slash = v.find('/');
            long long index = -1, count = 0;
            // Parts count from 0, so with four parts 0/4 to 3/4 are accepted and 4/4 is refused.
            // Since count is at least 1 here, a shardCount of 0 stays free to mean that the run is
            // not split.
            if (slash == std::string::npos || !parseWhole(v.substr(0, slash), index) || !parseWhole(v.substr(slash + 1), count) ||
                count < 1 || count > 100000 || index < 0 || index >= count) {
                o_Error = "--shard needs I/N with N from 1 to 100000 and I from 0 to N-1, got '" + v + "'";
                return std::nullopt;
            }
            o.shardIndex = static_cast<int>(index);
            o.shardCount = static_cast<int>(count);
        } else if (a == "--join") {
            while (i + 1 < i_Args.size() && i_Args[i + 1].rfind("--", 0) != 0 && !i_Args[i + 1].empty()) o.join.push_back(i_Args[++i]);
            // The loop above stops at the next flag or at an empty argument: --join a b --out c
            // puts a and b in the list and leaves --out for the next turn. The list is empty only
            // if no folder followed.
            if (o.join.empty()) {
                o_Error = "--join needs the folders of a sharded run's parts";
                return std::nullopt;
            }
        } else {
            o_Error = "unknown flag '" + a + "'";
            return std::nullopt;
        }
    }
    if (o.players > 0 && o.simulate > 0) {
        o_Error = "--simulate N plays single games and --players N players over days: give one of them";
        return std::nullopt;
    }
    // Both fields start at -1 and their flags accept nothing below 1, so a value above 0 shows
    // that the flag was given.
    const bool simulating = o.simulate > 0 || o.players > 0;
    if (o.shardCount > 0 && !simulating) {
        o_Error = "--shard splits a --simulate or --players run";
        return std::nullopt;
    }
    if (!o.join.empty() && (simulating || !o.compare.empty())) {
        o_Error = "--join joins the folders of a run already played: give it with --out only";
        return std::nullopt;
    }
    // --dev-cash is left out of this list on purpose, since a simulation accepts it.
    if (simulating && (o.frames >= 0 || !o.screenshot.empty() || !o.script.empty() || !o.trace.empty())) {
        o_Error = "--frames, --screenshot, --script and --trace are for headless runs, not simulations";
        return std::nullopt;
    }
    // Has to return before the next check, which would refuse --dev-cash for want of --headless.
    if (simulating) return o;
    // These fields have no effect in a window, so they are refused rather than silently ignored.
    // --frames 0 counts as given, and empty strings mean that the other flags were not.
    if (!o.headless && (o.frames >= 0 || !o.screenshot.empty() || !o.script.empty() || !o.trace.empty() || !o.devCash.empty())) {
        o_Error = "--frames, --screenshot, --script, --trace and --dev-cash need --headless";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
