#pragma once
// What a simulation run leaves in its folder, written the same way by a run and by the join of a
// sharded run's parts, so that the two give the same files.
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/SimulateReport.h"
#include "engine/services/Json.h"

namespace app {

struct RunOutput {
    std::string outDir;
    bool playerLines = false;             // players over days: players.jsonl and the designer's table
    std::vector<std::string> gameLines;   // games.jsonl, in the order of players (games) and their games
    std::vector<std::string> playerLinesText;  // players.jsonl, in the order of players
    ReportSettings report;
    double seconds = 0;                   // time the games took
    engine::Json shard;                   // a part of a sharded run: what the join needs; null otherwise
};

// The players (or games) [first, end) that part i_Index of i_Count plays of i_Total; all of them
// when the run is not sharded (i_Count 0).
struct ShardRange {
    int first = 0, end = 0;
};
ShardRange SimulationShard(int i_Index, int i_Count, int i_Total);

// What a part of a sharded run records in its summary for the join: which part it is, the players
// it did not finish, and everything that decides the lines (the parts of one run agree on it).
engine::Json ShardRecord(const Options& i_Options, const std::string& i_ServiceConfig, const ReportSettings& i_Report, int i_Total,
                         const std::vector<int>& i_Missing);

// Writes games.jsonl, players.jsonl (players over days) and summary.json (each whole or not at
// all) and returns the summary.
engine::Json WriteRunOutput(const RunOutput& i_Run);

// A whole file's text, or nothing when it cannot be opened.
std::optional<std::string> ReadWholeText(const std::string& i_Path);

// The console text of a summary.
std::string RunText(const engine::Json& i_Summary, bool i_PlayerLines, const std::string& i_OutDir);

}  // namespace app
