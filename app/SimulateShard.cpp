// A run's folder written whole, the parts of a sharded run (--shard I/N) and their join (--join).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Simulate.h"
#include "app/SimulateRun.h"
#include "engine/services/Md5.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Writes i_Text to i_Path through a file beside it, so that a reader never sees half of it.
bool writeWhole(const fs::path& i_Path, const std::string& i_Text) {
    // The part file sits in the same folder as its target, so the rename below stays within one
    // file system.
    const fs::path part = i_Path.string() + ".part";
    {
        // Binary mode keeps each '\n' as one byte on every platform. The inner block closes the
        // stream before the file is renamed.
        std::ofstream out(part, std::ios::binary);
        out << i_Text;
        // Output is buffered, so an error such as a full disk may show only at the flush.
        // Returning here leaves the file at i_Path as it was.
        if (!out.flush()) return false;
    }
    std::error_code error;
    // The rename replaces an existing file. This overload reports failure through error instead of
    // throwing.
    fs::rename(part, i_Path, error);
    return !error;
}

// Counterpart of reportFrom: a field added to one needs the same key in the other. The object also
// goes into the "run" record that runJoin compares, so parts that differ in any of these fields
// are refused.
engine::Json reportJson(const ReportSettings& r) {
    return {{"policy", r.policy},
            {"seed", r.seed},
            {"failedVideos", r.failedVideos},
            {"buyBoosters", r.buyBoosters},
            {"days", r.days},
            {"sessionsPerDay", r.sessionsPerDay},
            {"ecpm", {{"rewarded", r.ecpmRewarded}, {"interstitial", r.ecpmInterstitial}, {"banner", r.ecpmBanner}}},
            {"sets", r.sets}};
}

// at() throws on an absent key, so a setting that was not recorded does not silently become the
// default of ReportSettings.
ReportSettings reportFrom(const engine::Json& j) {
    ReportSettings r;
    r.policy = j.at("policy").get<std::string>();
    r.seed = j.at("seed").get<uint64_t>();
    r.failedVideos = j.at("failedVideos").get<double>();
    r.buyBoosters = j.at("buyBoosters").get<bool>();
    r.days = j.at("days").get<int>();
    r.sessionsPerDay = j.at("sessionsPerDay").get<int>();
    r.ecpmRewarded = j.at("ecpm").at("rewarded").get<double>();
    r.ecpmInterstitial = j.at("ecpm").at("interstitial").get<double>();
    r.ecpmBanner = j.at("ecpm").at("banner").get<double>();
    r.sets = j.at("sets").get<std::vector<std::string>>();
    return r;
}

// The lines of a file, each a JSON object with its index under i_Key.
std::vector<std::pair<int, std::string>> indexedLines(const fs::path& i_Path, const char* i_Key, std::string& o_Error) {
    std::vector<std::pair<int, std::string>> lines;
    auto text = ReadWholeText(i_Path);
    if (!text) {
        // The list is empty both here and for an empty file; only o_Error tells the two apart, so
        // the caller has to look at it.
        o_Error = "cannot read " + i_Path.string();
        return lines;
    }
    std::istringstream in(*text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // With exceptions off, a broken line gives a discarded value, which fails the is_object()
        // test below. An empty line is refused the same way.
        const engine::Json j = engine::Json::parse(line, nullptr, false);
        if (!j.is_object() || !j.contains(i_Key) || !j[i_Key].is_number_integer()) {
            o_Error = i_Path.string() + " line " + std::to_string(number) + ": not a line of a simulation run";
            lines.clear();
            return lines;
        }
        // The text is kept as read, not dumped again from j, so the joined file repeats the line
        // exactly.
        lines.emplace_back(j[i_Key].get<int>(), line);
    }
    return lines;
}

}  // namespace

// The end of one part is computed like the start of the next, so the parts leave no gap and no
// overlap. 10 players in 3 parts give [0, 3), [3, 6) and [6, 10). With fewer players than parts
// some ranges are empty: 2 in 3 gives [0, 0), [0, 1) and [1, 2).
ShardRange SimulationShard(int i_Index, int i_Count, int i_Total) {
    if (i_Count <= 0) return {0, i_Total};
    // The product is taken in 64 bits because index times total can exceed an int even when the
    // quotient fits.
    return {int(int64_t(i_Index) * i_Total / i_Count), int(int64_t(i_Index + 1) * i_Total / i_Count)};
}

