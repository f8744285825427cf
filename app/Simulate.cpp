/*
 * Plays many games or players with an automatic policy and collects what happened as JSON lines.
 * runSimulation checks the settings, prepares a changed copy of the assets when --set needs one,
 * then runs playPlayer for each index, either in this process or in forked children that send
 * their lines back through pipes. Results are kept by index and passed on in that order, so the
 * number of jobs does not change the order of the lines. Seeds come from the run's seed and the
 * index. runSimulation sets s_RunPid first, because folder names and the parent check in the
 * children rely on it.
 */
#include "app/Simulate.h"

#include <poll.h>
#include <signal.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <vector>

#include "app/SimulateReport.h"
#include "app/SimulateRun.h"
#include "app/SimulatedSession.h"
#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"
#include "game/frame/GameConfig.h"
#include "game/frame/GameConfigCheck.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// 2026-01-01 00:00:00 UTC.
constexpr int64_t k_ClockStart = 1767225600;

// The SplitMix64 mixing step: neighbouring inputs such as 1 and 2 give unrelated outputs, and no
// two inputs share an output. Changing a constant changes the games that belong to every seed.
uint64_t splitMix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The process of the run: its temporary folders carry its id, so that a later run can tell the
// folders of a killed run (whose process is gone) from those of a run still going.
pid_t s_RunPid = 0;

// Asks the kernel to kill this process when its parent ends (Linux; elsewhere nothing).
void dieWithParent() {
#if defined(__linux__)
    // The request is not inherited across a fork, so it has to be made in each child.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
}

