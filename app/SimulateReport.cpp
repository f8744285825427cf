/*
 * Turns the JSON lines of simulated games into tallies, summaries and printable text. For players
 * over days, addGame and endSession build up a PlayerTally, line() writes it out as one JSON
 * object, SummarisePlayers combines those objects and DesignerTable prints the result; single
 * games go straight through SummariseGames to GamesText. The stages are tied together by JSON key
 * names, so a key renamed in one must be renamed in those that read it. A session's games have to
 * be added before endSession is called for it, because the tally works out the current session's
 * number from the sessions already ended. The averages with intervals rest on MeanInterval, which
 * weighs each game or player equally.
 */
#include "app/SimulateReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

namespace app {

namespace {

// Whole-number counters of a game line that a player's tally sums.
const std::vector<std::string>& countedKeys() {
    // A name added here is summed by addGame, written by line() and averaged by SummarisePlayers
    // without further changes. DesignerTable names its rows itself and needs a row of its own for
    // it.
    static const std::vector<std::string> k_Keys = {
        "taps", "levels", "score", "coinsEarned", "coinsSpent", "boosters", "videosFailed", "rewardsLost", "revives",
        "interstitials", "banners", "cashOffers", "cashEarned", "clawPlays", "clawCatches", "tasksClaimed", "signIns",
        "rateUsShown", "crossPromoShown", "giftsFlown", "giftsCaught", "winSteps", "reviews"};
    return k_Keys;
}
const std::vector<std::string>& mapKeys() {
    // These keys hold objects that map a name to a count, and the names are not fixed in advance.
    // Of the three, "videos" also feeds the overall video total in addGame.
    static const std::vector<std::string> k_Keys = {"videos", "cashByMoment", "clawPrizes"};
    return k_Keys;
}

// The scale sets the decimals kept: the default 1e4 turns 0.123456 into 0.1235, while 1000 keeps
// three and 10 keeps one.
double rounded(double i_Value, double i_Scale = 1e4) { return std::round(i_Value * i_Scale) / i_Scale; }

// For the values 0, 0, 0 and 4 the mean is 1 and the half width 3.182, so -2.182 to 4.182 is
// written as 0 to 4. Only the JSON is clamped; the Interval keeps its full half width, which
// runCompare uses directly.
engine::Json intervalJson(const Interval& i) {
    // Counts never go below their smallest value: the normal interval is clamped to the values' range.
    return {{"mean", rounded(i.mean)}, {"low", rounded(std::max(i.min, i.mean - i.half))}, {"high", rounded(std::min(i.max, i.mean + i.half))},
            {"n", i.n}};
}

// A share with its 95 % interval (normal approximation, clamped to 0..1).
engine::Json shareJson(size_t i_Hits, size_t i_Of) {
    // 20 hits of 100 give 0.2 with a half width of 1.96 * 0.04 = 0.0784, so 0.1216 to 0.2784. With
    // nothing to count, the share and its bounds are 0 and n tells that there was no data.
    const double p = i_Of ? double(i_Hits) / double(i_Of) : 0;
    const double half = i_Of ? 1.96 * std::sqrt(p * (1 - p) / double(i_Of)) : 0;
    return {{"mean", rounded(p)}, {"low", rounded(std::max(0.0, p - half))}, {"high", rounded(std::min(1.0, p + half))}, {"n", i_Of}};
}

std::string fixed(double i_Value, int i_Digits) {
    // snprintf cuts off text that does not fit the buffer instead of writing past it.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", i_Digits, i_Value);
    return buffer;
}

}  // namespace

// Student's t for a two-sided 95 % interval with i_Df degrees of freedom (1.96 from 30 on).
double tQuantile(size_t i_Df) {
    // The table starts at one degree of freedom, hence the index i_Df - 1: three values have 2
    // degrees and use 4.303. Its 29 entries must match the bound in the test below.
    static const double k_T[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228, 2.201, 2.179, 2.160, 2.145, 2.131,
                                 2.120, 2.110, 2.101, 2.093, 2.086, 2.080, 2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045};
    return i_Df >= 1 && i_Df <= 29 ? k_T[i_Df - 1] : 1.96;
}

Interval MeanInterval(const std::vector<double>& i_Values) {
    Interval r;
    r.n = i_Values.size();
    // An empty list keeps the defaults of Interval; going on would divide by zero and dereference
    // the end iterator of min_element.
    if (r.n == 0) return r;
    double sum = 0;
    for (double v : i_Values) sum += v;
    r.mean = sum / double(r.n);
    r.min = *std::min_element(i_Values.begin(), i_Values.end());
    r.max = *std::max_element(i_Values.begin(), i_Values.end());
    // One value has a mean but no spread to estimate, and the variance below would divide by n - 1
    // = 0.
    if (r.n < 2) return r;
    double squares = 0;
    for (double v : i_Values) squares += (v - r.mean) * (v - r.mean);
    // Half width = t times the standard error, with the sample variance over n - 1. For 2, 4 and 6
    // the squares sum to 8, the variance is 4, the standard error sqrt(4 / 3) = 1.155 and the half
    // width 4.303 * 1.155 = 4.97.
    r.half = tQuantile(r.n - 1) * std::sqrt(squares / double(r.n - 1) / double(r.n));
    return r;
}

// --- a player's tally ---------------------------------------------------------------------------

void PlayerTally::addGame(const engine::Json& i_Game, int i_Day) {
    // The order inside matters: this game's videos are summed and its target taken over before the
    // target test, so that the videos recorded there include those of the game that reached it.
    ++m_Games;
    // The 0LL default makes a missing counter add nothing and has the value read as a long long.
    for (const std::string& key : countedKeys()) m_Totals[key] += i_Game.value(key, 0LL);
    for (const std::string& key : mapKeys())
        if (i_Game.contains(key) && i_Game[key].is_object())
            for (auto it = i_Game[key].begin(); it != i_Game[key].end(); ++it) {
                m_Maps[key][it.key()] += it.value().get<long long>();
                if (key == "videos") m_Videos += it.value().get<long long>();
            }
    // A game line without a positive target leaves the last known one in place.
    if (i_Game.value("cashTarget", 0) > 0) m_Target = i_Game.value("cashTarget", 0);
    // Reached: at the target when the game ended, or asked for the cash-out during it.
    if (m_TargetDay < 0 && m_Target > 0 && (i_Game.value("cashBalance", 0) >= m_Target || i_Game.value("reviews", 0) > 0)) {
        // Recorded once, as the test above needs m_TargetDay to be negative still. Days come in
        // counted from 0, and the running session is not yet in m_Sessions, so both get 1 added:
        // i_Day 2 after two ended sessions is stored as day 3 and session 3.
        m_TargetDay = i_Day + 1;
        m_TargetSessions = m_Sessions + 1;
        m_TargetVideos = m_Videos;
    }
}

// Call it after the session's last addGame: an earlier call would make a target reached in that
// session count one session too many.
void PlayerTally::endSession(int, bool i_Stuck) {
    ++m_Sessions;
    if (i_Stuck) ++m_Stuck;
}

engine::Json PlayerTally::line(int i_Days) const {
    engine::Json j = {{"player", m_Index}, {"seed", m_Seed}, {"days", i_Days}, {"sessions", m_Sessions}, {"games", m_Games},
                      {"stuck", m_Stuck}};
    // Writes each counter even for a player without games, so that the lines have the same fields.
    // The method is const, so it looks keys up with count and at instead of operator[], which
    // would insert them.
    for (const std::string& key : countedKeys()) j[key] = m_Totals.count(key) ? m_Totals.at(key) : 0;
    j["videosTotal"] = m_Videos;
    for (const std::string& key : mapKeys()) {
        // A map without entries is still written as an empty object, because SummarisePlayers
        // indexes these keys without testing for them.
        engine::Json map = engine::Json::object();
        if (m_Maps.count(key))
            for (const auto& [k, v] : m_Maps.at(key)) map[k] = v;
        j[key] = map;
    }
    j["cashTarget"] = m_Target;
    j["reachedTarget"] = m_TargetDay > 0;
    // The three target fields are null until the target is reached, so a reader has to test
    // reachedTarget before taking numbers from them.
    j["targetDay"] = m_TargetDay > 0 ? engine::Json(m_TargetDay) : engine::Json();
    j["targetSessions"] = m_TargetDay > 0 ? engine::Json(m_TargetSessions) : engine::Json();
    j["targetVideos"] = m_TargetDay > 0 ? engine::Json(m_TargetVideos) : engine::Json();
    return j;
}

// --- single games ---------------------------------------------------------------------------------

engine::Json SummariseGames(const std::vector<engine::Json>& i_Games, const ReportSettings& i_Settings, double i_Seconds) {
    // Gives one value per game, with 0 for a missing key, so that each mean is taken over all
    // games.
    auto values = [&](const char* key) {
        std::vector<double> v;
        for (const auto& g : i_Games) v.push_back(g.value(key, 0.0));
        return v;
    };
    auto mean = [&](const char* key) { return MeanInterval(values(key)).mean; };
    auto percentile = [&](const char* key, double q) {
        std::vector<double> v = values(key);
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        // Picks an existing value without interpolating: at q = 0.5, five values give index 2 and
        // four also give index 2, the upper of the middle two. The min keeps q = 1 inside the
        // list.
        return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
    };
    int timedOut = 0, revived = 0, stuck = 0;
    std::map<std::string, long long> videos;
    std::map<int, int> reached;
    for (const auto& g : i_Games) {
        timedOut += g.value("timedOut", false) ? 1 : 0;
        stuck += g.value("stuck", false) ? 1 : 0;
        revived += g.value("revives", 0) > 0 ? 1 : 0;
        // Each game line must have a "videos" object here: g is const, and indexing a const object
        // by a missing key is undefined.
        for (const auto& [k, v] : g["videos"].items()) videos[k] += v.get<long long>();
        // Counts games by the number of levels completed; the loop below turns these counts into
        // shares.
        ++reached[g.value("levels", 0)];
    }
    // Share of games that completed level 1, 2, ... in that order.
    engine::Json levels = engine::Json::array();
    // Starts with all games and takes off those that stopped one level earlier. Games with 0, 1, 1
    // and 3 levels give 3, 1 and 1 of 4, so 0.75, 0.25 and 0.25. The list ends at the highest
    // level completed in any game.
    int atLeast = int(i_Games.size());
    for (int level = 1; !reached.empty() && level <= reached.rbegin()->first; ++level) {
        atLeast -= reached.count(level - 1) ? reached[level - 1] : 0;
        levels.push_back(i_Games.empty() ? 0.0 : rounded(double(atLeast) / double(i_Games.size())));
    }
    engine::Json videoJson = engine::Json::object();
    for (const auto& [k, v] : videos) videoJson[k] = v;
    // GamesText reads score, levels, highest and taps from these intervals, so those four have to
    // stay in the list.
    engine::Json intervals = engine::Json::object();
    for (const char* key : {"score", "levels", "highest", "taps", "coinsEarned", "coinsSpent", "boosters", "revives", "gameSeconds"})
        intervals[key] = intervalJson(MeanInterval(values(key)));
    return {{"games", i_Games.size()},
            {"policy", i_Settings.policy},
            {"seed", i_Settings.seed},
            {"failedVideos", i_Settings.failedVideos},
            {"buyBoosters", i_Settings.buyBoosters},
            {"sets", i_Settings.sets},
            {"seconds", rounded(i_Seconds, 1000)},
            {"gamesPerSecond", i_Seconds > 0 ? rounded(double(i_Games.size()) / i_Seconds, 10) : 0.0},
            {"meanScore", mean("score")},
            {"medianScore", percentile("score", 0.5)},
            {"meanHighest", mean("highest")},
            {"meanLevels", mean("levels")},
            {"meanTaps", mean("taps")},
            {"meanMaxCombo", mean("maxCombo")},
            {"meanCoinsEarned", mean("coinsEarned")},
            {"meanCoinsSpent", mean("coinsSpent")},
            {"meanBoosters", mean("boosters")},
            {"revivedShare", i_Games.empty() ? 0.0 : double(revived) / double(i_Games.size())},
            {"videos", videoJson},
            {"levelCompletion", levels},
            {"perGame", intervals},
            {"timedOut", timedOut},
            {"stuck", stuck}};
}

// Takes the object made by SummariseGames and reads its keys without testing for them, so a key
// dropped there must be dropped here too.
std::string GamesText(const engine::Json& s) {
    std::ostringstream o;
    const auto& p = s["perGame"];
    auto line = [&](const char* i_Label, const char* i_Key, int i_Digits) {
        o << "  " << i_Label << ": mean " << fixed(p[i_Key]["mean"].get<double>(), i_Digits) << " (95 % "
          << fixed(p[i_Key]["low"].get<double>(), i_Digits) << " to " << fixed(p[i_Key]["high"].get<double>(), i_Digits) << ")\n";
    };
    o << "Played " << s["games"] << " games (" << s["policy"].get<std::string>() << ") in " << s["seconds"] << " s, " << s["gamesPerSecond"]
      << " games/s; " << s["stuck"] << " stuck, " << s["timedOut"] << " out of time\n";
    o << "  score: median " << s["medianScore"] << "\n";
    line("score", "score", 0);
    line("levels completed", "levels", 2);
    line("highest number", "highest", 2);
    line("taps", "taps", 1);
    o << "  coins earned " << fixed(s["meanCoinsEarned"].get<double>(), 1) << ", spent " << fixed(s["meanCoinsSpent"].get<double>(), 1)
      << " a game; revived in " << fixed(s["revivedShare"].get<double>(), 3) << " of games\n";
    return o.str();
}

// --- players over days ----------------------------------------------------------------------------

engine::Json SummarisePlayers(const std::vector<engine::Json>& i_Players, const std::vector<engine::Json>& i_Games,
                              const ReportSettings& i_Settings, double i_Seconds) {
    // The divisor is the run's length from the settings, not the "days" field of each line, and is
    // at least 1.
    const double days = std::max(1, i_Settings.days);
    // Each player gives one value, the total divided by the days, so n is the number of players
    // and the interval shows the spread between them. Two players with 14 and 28 videos over 7
    // days give 2 and 4, mean 3.
    auto perDay = [&](auto&& i_Value) {
        std::vector<double> v;
        for (const auto& p : i_Players) v.push_back(double(i_Value(p)) / days);
        return MeanInterval(v);
    };
    engine::Json perPlayerDay = engine::Json::object();
    for (const std::string& key : countedKeys())
        perPlayerDay[key] = intervalJson(perDay([&](const engine::Json& p) { return p.value(key, 0LL); }));
    perPlayerDay["games"] = intervalJson(perDay([](const engine::Json& p) { return p.value("games", 0LL); }));
    perPlayerDay["videosTotal"] = intervalJson(perDay([](const engine::Json& p) { return p.value("videosTotal", 0LL); }));
    for (const std::string& map : mapKeys()) {
        // The names are gathered from all players first. A player without a name then counts as 0
        // for it, and the mean covers everyone instead of only those who have it.
        std::set<std::string> names;
        for (const auto& p : i_Players)
            for (auto it = p[map].begin(); it != p[map].end(); ++it) names.insert(it.key());
        engine::Json out = engine::Json::object();
        for (const std::string& name : names)
            out[name] = intervalJson(perDay([&](const engine::Json& p) { return p[map].value(name, 0LL); }));
        perPlayerDay[map] = out;
    }

    // The first cash-out target: who reaches it, when, and after how many sessions and videos.
    std::vector<double> toDays, toSessions, toVideos;
    // byDay[k] counts the players who reached the target by day k. Days start at 1, so index 0
    // stays unused and the size is days + 1.
    std::vector<size_t> byDay(size_t(days) + 1, 0);
    int target = 0;
    for (const auto& p : i_Players) {
        target = std::max(target, p.value("cashTarget", 0));
        // Must come before the reads below, which would throw on the null fields of a player who
        // has not reached the target.
        if (!p.value("reachedTarget", false)) continue;
        const int d = p["targetDay"].get<int>();
        toDays.push_back(d);
        toSessions.push_back(p["targetSessions"].get<double>());
        toVideos.push_back(p["targetVideos"].get<double>());
        // Someone who got there on day 3 of 5 counts for days 3, 4 and 5, which makes the shares
        // cumulative: they never fall from one day to the next.
        for (size_t k = size_t(d); k < byDay.size(); ++k) ++byDay[k];
    }
    engine::Json shareByDay = engine::Json::array();
    for (size_t d = 1; d < byDay.size(); ++d) {
        engine::Json s = shareJson(byDay[d], i_Players.size());
        s["day"] = d;
        shareByDay.push_back(s);
    }
    engine::Json targetJson = {{"cents", target},
                               {"reached", shareJson(toDays.size(), i_Players.size())},
                               {"days", intervalJson(MeanInterval(toDays))},
                               {"sessions", intervalJson(MeanInterval(toSessions))},
                               {"videos", intervalJson(MeanInterval(toVideos))},
                               {"shareByDay", shareByDay}};

    // Per 1000 players a day, in US dollars: the cash they earned against what their adverts bring.
    const Interval payout = perDay([](const engine::Json& p) { return double(p.value("cashEarned", 0LL)) * 1000.0 / 100.0; });
    // An eCPM is the revenue of 1000 impressions, so a player's daily count times the eCPM is
    // already the figure for 1000 such players: 3 videos at 10 dollars give 30 dollars. The payout
    // matches this scale, since cents * 1000 / 100 is cents * 10.
    const Interval revenue = perDay([&](const engine::Json& p) {
        return double(p.value("videosTotal", 0LL)) * i_Settings.ecpmRewarded + double(p.value("interstitials", 0LL)) * i_Settings.ecpmInterstitial +
               double(p.value("banners", 0LL)) * i_Settings.ecpmBanner;
    });
    // Worked out per player instead of subtracting the two means, so that its interval takes in
    // how adverts and earnings go together in the same player. The advert terms must stay the same
    // as in revenue.
    const Interval margin = perDay([&](const engine::Json& p) {
        return double(p.value("videosTotal", 0LL)) * i_Settings.ecpmRewarded + double(p.value("interstitials", 0LL)) * i_Settings.ecpmInterstitial +
               double(p.value("banners", 0LL)) * i_Settings.ecpmBanner - double(p.value("cashEarned", 0LL)) * 10.0;
    });
    int stuck = 0, timedOut = 0;
    for (const auto& g : i_Games) {
        stuck += g.value("stuck", false) ? 1 : 0;
        timedOut += g.value("timedOut", false) ? 1 : 0;
    }
    // Used for the speed figure only; the averages above are already per day.
    const double playerDays = double(i_Players.size()) * days;
    return {{"players", i_Players.size()},
            {"days", i_Settings.days},
            {"sessionsPerDay", i_Settings.sessionsPerDay},
            {"games", i_Games.size()},
            {"policy", i_Settings.policy},
            {"seed", i_Settings.seed},
            {"failedVideos", i_Settings.failedVideos},
            {"buyBoosters", i_Settings.buyBoosters},
            {"sets", i_Settings.sets},
            {"ecpm", {{"rewarded", i_Settings.ecpmRewarded}, {"interstitial", i_Settings.ecpmInterstitial}, {"banner", i_Settings.ecpmBanner}}},
            {"seconds", rounded(i_Seconds, 1000)},
            {"playerDaysPerSecond", i_Seconds > 0 ? rounded(playerDays / i_Seconds, 10) : 0.0},
            {"perPlayerDay", perPlayerDay},
            {"target", targetJson},
            {"per1000PlayersPerDay", {{"payoutDollars", intervalJson(payout)}, {"advertRevenueDollars", intervalJson(revenue)}, {"marginDollars", intervalJson(margin)}}},
            {"stuck", stuck},
            {"timedOut", timedOut}};
}

// Prints the object made by SummarisePlayers and works out no statistics of its own, only changes
// of unit such as cents to dollars and shares to percent.
std::string DesignerTable(const engine::Json& s) {
    std::ostringstream o;
    o << "Played " << s["players"] << " players x " << s["days"] << " days (" << s["sessionsPerDay"] << " sessions a day, "
      << s["policy"].get<std::string>() << "): " << s["games"] << " games in " << s["seconds"] << " s; " << s["stuck"] << " stuck, "
      << s["timedOut"] << " out of time\n\n";
    char row[256];
    std::snprintf(row, sizeof row, "  %-40s %12s  %-25s\n", "per player and day", "mean", "95 % interval");
    o << row;
    // The scale applies to the mean and both bounds: cash is kept in cents, so 0.01 prints 12.5
    // cents as 0.125. A label over 40 characters is not cut but pushes its row's columns to the
    // right.
    auto put = [&](const std::string& i_Label, const engine::Json& i, int i_Digits, double i_Scale = 1) {
        const std::string range = fixed(i["low"].get<double>() * i_Scale, i_Digits) + " to " + fixed(i["high"].get<double>() * i_Scale, i_Digits);
        std::snprintf(row, sizeof row, "  %-40s %12s  %-25s\n", i_Label.c_str(), fixed(i["mean"].get<double>() * i_Scale, i_Digits).c_str(),
                      range.c_str());
        o << row;
    };
    const auto& d = s["perPlayerDay"];
    put("games", d["games"], 2);
    put("levels completed", d["levels"], 2);
    put("rewarded videos", d["videosTotal"], 2);
    // The indented rows follow the names found in the data, so a new place for videos shows up
    // without a change here; the cash moments and claw prizes below work the same way.
    for (auto it = d["videos"].begin(); it != d["videos"].end(); ++it) put("  at " + it.key(), it.value(), 2);
    put("rewards given up (video failed)", d["rewardsLost"], 2);
    put("interstitials", d["interstitials"], 2);
    put("banners shown", d["banners"], 2);
    put("cash earned ($)", d["cashEarned"], 3, 0.01);
    for (auto it = d["cashByMoment"].begin(); it != d["cashByMoment"].end(); ++it) put("  at " + it.key() + " ($)", it.value(), 3, 0.01);
    put("cash offers", d["cashOffers"], 2);
    put("coins earned", d["coinsEarned"], 1);
    put("coins spent", d["coinsSpent"], 1);
    put("claw plays", d["clawPlays"], 2);
    put("claw catches", d["clawCatches"], 2);
    for (auto it = d["clawPrizes"].begin(); it != d["clawPrizes"].end(); ++it) put("  prize " + it.key(), it.value(), 2);
    put("tasks claimed", d["tasksClaimed"], 2);
    put("daily sign-ins", d["signIns"], 2);
    put("win steps claimed", d["winSteps"], 2);
    put("flying gifts caught", d["giftsCaught"], 2);
    put("cash-out requests", d["reviews"], 3);
    const auto& t = s["target"];
    o << "\n  first cash-out target $" << fixed(t["cents"].get<double>() / 100.0, 2) << ": reached by " << fixed(t["reached"]["mean"].get<double>() * 100, 1)
      << " % of players (95 % " << fixed(t["reached"]["low"].get<double>() * 100, 1) << " to " << fixed(t["reached"]["high"].get<double>() * 100, 1) << ")";
    // Here n is the number of players who reached the target. When nobody did, the averages have
    // no data behind them and the phrase is left out.
    if (t["days"]["n"].get<int>() > 0)
        o << " after " << fixed(t["days"]["mean"].get<double>(), 2) << " days, " << fixed(t["sessions"]["mean"].get<double>(), 1) << " sessions, "
          << fixed(t["videos"]["mean"].get<double>(), 1) << " videos";
    o << "\n  share reaching it by day:";
    for (const auto& day : t["shareByDay"]) o << " " << day["day"] << ":" << fixed(day["mean"].get<double>() * 100, 1) << "%";
    // Only the margin's mean is printed here; its interval is in the JSON summary.
    const auto& e = s["per1000PlayersPerDay"];
    o << "\n\n  per 1000 players a day: cash earned $" << fixed(e["payoutDollars"]["mean"].get<double>(), 2) << " (95 % "
      << fixed(e["payoutDollars"]["low"].get<double>(), 2) << " to " << fixed(e["payoutDollars"]["high"].get<double>(), 2) << "), advert revenue $"
      << fixed(e["advertRevenueDollars"]["mean"].get<double>(), 2) << " (95 % " << fixed(e["advertRevenueDollars"]["low"].get<double>(), 2) << " to "
      << fixed(e["advertRevenueDollars"]["high"].get<double>(), 2) << "), margin $" << fixed(e["marginDollars"]["mean"].get<double>(), 2) << "\n";
    return o.str();
}

}  // namespace app
