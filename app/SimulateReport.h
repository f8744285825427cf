#pragma once
// What a simulation run tells the designer: the tally of each player, the summary with 95 %
// intervals, the printed table, and the paired comparison of two runs.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/services/Json.h"

namespace app {

struct ReportSettings {
    std::string policy;
    uint64_t seed = 0;
    double failedVideos = 0;
    bool buyBoosters = false;
    int days = 1;
    int sessionsPerDay = 1;
    double ecpmRewarded = 0, ecpmInterstitial = 0, ecpmBanner = 0;  // US dollars per 1000 adverts
    std::vector<std::string> sets;
};

// Sums one player's games over their days; line() is the player's line of players.jsonl.
class PlayerTally {
public:
    PlayerTally(int i_Index, uint64_t i_Seed) : m_Index(i_Index), m_Seed(i_Seed) {}
    void addGame(const engine::Json& i_Game, int i_Day);
    void endSession(int i_Day, bool i_Stuck);
    engine::Json line(int i_Days) const;

private:
    int m_Index;
    uint64_t m_Seed;
    int m_Sessions = 0, m_Games = 0, m_Stuck = 0;
    std::map<std::string, long long> m_Totals;
    std::map<std::string, std::map<std::string, long long>> m_Maps;
    long long m_Videos = 0;
    int m_Target = 0;
    int m_TargetDay = -1, m_TargetSessions = -1;
    long long m_TargetVideos = -1;
};

// summary.json of --simulate (single games) and of --players.
engine::Json SummariseGames(const std::vector<engine::Json>& i_Games, const ReportSettings& i_Settings, double i_Seconds);
engine::Json SummarisePlayers(const std::vector<engine::Json>& i_Players, const std::vector<engine::Json>& i_Games,
                              const ReportSettings& i_Settings, double i_Seconds);

// The console texts of the two summaries.
std::string GamesText(const engine::Json& i_Summary);
std::string DesignerTable(const engine::Json& i_Summary);

// Mean and 95 % interval half-width of values (Student's t below 30 values, normal from there).
struct Interval {
    double mean = 0, half = 0;
    double min = 0, max = 0;  // of the values: the interval is clamped to them
    size_t n = 0;
};
Interval MeanInterval(const std::vector<double>& i_Values);

}  // namespace app