// mkdtemp replaces the six X characters in the string itself and creates the folder, so the
// pattern ends up as the path. Children inherit s_RunPid, so their folders carry the id of the run
// and not their own; the process's own id is used when no run has set it.
std::string makeFolder(const char* i_Prefix) {
    const pid_t run = s_RunPid ? s_RunPid : getpid();
    std::string pattern = (fs::temp_directory_path() / (std::string(i_Prefix) + "-" + std::to_string(run) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder in " + pattern);
    return pattern;
}

// The last line of a child's text as JSON (discarded when there is none).
engine::Json lastLine(const std::string& i_Text) {
    // The newlines at the end have to go first, or the last line would be the empty text after
    // them. Parsing is told not to throw, so broken text gives a discarded value for the caller to
    // test.
    std::string text = i_Text;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t start = text.rfind('\n');
    return engine::Json::parse(start == std::string::npos ? text : text.substr(start + 1), nullptr, false);
}

// --- a player: sessions over days on one data folder -------------------------------------------

// The moment session i_Session of day i_Day starts: sessions spread from 9:00 over twelve hours,
// each up to half an hour late by the player's own habit.
int64_t sessionStart(std::mt19937_64& io_Habit, int i_Day, int i_Session, int i_Sessions) {
    // With three sessions the spread is 14400 seconds, so session 1 of day 0 starts at 13:00 plus
    // up to 1800 seconds. Each call draws once from io_Habit, which makes the order of the calls
    // part of a player's repeatable result.
    const int64_t spread = 12 * 3600 / std::max(1, i_Sessions);
    const int64_t late = std::uniform_int_distribution<int64_t>(0, 1800)(io_Habit);
    return k_ClockStart + int64_t(i_Day) * 86400 + 9 * 3600 + int64_t(i_Session) * spread + late;
}

// Plays one session as a fresh launch of the game on the player's data folder (a new game and
// scene each time, in the player's own process) and returns its lines: the games, then
// {"session": ...} with how it ended.
std::vector<engine::Json> playSession(const SimulationSettings& i_Settings, const SessionPlan& i_Plan) {
    // The closing line is appended last, and playPlayer relies on that: it takes the last element
    // off before it treats the others as games.
    SessionResult r = PlaySession(i_Settings, i_Plan);
    std::vector<engine::Json> lines = std::move(r.games);
    lines.push_back(engine::Json{{"session", true}, {"stuck", r.stuck}, {"stuckOn", r.stuckOn}});
    return lines;
}

// Every line of player i_Index: its games in order, then the player's own line.
std::string playPlayer(const SimulationSettings& i_Settings, int i_Index) {
    // One folder serves all sessions of the player, so what one launch saves is there for the
    // next. The cash balance is carried along separately, from the lines of the games. The habit
    // generator gets a seed of its own, so that lateness does not follow the same random stream as
    // the games.
    const uint64_t seed = SimulatedGameSeed(i_Settings.seed, i_Index);
    std::mt19937_64 habit(splitMix(seed ^ 0xC0FFEEull));
    const std::string dir = makeFolder("merge-sim");
    std::string out;
    PlayerTally tally(i_Index, seed);
    try {
        int cash = 0;
        for (int day = 0; day < i_Settings.days; ++day)
            for (int session = 0; session < i_Settings.sessionsPerDay; ++session) {
                SessionPlan plan;
                plan.dataDir = dir;
                plan.games = i_Settings.gamesPerSession;
                plan.cashBalance = cash;
                const bool single = !i_Settings.playerLines;
                // A single game uses the index's seed unchanged, while a player's session mixes in
                // its day and number: day 2, session 1 mixes in 2 * 256 + 1 = 513. The shift by
                // one bit keeps the result below 2 to the power 63, so it also fits a signed
                // 64-bit integer.
                plan.seed = single ? seed : splitMix(seed ^ (uint64_t(day) << 8 | uint64_t(session))) >> 1;
                plan.clockStart = single ? k_ClockStart : sessionStart(habit, day, session, i_Settings.sessionsPerDay);
                std::vector<engine::Json> lines = playSession(i_Settings, plan);
                // Copied, not referenced, because pop_back destroys the element.
                const engine::Json end = lines.back();
                lines.pop_back();
                for (size_t k = 0; k < lines.size(); ++k) {
                    engine::Json& g = lines[k];
                    engine::Json line;
                    if (single) {
                        line = {{"game", i_Index}, {"seed", seed}};
                    } else {
                        line = {{"player", i_Index}, {"day", day + 1}, {"session", session + 1}, {"game", int(k) + 1}, {"seed", plan.seed}};
                    }
                    line["policy"] = i_Settings.policy;
                    // The game's own fields are written after the identifying ones, so a key
                    // present in both ends with the game's value.
                    for (auto it = g.begin(); it != g.end(); ++it) line[it.key()] = it.value();
                    // A line without a balance leaves the previous one in force for the next
                    // session.
                    cash = line.value("cashBalance", cash);
                    tally.addGame(line, day);
                    out += line.dump() + "\n";
                }
                tally.endSession(day, end.value("stuck", false));
            }
    } catch (...) {
        // The folder is removed on failure too, and the exception then goes on to the caller,
        // which reports the player as failed.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        throw;
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    if (i_Settings.playerLines) out += tally.line(i_Settings.days).dump() + "\n";
    return out;
}

// Player i_Index in a process of its own; writes its lines to i_Fd.
[[noreturn]] void playerInChild(const SimulationSettings& i_Settings, int i_Index, int i_Fd) {
    // The result is built completely before anything is sent. An exception becomes one JSON line
    // with an error field, so that the parent can print the reason.
    int status = 0;
    std::string text;
    try {
        text = playPlayer(i_Settings, i_Index);
    } catch (const std::exception& e) {
        text = engine::Json{{"player", i_Index}, {"error", e.what()}}.dump() + "\n";
        status = 1;
    }
    // A pipe may accept only part of the text at a time, so the loop goes on from where the last
    // write ended.
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(i_Fd, text.data() + done, text.size() - done);
        if (n <= 0) _exit(3);
        done += size_t(n);
    }
    close(i_Fd);
    // _exit and not exit: the child holds copies of the parent's buffers and objects, and neither
    // exit handlers nor destructors may run a second time here.
    _exit(status);
}

// Needs i_Done to be no larger than i_Total, or the number of dots would turn negative. With 5 of
// 20 done, 5 * 30 / 20 gives 7 marks and 23 dots. The carriage return draws over the previous
// state on the same line.
void drawProgress(int i_Done, int i_Total, double i_Seconds, const SimulationSettings& i_Settings) {
    const int width = 30;
    const int filled = i_Total > 0 ? i_Done * width / i_Total : width;
    const double rate = i_Seconds > 0 ? i_Done / i_Seconds : 0;
    const double left = rate > 0 ? (i_Total - i_Done) / rate : 0;
    if (i_Settings.playerLines)
        std::fprintf(stderr, "\r[%s%s] %d/%d players x %d days  %.1f player-days/s  %.0f s left ",
                     std::string(size_t(filled), '#').c_str(), std::string(size_t(width - filled), '.').c_str(), i_Done, i_Total,
                     i_Settings.days, rate * i_Settings.days, left);
    else
        std::fprintf(stderr, "\r[%s%s] %d/%d  %.0f games/s  %.0f s left ", std::string(size_t(filled), '#').c_str(),
                     std::string(size_t(width - filled), '.').c_str(), i_Done, i_Total, rate, left);
    std::fflush(stderr);
}

// --- --set: a changed copy of the configuration --------------------------------------------------

// Remote values that take whole numbers (switches as 1 or 0).
const std::vector<std::string>& remoteKeys() {
    // The names are compared letter by letter with the --set path and passed on as keys, so their
    // spelling must stay exactly as it is.
    static const std::vector<std::string> k_Keys = {
        "MaxContinueAmount",  "IsAdsEnabled",  "IsBannerEnabled",  "IsInterstitialEnabled", "IsRewardVideosEnabled",
        "InterstitalSessionStartEnabled", "InterstitialLevelCompleteCounter", "InterstitialLevelFailedCounter",
        "InterstitialMinLevel", "RewardVideoCoolDown", "InterstitialCoolDown", "IsRateUsEnabled"};
    return k_Keys;
}

// The assets with the --set changes applied: a folder whose config/ holds the changed files and
// links to everything else. Empty when nothing changes the files. Remote values go to io_Settings.
std::string applySets(const std::vector<std::string>& i_Sets, SimulationSettings& io_Settings, std::string& o_Error) {
    // Takes the assets of the working folder if they are there, otherwise those beside the
    // executable. The path is made absolute because links to it are created in another folder,
    // where a relative target would lead nowhere.
    const fs::path shipped = fs::weakly_canonical(fs::exists("assets/config") ? fs::path("assets")
                                                                               : fs::read_symlink("/proc/self/exe").parent_path() / "assets");
    const char* files[] = {"GameConfig.json", "GameSettings.json"};
    std::map<std::string, engine::Json> docs;
    for (const char* f : files) {
        auto text = ReadWholeText(shipped / "config" / f);
        engine::Json j = text ? engine::Json::parse(*text, nullptr, false) : engine::Json();
        if (!j.is_object()) {
            o_Error = "cannot read " + (shipped / "config" / f).string();
            return {};
        }
        docs[f] = std::move(j);
    }
    bool changed = false;
    for (const std::string& set : i_Sets) {
        const std::string path = set.substr(0, set.find('='));
        const std::string text = set.substr(set.find('=') + 1);
        // The value is read as JSON first, so 4 becomes a number and true a switch. Text that is
        // not JSON, such as a bare word, is taken as a string.
        engine::Json value = engine::Json::parse(text, nullptr, false);
        if (value.is_discarded()) value = text;
        // Remote values do not touch the files: they go into storeValues as text and leave changed
        // as it is. Remote.IsBannerEnabled=true ends up as the text 1.
        if (path.rfind("Remote.", 0) == 0) {
            const std::string key = path.substr(7);
            const auto& keys = remoteKeys();
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
                o_Error = "--set " + set + ": no remote value '" + key + "' that takes a whole number";
                return {};
            }
            if (value.is_boolean()) value = value.get<bool>() ? 1 : 0;
            if (!value.is_number_integer()) {
                o_Error = "--set " + set + ": a remote value takes a whole number (a switch 1 or 0)";
                return {};
            }
            io_Settings.storeValues.emplace_back(key, std::to_string(value.get<long long>()));
            continue;
        }
        std::vector<std::string> parts;
        // GamePlay.Health gives the parts GamePlay and Health. After the last part, start is one
        // past the size, which ends the loop.
        for (size_t start = 0; start <= path.size();) {
            const size_t dot = std::min(path.find('.', start), path.size());
            parts.push_back(path.substr(start, dot - start));
            start = dot + 1;
        }
        int found = 0;
        for (auto& [name, doc] : docs) {
            // Walks through all parts but the last; a file without one of these parent objects is
            // passed over. A path with no dot must name a field that is already there, while a
            // dotted one may add a field to an existing object.
            engine::Json* node = &doc;
            for (size_t i = 0; node && i + 1 < parts.size(); ++i)
                node = node->is_object() && node->contains(parts[i]) ? &(*node)[parts[i]] : nullptr;
            if (!node || !node->is_object()) continue;
            // A field the file leaves at its default may be set too; the loader below checks it exists.
            if (!node->contains(parts.back()) && found > 0) continue;
            if (node->contains(parts.back()) || parts.size() > 1) {
                (*node)[parts.back()] = value;
                ++found;
                changed = true;
                break;
            }
        }
        if (found == 0) {
            o_Error = "--set " + set + ": no configuration field '" + path + "' in GameConfig.json or GameSettings.json";
            return {};
        }
    }
    // An empty result with no error means that the shipped assets can be used as they are.
    if (!changed) return {};
    const std::string root = makeFolder("merge-sim-assets");
    // Everything outside config is linked rather than copied, so the folder is quick to make,
    // however large the assets are.
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "config") fs::create_directory_symlink(entry.path(), fs::path(root) / entry.path().filename());
    fs::create_directory(fs::path(root) / "config");
    for (const auto& entry : fs::directory_iterator(shipped / "config")) {
        const std::string name = entry.path().filename().string();
        // docs holds both configuration files, so both are written out, even if only one was
        // changed.
        if (docs.count(name)) std::ofstream(fs::path(root) / "config" / name) << docs[name].dump(2) << "\n";
        else fs::create_symlink(entry.path(), fs::path(root) / "config" / name);
    }
    // The changed files must still load: a wrong name or a value out of range is refused now.
    try {
        std::vector<std::string> unknown;
        VarnokSDKSlim::GameConfig config;
        const std::string configPath = (fs::path(root) / "config" / "GameConfig.json").string();
        engine::loadConfigFile(configPath, config, &unknown);
        VarnokSDKSlim::CheckGameConfig(config, configPath);
        VarnokSDKSlim::GameSettings settings;
        engine::loadConfigFile((fs::path(root) / "config" / "GameSettings.json").string(), settings, &unknown);
        // Thrown so that an unknown name takes the same way out as a failed load: the folder is
        // removed and the caller gets the reason.
        if (!unknown.empty()) throw std::runtime_error("no configuration field '" + unknown.front() + "'");
    } catch (const std::exception& e) {
        std::error_code ignored;
        fs::remove_all(root, ignored);
        o_Error = std::string("--set: ") + e.what();
        return {};
    }
    return root;
}