engine::Json ShardRecord(const Options& i_Options, const std::string& i_ServiceConfig, const ReportSettings& i_Report, int i_Total,
                         const std::vector<int>& i_Missing) {
    const ShardRange range = SimulationShard(i_Options.shardIndex, i_Options.shardCount, i_Total);
    // Everything that decides the lines: the parts of one run agree on all of it.
    const engine::Json run = {{"players", i_Options.players > 0},
                              {"total", i_Total},
                              {"sessionGames", i_Options.sessionGames},
                              {"serviceConfig", i_ServiceConfig.empty() ? std::string() : engine::Md5Hex(i_ServiceConfig)},
                              {"devCash", i_Options.devCash},
                              {"forgetScreens", i_Options.forgetScreens},
                              {"report", reportJson(i_Report)}};
    // Index, range and missing players differ from part to part, so they stay outside "run", which
    // runJoin compares as a whole.
    return {{"index", i_Options.shardIndex}, {"count", i_Options.shardCount}, {"first", range.first}, {"end", range.end},
            {"missing", i_Missing}, {"run", run}};
}

// The summary is computed from the parsed lines rather than from counters of the run, which lets a
// join that has only the lines use the same path. A line that is not JSON throws before any file
// is written.
engine::Json WriteRunOutput(const RunOutput& i_Run) {
    const fs::path out(i_Run.outDir);
    std::vector<engine::Json> games, players;
    std::string gamesText, playersText;
    for (const std::string& line : i_Run.gameLines) {
        games.push_back(engine::Json::parse(line));
        gamesText += line + '\n';
    }
    for (const std::string& line : i_Run.playerLinesText) {
        players.push_back(engine::Json::parse(line));
        playersText += line + '\n';
    }
    engine::Json summary = i_Run.playerLines ? SummarisePlayers(players, games, i_Run.report, i_Run.seconds)
                                             : SummariseGames(games, i_Run.report, i_Run.seconds);
    // runJoin recognises a part by this key. A join leaves i_Run.shard null, so its own result
    // counts as a whole run.
    if (!i_Run.shard.is_null()) summary["shard"] = i_Run.shard;
    bool ok = writeWhole(out / "games.jsonl", gamesText);
    // The write stands before "&& ok" so that it is tried even when an earlier one failed.
    if (i_Run.playerLines) ok = writeWhole(out / "players.jsonl", playersText) && ok;
    ok = writeWhole(out / "summary.json", summary.dump(2) + "\n") && ok;
    if (!ok) throw std::runtime_error("cannot write the results into " + i_Run.outDir);
    return summary;
}

std::string RunText(const engine::Json& i_Summary, bool i_PlayerLines, const std::string& i_OutDir) {
    return (i_PlayerLines ? DesignerTable(i_Summary) : GamesText(i_Summary)) + "  games.jsonl" + (i_PlayerLines ? ", players.jsonl" : "") +
           " and summary.json are in " + i_OutDir + "\n";
}

