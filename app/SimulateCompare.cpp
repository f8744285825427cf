// --compare DIR_A DIR_B: the verdict on a change. Players (or single games) of the two runs are
// paired by seed, so that each pair differs only by the change; each metric's mean difference B - A
// comes with its 95 % interval and is significant when the interval leaves out zero.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "app/Simulate.h"
#include "app/SimulateReport.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Lines of the run in i_Dir by seed; players.jsonl when there is one, otherwise games.jsonl.
std::map<uint64_t, engine::Json> readRun(const fs::path& i_Dir, bool& o_Players, std::string& o_Error) {
    // An error leaves the map empty and its text in o_Error, which the caller must test, since an
    // empty file also gives an empty map but no error. A seed that occurs twice keeps its last
    // line.
    std::map<uint64_t, engine::Json> lines;
    o_Players = fs::exists(i_Dir / "players.jsonl");
    const fs::path file = i_Dir / (o_Players ? "players.jsonl" : "games.jsonl");
    std::ifstream in(file);
    if (!in) {
        o_Error = "cannot read " + file.string() + " (a folder written by --simulate or --players)";
        return {};
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // With exceptions off, a malformed line parses to a discarded value, which is_object()
        // refuses below. Broken text, a blank line and a line without an unsigned seed therefore
        // all end in the same message with the line's number.
        engine::Json j = engine::Json::parse(line, nullptr, false);
        if (!j.is_object() || !j.contains("seed") || !j["seed"].is_number_unsigned()) {
            o_Error = file.string() + ":" + std::to_string(number) + ": not a line of a simulation";
            return {};
        }
        // The seed is copied out before the next statement moves j into the map.
        const uint64_t seed = j["seed"].get<uint64_t>();
        lines[seed] = std::move(j);
    }
    return lines;
}

double metric(const engine::Json& i_Line, const std::string& i_Key, bool i_Players) {
    // Players' totals are brought down to one day, so that runs of different lengths compare: 21
    // videos over 7 days give 3. A missing key counts as 0, and the floor of 1 keeps a line with
    // days 0 from dividing by zero.
    const double v = i_Line.value(i_Key, 0.0);
    return i_Players ? v / std::max(1, i_Line.value("days", 1)) : v;
}

}  // namespace

// Expects two folders in compare. Returns 2 when a run cannot be read, the kinds of line differ,
// no seed is shared or the output cannot be written, otherwise 0.
int runCompare(const Options& i_Options) {
    std::string error;
    bool playersA = false, playersB = false;
    const auto a = readRun(i_Options.compare[0], playersA, error);
    // B is read only after A succeeded, so that the first error is the one reported.
    const auto b = error.empty() ? readRun(i_Options.compare[1], playersB, error) : decltype(a){};
    if (error.empty() && playersA != playersB) error = "one folder holds players over days and the other single games";
    if (!error.empty()) {
        std::cerr << "merge-game: --compare: " << error << '\n';
        return 2;
    }
    // The pairs point into a and b, which must stay alive and unchanged until the metrics are
    // worked out. Seeds found in only one run drop out here; the pair count in the output shows
    // how many were left.
    std::vector<std::pair<const engine::Json*, const engine::Json*>> pairs;
    for (const auto& [seed, line] : a)
        if (auto it = b.find(seed); it != b.end()) pairs.push_back({&line, &it->second});
    if (pairs.empty()) {
        std::cerr << "merge-game: --compare: the two runs share no seed (give both the same --seed)\n";
        return 2;
    }
    const std::vector<std::string> keys =
        playersA ? std::vector<std::string>{"games", "levels", "score", "taps", "videosTotal", "interstitials", "banners", "cashEarned",
                                            "cashOffers", "coinsEarned", "coinsSpent", "clawPlays", "clawCatches", "tasksClaimed",
                                            "revives", "rewardsLost", "reviews"}
                 : std::vector<std::string>{"levels", "highest", "score", "taps", "coinsEarned", "coinsSpent", "boosters", "revives",
                                            "gameSeconds", "videosFailed", "cashEarned"};
    engine::Json metrics = engine::Json::array();
    std::ostringstream table;
    char row[256];
    std::snprintf(row, sizeof row, "  %-16s %12s %12s %12s  %-26s %s\n", playersA ? "per player-day" : "per game", "A", "B", "B - A",
                  "95 % interval", "");
    table << row;
    // The error from creating the folder is not tested itself: opening compare.tsv just below
    // decides whether the folder can be written, before any metric is worked out.
    std::error_code made;
    fs::create_directories(i_Options.out, made);
    std::ofstream plot(fs::path(i_Options.out) / "compare.tsv");
    if (!plot) {
        std::cerr << "merge-game: cannot write to the folder '" << i_Options.out << "'\n";
        return 2;
    }
    for (const std::string& key : keys) {
        // The three lists share the order of the pairs. The interval is taken over the differences
        // within pairs, so the spread between players cancels out: A 10 and 20 against B 11 and 21
        // gives differences 1 and 1, with a half width of 0.
        std::vector<double> va, vb, diff;
        for (const auto& [x, y] : pairs) {
            va.push_back(metric(*x, key, playersA));
            vb.push_back(metric(*y, key, playersA));
            diff.push_back(vb.back() - va.back());
        }
        const Interval ia = MeanInterval(va), ib = MeanInterval(vb), d = MeanInterval(diff);
        // A half width of 0 means that all pairs differ by the same amount, and then any
        // difference other than zero counts. Otherwise +0.5 with a half width of 0.2 is
        // significant and +0.1 is not.
        const bool significant = d.half > 0 ? std::abs(d.mean) > d.half : d.mean != 0;
        metrics.push_back({{"metric", key}, {"a", ia.mean}, {"b", ib.mean}, {"difference", d.mean}, {"low", d.mean - d.half},
                           {"high", d.mean + d.half}, {"relative", ia.mean != 0 ? d.mean / ia.mean : 0.0}, {"significant", significant}});
        char range[64];
        std::snprintf(range, sizeof range, "%.3f to %.3f", d.mean - d.half, d.mean + d.half);
        std::snprintf(row, sizeof row, "  %-16s %12.3f %12.3f %+12.3f  %-26s %s\n", key.c_str(), ia.mean, ib.mean, d.mean, range,
                      significant ? "significant" : "");
        table << row;
        // The plot draws each change relative to A's mean, so that every metric fits one axis.
        if (ia.mean != 0) plot << key << '\t' << d.mean / ia.mean * 100 << '\t' << (d.mean - d.half) / ia.mean * 100 << '\t'
                               << (d.mean + d.half) / ia.mean * 100 << '\n';
    }
    const engine::Json result = {{"a", i_Options.compare[0]}, {"b", i_Options.compare[1]}, {"pairs", pairs.size()},
                                 {"unit", playersA ? "player-day" : "game"}, {"metrics", metrics}};
    std::ofstream(fs::path(i_Options.out) / "compare.json") << result.dump(2) << '\n';
    std::cout << "B = " << i_Options.compare[1] << " against A = " << i_Options.compare[0] << ", " << pairs.size()
              << (playersA ? " players" : " games") << " paired by seed\n"
              << table.str() << "  compare.json and compare.tsv are in " << i_Options.out << '\n';
    return 0;
}

}  // namespace app