// Removes the temporary folders of runs that were killed (their process is gone).
void removeFoldersOfKilledRuns() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), error)) {
        std::string name = entry.path().filename().string();
        // The longer prefix has to come first. merge-sim-assets-12-ab also starts with merge-sim-,
        // and the rest, assets-12-ab, would then fail the test for digits and the folder would
        // stay.
        for (const char* prefix : {"merge-sim-assets-", "merge-sim-"}) {
            if (name.rfind(prefix, 0) != 0) continue;
            const std::string rest = name.substr(std::string(prefix).size());
            const size_t dash = rest.find('-');
            // Accepts only digits up to the first dash: in 4821-aBcDeF the dash and the first
            // character that is no digit are both at index 4.
            if (dash == 0 || dash == std::string::npos || rest.find_first_not_of("0123456789") != dash) break;
            const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
            // Signal 0 sends nothing and only asks whether the process exists. Another error, such
            // as missing permission, means that it does exist, so the folder is left alone.
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), error);
            break;
        }
    }
}

}  // namespace

// The run's seed is mixed before the index goes in. With a plain exclusive or, seed 0 with index 1
// and seed 1 with index 0 would be the same game. The result does not depend on jobs or shards.
uint64_t SimulatedGameSeed(uint64_t i_RunSeed, int i_Index) { return splitMix(splitMix(i_RunSeed) ^ uint64_t(i_Index)) >> 1; }