// Checks that the folders are exactly the parts of one run, then gathers their lines in order and
// writes them as a single run. Returns 2 when the join fails, 1 when it was written but some
// players or games are missing, and 0 otherwise.
int runJoin(const Options& i_Options) {
    struct Part {
        std::string dir;
        engine::Json shard;
        double seconds = 0;
    };
    std::vector<Part> parts;
    for (const std::string& dir : i_Options.join) {
        auto text = ReadWholeText(fs::path(dir) / "summary.json");
        // An unreadable file gives null and broken JSON a discarded value; the is_object() test
        // catches both.
        const engine::Json summary = text ? engine::Json::parse(*text, nullptr, false) : engine::Json();
        if (!summary.is_object()) {
            std::cerr << "merge-game: --join: cannot read " << (fs::path(dir) / "summary.json").string() << '\n';
            return 2;
        }
        if (!summary.contains("shard") || !summary["shard"].is_object()) {
            std::cerr << "merge-game: --join: " << dir << " holds a whole run, not a part of a sharded one (--shard I/N)\n";
            return 2;
        }
        parts.push_back({dir, summary["shard"], summary.value("seconds", 0.0)});
    }
    // The first folder given sets the run and the number of parts that the others have to match.
    const engine::Json run = parts.front().shard["run"];
    const int count = parts.front().shard.value("count", 0);
    if (count < 1 || !run.is_object() || !run.contains("report")) {
        std::cerr << "merge-game: --join: " << parts.front().dir << "/summary.json does not say which run it is a part of\n";
        return 2;
    }
    // The folder that supplied each index; an empty entry means that the part has not turned up.
    std::vector<std::string> seen(static_cast<size_t>(count));
    for (const Part& p : parts) {
        if (p.shard["run"] != run || p.shard.value("count", 0) != count) {
            std::cerr << "merge-game: --join: " << p.dir << " is a part of another run than " << parts.front().dir
                      << " (other flags, seed, configuration or number of parts)\n";
            return 2;
        }
        const int index = p.shard.value("index", -1);
        if (index < 0 || index >= count) {
            std::cerr << "merge-game: --join: " << p.dir << " names no part of " << count << '\n';
            return 2;
        }
        if (!seen[size_t(index)].empty()) {
            std::cerr << "merge-game: --join: " << p.dir << " and " << seen[size_t(index)] << " are both part " << index << " of " << count << '\n';
            return 2;
        }
        seen[size_t(index)] = p.dir;
    }
    // Lists the gaps: with parts 0 and 2 of 4 the text is "1, 3".
    std::string absent;
    for (int i = 0; i < count; ++i)
        if (seen[size_t(i)].empty()) absent += (absent.empty() ? "" : ", ") + std::to_string(i);
    if (!absent.empty()) {
        std::cerr << "merge-game: --join: the parts " << absent << " of " << count << " are missing\n";
        return 2;
    }
    // Lines are appended part by part, so sorting by index restores the order of players whatever
    // order the folders were given in. The indices compare as numbers, so 10 follows 9.
    std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.shard["index"] < b.shard["index"]; });

    RunOutput output;
    output.outDir = i_Options.out;
    output.playerLines = run["players"].get<bool>();
    output.report = reportFrom(run["report"]);
    std::vector<int> missing;
    // The lines of games.jsonl carry "player" in a run of players over days and "game" in a run of
    // single games.
    const char* key = output.playerLines ? "player" : "game";
    for (const Part& p : parts) {
        const int first = p.shard["first"].get<int>(), end = p.shard["end"].get<int>();
        const auto partMissing = p.shard["missing"].get<std::vector<int>>();
        missing.insert(missing.end(), partMissing.begin(), partMissing.end());
        std::string error;
        for (const char* file : {"games.jsonl", "players.jsonl"}) {
            // A run of single games writes no players.jsonl, so its absence is no error.
            if (std::string(file) == "players.jsonl" && !output.playerLines) continue;
            for (auto& [index, line] : indexedLines(fs::path(p.dir) / file, std::string(file) == "games.jsonl" ? key : "player", error)) {
                // The end is exclusive, hence end - 1 in the message. A line outside the range
                // means that the file does not match the part's summary.
                if (index < first || index >= end) {
                    std::cerr << "merge-game: --join: " << (fs::path(p.dir) / file).string() << " holds " << key << ' ' << index
                              << ", outside its part (" << first << " to " << end - 1 << ")\n";
                    return 2;
                }
                (std::string(file) == "games.jsonl" ? output.gameLines : output.playerLinesText).push_back(std::move(line));
            }
            // Checked after the loop because indexedLines returns no lines on an error, so nothing
            // from the bad file has been added.
            if (!error.empty()) {
                std::cerr << "merge-game: --join: " << error << '\n';
                return 2;
            }
        }
        // The sum of the parts' times, not the time that passed if they ran side by side.
        output.seconds += p.seconds;
    }
    std::error_code fsError;
    // A failure here is not tested on its own; without the folder the writes fail and
    // WriteRunOutput throws.
    fs::create_directories(i_Options.out, fsError);
    engine::Json summary;
    try {
        summary = WriteRunOutput(output);
    } catch (const std::exception& e) {
        std::cerr << "merge-game: " << e.what() << '\n';
        return 2;
    }
    std::cout << "Joined " << parts.size() << " parts.\n" << RunText(summary, output.playerLines, i_Options.out);
    const int stuck = summary.value("stuck", 0);
    // Stuck games are only reported and leave the exit code alone.
    if (stuck > 0) std::cerr << "merge-game: " << stuck << " games were stuck\n";
    // The results are already written at this point; the code 1 tells a calling script that they
    // are incomplete.
    if (!missing.empty()) {
        std::cerr << "merge-game: " << missing.size() << (output.playerLines ? " players" : " games") << " did not finish in their parts\n";
        return 1;
    }
    return 0;
}

std::optional<std::string> ReadWholeText(const std::string& i_Path) {
    std::ifstream in(i_Path, std::ios::binary);
    // An existing but empty file gives an empty string, not nullopt.
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace app