// Plays one game of a run in the calling process, with the seed it has in that run. Errors from
// playing or from parsing the line reach the caller as exceptions.
engine::Json PlaySimulatedGame(const SimulationSettings& i_Settings, int i_Index) {
    SimulationSettings single = i_Settings;
    single.playerLines = false;
    single.days = single.sessionsPerDay = single.gamesPerSession = 1;
    const std::string text = playPlayer(single, i_Index);
    return engine::Json::parse(text.substr(0, text.find('\n')));
}

// Returns 2 when the run cannot begin as asked, 1 when it breaks off or some index does not
// finish, and 0 otherwise.
int runSimulation(const Options& i_Options) {
    s_RunPid = getpid();
    removeFoldersOfKilledRuns();
    SimulationSettings settings;
    settings.policy = i_Options.policy;
    // Without --seed the seed is 1, so two plain runs play the same games.
    settings.seed = i_Options.seed.value_or(1);
    settings.failedVideos = i_Options.failedVideos;
    settings.buyBoosters = i_Options.buyBoosters;
    settings.inProcess = i_Options.inProcess;
    settings.idleStep = i_Options.idleStep;
    settings.playerLines = i_Options.players > 0;
    settings.days = i_Options.days;
    settings.sessionsPerDay = i_Options.sessionsPerDay;
    settings.gamesPerSession = i_Options.sessionGames;
    settings.forgetScreens = i_Options.forgetScreens;
    // Names are checked before anything is played, since a misspelt one would otherwise leave the
    // player's table unchanged without a word.
    for (const std::string& name : settings.forgetScreens) {
        const auto& table = SimulatedScreenTable(false);
        if (std::none_of(table.begin(), table.end(), [&](const ScreenRule& r) { return name == r.screen; })) {
            std::cerr << "merge-game: --forget-screen: no screen '" << name << "' in the player's table\n";
            return 2;
        }
    }
    std::string error;
    if (!i_Options.devCash.empty()) settings.devCash = parseDevCash(i_Options.devCash, error);
    if (!i_Options.serviceConfig.empty()) {
        auto text = ReadWholeText(i_Options.serviceConfig);
        engine::Json config = text ? engine::Json::parse(*text, nullptr, false) : engine::Json();
        // The file may hold the whole answer of the service or only its "data".
        if (config.is_object() && config.contains("data")) config = config["data"];
        if (!config.is_object() || !config.contains("items") || !config.contains("pop_rules")) {
            std::cerr << "merge-game: --service-config " << i_Options.serviceConfig
                      << ": not a cash-out configuration (a JSON object with items and pop_rules)\n";
            return 2;
        }
        if (settings.devCash) {
            std::cerr << "merge-game: --service-config and --dev-cash both stand in for the cash-out service: give one of them\n";
            return 2;
        }
        settings.serviceConfig = config.dump();
    }
    if (!i_Options.sets.empty()) {
        settings.assetsRoot = applySets(i_Options.sets, settings, error);
        // The error text decides, not the returned path, because an empty path is also the normal
        // result when only remote values were set.
        if (!error.empty()) {
            std::cerr << "merge-game: " << error << '\n';
            return 2;
        }
    }
    // Removes the changed assets on every return from here on. Children leave through _exit, so
    // this destructor does not run in them and the folder stays for the other players.
    struct AssetsCleanup {
        std::string root;
        ~AssetsCleanup() {
            std::error_code ignored;
            if (!root.empty()) fs::remove_all(root, ignored);
        }
    } assetsCleanup{settings.assetsRoot};

    const int total = settings.playerLines ? i_Options.players : i_Options.simulate;
    // A part of a sharded run plays its share of the players (or games); their indices and seeds
    // are those of the whole run.
    const ShardRange range = SimulationShard(i_Options.shardIndex, i_Options.shardCount, total);
    // No more workers than indices to play: --jobs 8 for a share of 3 gives 3. The lower bound
    // keeps the value at 1 for an empty share.
    const int jobs = std::max(1, std::min(i_Options.jobs, range.end - range.first));
    std::error_code fsError;
    fs::create_directories(i_Options.out, fsError);
    const fs::path outDir(i_Options.out);
    const std::string gamesPath = (outDir / "games.jsonl").string();
    // Writing is tried out before the games start, so that a long run does not fail only at its
    // end. It also catches a folder that could not be created, as that error is not looked at.
    std::ofstream probe(gamesPath + ".part");
    if (!probe) {
        std::cerr << "merge-game: cannot write to the folder '" << i_Options.out << "'\n";
        return 2;
    }
    probe.close();
    // Start-up lines of every game would bury the progress bar.
    engine::Log::setSink([](engine::Log::eLevel, const std::string&) {});

    const auto start = std::chrono::steady_clock::now();
    struct Running {
        pid_t pid;
        int fd;
        int index;
        std::string text;
    };
    std::vector<Running> running;
    const bool terminal = isatty(STDERR_FILENO);
    // Sized for the whole run and not for the share, because a shard keeps the indices of the
    // whole run.
    std::vector<std::string> results(static_cast<size_t>(total));
    std::vector<bool> finishedOk(static_cast<size_t>(total), false);
    int next = range.first, done = 0, failed = 0;
    const int share = range.end - range.first;
    // Set one second back so that the first bar is drawn without waiting.
    auto lastDraw = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    std::vector<pollfd> polls;
    // The lines of player or game index, from a worker (which exited cleanly or not) or from here.
    auto take = [&](int index, std::string text, bool exitedOk) {
        const engine::Json last = lastLine(text);
        // A result counts only if the worker ended cleanly and its last line is readable and has
        // no error field. Anything else adds to failed and leaves finishedOk false, and the run
        // goes on with the others.
        if (!exitedOk || text.empty() || last.is_discarded() || last.contains("error")) {
            ++failed;
            const std::string what = settings.playerLines ? "player " : "game ";
            std::string reason = (last.is_object() && last.contains("error")) ? last["error"].get<std::string>() : "it stopped without a result";
            std::cerr << "\nmerge-game: " << what << index << " did not finish: " << reason << '\n';
        } else {
            results[size_t(index)] = std::move(text);
            finishedOk[size_t(index)] = true;
            // A stuck game is named at once, with the screen it was stuck on.
            std::istringstream lines(results[size_t(index)]);
            for (std::string line; std::getline(lines, line);) {
                // A cheap text search spares parsing each line. It works because the lines are
                // dumped without indentation, which puts no space after the colon.
                if (line.find("\"stuck\":true") == std::string::npos) continue;
                const engine::Json g = engine::Json::parse(line, nullptr, false);
                if (!g.is_object() || !g.contains("stuckOn")) continue;
                std::cerr << "\nmerge-game: stuck: " << (settings.playerLines ? "player " + std::to_string(index) + " day " +
                                                                                      std::to_string(g.value("day", 0)) + " session " +
                                                                                      std::to_string(g.value("session", 0))
                                                                                : "game " + std::to_string(index))
                          << " (seed " << g.value("seed", 0ull) << ") made no progress for " << settings.stuckSeconds
                          << " s on " << g.value("stuckOn", std::string()) << '\n';
            }
        }
    };
    // This loop takes next up to range.end and starts no worker, so the forking loop further down
    // finds nothing to do.
    if (settings.inProcess) {
        for (; next < range.end; ++next, ++done) {
            std::string text;
            bool ok = true;
            try {
                text = playPlayer(settings, next);
            } catch (const std::exception& e) {
                text = engine::Json{{"player", next}, {"error", e.what()}}.dump() + "\n";
                ok = false;
            }
            take(next, std::move(text), ok);
            const auto now = std::chrono::steady_clock::now();
            if (terminal && (now - lastDraw > std::chrono::milliseconds(100) || done + 1 == share)) {
                drawProgress(done + 1, share, std::chrono::duration<double>(now - start).count(), settings);
                lastDraw = now;
            }
        }
    }
    // Empties the C output buffers before the first fork, as a child would get a copy of whatever
    // is still in them.
    std::fflush(nullptr);
    while (next < range.end || !running.empty()) {
        while (next < range.end && int(running.size()) < jobs) {
            int pipeFds[2];
            if (pipe(pipeFds) != 0) {
                std::cerr << "merge-game: cannot start a simulated player\n";
                return 1;
            }
            const pid_t pid = fork();
            if (pid < 0) {
                std::cerr << "merge-game: cannot start a simulated player\n";
                return 1;
            }
            if (pid == 0) {
                // A player dies with the run that started it: a killed run leaves none busy.
                dieWithParent();
                // The parent may have ended between fork and the request above, in which case no
                // signal would come. A changed parent id shows this.
                if (getppid() != s_RunPid) _exit(1);
                // The child has inherited the read ends of the players already running and has no
                // use for them.
                for (const Running& r : running) close(r.fd);
                close(pipeFds[0]);
                playerInChild(settings, next, pipeFds[1]);
            }
            // The parent must give up its write end at once. While any copy is open, in here or in
            // a child forked later, reading does not reach the end of the pipe and the player
            // would seem to run on.
            close(pipeFds[1]);
            running.push_back({pid, pipeFds[0], next, {}});
            ++next;
        }
        polls.clear();
        for (const Running& r : running) polls.push_back({r.fd, POLLIN, 0});
        // The limit of 200 ms keeps the progress bar moving while no player writes. A failed call,
        // for example one interrupted by a signal, is simply repeated.
        if (poll(polls.data(), polls.size(), 200) < 0) continue;
        // Goes backwards so that erasing an entry does not shift those still to be visited;
        // polls[i] and running[i] have to stay the same player.
        for (size_t i = running.size(); i-- > 0;) {
            if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Running& r = running[i];
            char buffer[8192];
            // One read for each ready pipe and round. Reading while the players run matters,
            // because a child whose pipe is full would otherwise block in write.
            const ssize_t n = read(r.fd, buffer, sizeof buffer);
            if (n > 0) {
                r.text.append(buffer, size_t(n));
                continue;
            }
            close(r.fd);
            int status = 0;
            // The end of the pipe means that the child is finishing, so this waits only briefly.
            // It also clears the ended process from the system's table.
            waitpid(r.pid, &status, 0);
            take(r.index, std::move(r.text), WIFEXITED(status) && WEXITSTATUS(status) == 0);
            ++done;
            running.erase(running.begin() + std::ptrdiff_t(i));
        }
        const auto now = std::chrono::steady_clock::now();
        if (terminal && (now - lastDraw > std::chrono::milliseconds(100) || done == share)) {
            drawProgress(done, share, std::chrono::duration<double>(now - start).count(), settings);
            lastDraw = now;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (terminal) std::fprintf(stderr, "\n");

    RunOutput output;
    output.outDir = i_Options.out;
    output.playerLines = settings.playerLines;
    output.seconds = seconds;
    std::vector<int> missing;
    // Goes by index and not by the order of finishing. Indices without a result are listed in
    // missing and the others are still written.
    for (int i = range.first; i < range.end; ++i) {
        if (!finishedOk[size_t(i)]) {
            missing.push_back(i);
            continue;
        }
        std::istringstream lines(results[size_t(i)]);
        for (std::string line; std::getline(lines, line);) {
            // The lines are sorted by their keys: one with days belongs to the player lines, while
            // the game lines of playPlayer carry day.
            const engine::Json j = engine::Json::parse(line, nullptr, false);
            if (!j.is_object()) continue;
            // Timing is left out of the lines so that they are the same for any --jobs.
            (j.contains("days") ? output.playerLinesText : output.gameLines).push_back(line);
        }
    }
    ReportSettings& report = output.report;
    report.policy = settings.policy;
    report.seed = settings.seed;
    report.failedVideos = settings.failedVideos;
    report.buyBoosters = settings.buyBoosters;
    report.days = settings.days;
    report.sessionsPerDay = settings.sessionsPerDay;
    report.ecpmRewarded = i_Options.ecpmRewarded;
    report.ecpmInterstitial = i_Options.ecpmInterstitial;
    report.ecpmBanner = i_Options.ecpmBanner;
    report.sets = i_Options.sets;
    // The record takes the total of the whole run, not the size of the share, together with the
    // indices that did not finish.
    if (i_Options.shardCount > 0) output.shard = ShardRecord(i_Options, settings.serviceConfig, report, total, missing);
    engine::Json summary;
    try {
        summary = WriteRunOutput(output);
    } catch (const std::exception& e) {
        std::cerr << "merge-game: " << e.what() << '\n';
        return 1;
    }
    std::error_code ignored;
    fs::remove(gamesPath + ".part", ignored);
    std::cout << RunText(summary, settings.playerLines, i_Options.out);
    // Stuck games are reported but do not change the exit code, unlike players or games that did
    // not finish.
    const int stuck = summary.value("stuck", 0);
    if (stuck > 0) std::cerr << "merge-game: " << stuck << " games were stuck (see above)\n";
    if (failed > 0 || !missing.empty()) {
        std::cerr << "merge-game: " << missing.size() << (settings.playerLines ? " players" : " games") << " did not finish\n";
        return 1;
    }
    return 0;
}

}  // namespace app
