// merge-game --simulate through the binary: whole games to their fail screen, the same lines for
// any number of processes, fresh temporary data folders that are cleaned away, and clear refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "engine/services/Json.h"
#include "tests/game/GameFixture.h"
#include "tests/game/GameRun.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) { return testing_game::readText(p); }

struct SimulateTest : ::testing::Test {
    void SetUp() override {
        dir = fs::path(testing_game::freshDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir / "tmp");
        fs::create_directories(dir / "home");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the binary with its temporary folder and home inside the test's folder.
    int run(const std::string& i_Args) {
        return testing_game::runGame(i_Args, dir, "TMPDIR=" + (dir / "tmp").string() + " HOME=" + (dir / "home").string()).status;
    }
    fs::path dir;
};

TEST_F(SimulateTest, GamesPlayToTheirEndAndTheLinesAreTheSameForAnyNumberOfProcesses) {
    ASSERT_EQ(run("--simulate 4 --policy random --seed 9 --jobs 1 --out " + (dir / "one").string()), 0) << readFile(dir / "err.txt");
    ASSERT_EQ(run("--simulate 4 --policy random --seed 9 --jobs 3 --out " + (dir / "three").string()), 0) << readFile(dir / "err.txt");
    ASSERT_EQ(run("--simulate 4 --policy random --seed 9 --in-process --out " + (dir / "in-process").string()), 0) << readFile(dir / "err.txt");
    const std::string one = readFile(dir / "one" / "games.jsonl");
    EXPECT_EQ(one, readFile(dir / "three" / "games.jsonl"));
    EXPECT_EQ(one, readFile(dir / "in-process" / "games.jsonl")) << "games in one process start as fresh launches do";

    std::istringstream lines(one);
    std::string line;
    int index = 0;
    std::vector<uint64_t> seeds;
    std::set<int> startingHighest;
    while (std::getline(lines, line)) {
        const engine::Json game = engine::Json::parse(line);
        EXPECT_EQ(game["game"], index++);
        EXPECT_FALSE(game["timedOut"].get<bool>()) << line;
        EXPECT_FALSE(game["stuck"].get<bool>()) << line;
        EXPECT_GT(game["taps"].get<int>(), 0);
        // Taps the board took: each one either merged (a combo of some depth) or cost health.
        int merged = 0;
        for (const auto& [depth, count] : game["combos"].items()) merged += count.get<int>();
        EXPECT_EQ(game["boosters"], 0) << "the random player uses no booster";
        EXPECT_EQ(game["taps"].get<int>(), merged + game["wrongTaps"].get<int>()) << line;
        // Every level completed is one number above the starting board's highest, also with none.
        startingHighest.insert(game["highest"].get<int>() - game["levels"].get<int>());
        for (const char* key : {"score", "levels", "combos", "coinsEarned", "coinsSpent", "boosters", "videos", "revives"})
            EXPECT_TRUE(game.contains(key)) << key;
        seeds.push_back(game["seed"].get<uint64_t>());
    }
    EXPECT_EQ(index, 4);
    EXPECT_NE(seeds[0], seeds[1]) << "each game draws its own seed";
    ASSERT_EQ(startingHighest.size(), 1u);
    EXPECT_GT(*startingHighest.begin(), 1);

    const engine::Json summary = engine::Json::parse(readFile(dir / "one" / "summary.json"));
    EXPECT_EQ(summary["games"], 4);
    EXPECT_EQ(summary["stuck"], 0);
    EXPECT_TRUE(summary["levelCompletion"].is_array());
    EXPECT_NE(readFile(dir / "out.txt").find("Played 4 games"), std::string::npos);

    // Every game's folder is gone and the player's own data folder was never made.
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    EXPECT_FALSE(fs::exists(dir / "home" / ".local" / "share" / "merge-game"));
}

// Games played one after another in one process start as fresh launches do: their lines are the
// same as those of games that each had a process of their own, also with the shop, boosters and
// failed videos in play, and with cash offers and claw prizes from a cash service.
TEST_F(SimulateTest, GamesInOneProcessGiveTheLinesOfFreshProcesses) {
    for (const std::string flags : {"--simulate 3 --policy greedy --seed 7 --buy-boosters --failed-videos 0.4",
                                     "--simulate 3 --policy random --seed 4 --buy-boosters --dev-cash open:275:video"}) {
        SCOPED_TRACE(flags);
        fs::remove_all(dir / "forked");
        fs::remove_all(dir / "one");
        ASSERT_EQ(run(flags + " --jobs 3 --out " + (dir / "forked").string()), 0) << readFile(dir / "err.txt");
        ASSERT_EQ(run(flags + " --in-process --out " + (dir / "one").string()), 0) << readFile(dir / "err.txt");
        const std::string lines = readFile(dir / "forked" / "games.jsonl");
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3);
        EXPECT_EQ(readFile(dir / "one" / "games.jsonl"), lines);
        EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "every game's folder is gone";
    }
}

// While the game only waits, time goes on in long frames to the next moment anything happens;
// the player looks at the game at those moments only. The games are the same as with every
// frame of 1/60 s played: the same taps, merges, screens, videos and game time. The player over
// days meets the cash service's offers and the sign-in calendar, whose opening once raced the
// level's reward screen at the same moment.
TEST_F(SimulateTest, GamesPlayTheSameWithEveryFramePlayedAsWithLongIdleFrames) {
    const std::string config = std::string(MERGE_SOURCE_ROOT) + "/tools/simulation/service-config.json";
    const std::string runs[] = {"--simulate 3 --policy random --seed 9", "--simulate 2 --policy greedy --seed 7 --buy-boosters --failed-videos 0.4",
                                "--players 1 --days 2 --sessions-per-day 2 --seed 7 --service-config " + config};
    for (const std::string& flags : runs) {
        SCOPED_TRACE(flags);
        ASSERT_EQ(run(flags + " --in-process --idle-step 1/60 --out " + (dir / "fine").string()), 0) << readFile(dir / "err.txt");
        ASSERT_EQ(run(flags + " --in-process --out " + (dir / "coarse").string()), 0) << readFile(dir / "err.txt");
        const std::string fine = readFile(dir / "fine" / "games.jsonl");
        EXPECT_FALSE(fine.empty());
        EXPECT_EQ(fine, readFile(dir / "coarse" / "games.jsonl"));
        if (flags.starts_with("--players")) {
            EXPECT_EQ(readFile(dir / "fine" / "players.jsonl"), readFile(dir / "coarse" / "players.jsonl"));
        }
    }
}

TEST_F(SimulateTest, BadFlagsAreRefusedWithTheReason) {
    struct Case {
        const char* args;
        const char* reason;
    };
    const Case cases[] = {
        {"--simulate 0", "--simulate needs a whole number of games from 1"},
        {"--simulate 2 --policy clever", "--policy takes random, greedy, lookahead or expectimax"},
        {"--simulate 2 --jobs 0", "--jobs needs a whole number from 1 to 256"},
        {"--simulate 2 --failed-videos 1.5", "--failed-videos needs a share from 0 to 1"},
        {"--simulate 2 --idle-step 0", "--idle-step needs seconds from 1/60 to 3600"},
        {"--simulate 2 --idle-step 1/0", "--idle-step needs seconds from 1/60 to 3600"},
        {"--simulate 2 --players 2", "give one of them"},
        {"--players 2 --days 0", "--days needs a whole number from 1"},
        {"--simulate 2 --set GamePlay.Health", "--set needs Path.To.Field=value"},
        {"--simulate 2 --set GamePlay.NoSuchField=3", "no configuration field"},
        {"--simulate 2 --set GamePlay.Health=0", "Health"},
        {"--simulate 2 --set Remote.NoSuchValue=1", "no remote value"},
        {"--simulate 2 --service-config /nonexistent.json", "not a cash-out configuration"},
        {"--simulate 2 --forget-screen ScreenNothing", "no screen 'ScreenNothing'"},
        {"--compare /nonexistent-a /nonexistent-b", "cannot read"},
        {"--simulate 2 --shard 3/3", "--shard needs I/N"},
        {"--simulate 2 --shard 1", "--shard needs I/N"},
        {"--shard 0/2", "--shard splits a --simulate or --players run"},
        {"--join", "--join needs the folders"},
        {"--join /nonexistent-a /nonexistent-b", "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run(c.args), 2);
        EXPECT_NE(readFile(dir / "err.txt").find(c.reason), std::string::npos) << readFile(dir / "err.txt");
    }
}

// A player who loses every video gives each reward up instead of asking again: games still end.
TEST_F(SimulateTest, ALostVideoLosesTheRewardAndIsNotAskedAgain) {
    ASSERT_EQ(run("--simulate 2 --policy greedy --seed 3 --failed-videos 1 --out " + (dir / "lost").string()), 0) << readFile(dir / "err.txt");
    std::istringstream lines(readFile(dir / "lost" / "games.jsonl"));
    int games = 0;
    for (std::string line; std::getline(lines, line); ++games) {
        const engine::Json game = engine::Json::parse(line);
        EXPECT_FALSE(game["timedOut"].get<bool>()) << line;
        EXPECT_FALSE(game["stuck"].get<bool>()) << line;
        EXPECT_GT(game["videosFailed"].get<int>(), 0) << line;
        EXPECT_EQ(game["rewardsLost"], game["videosFailed"]) << line;
        EXPECT_EQ(game["revives"], 0) << "a revive whose video failed is not granted";
    }
    EXPECT_EQ(games, 2);
}

// A screen the player does not answer ends the game as stuck, named with the screen.
TEST_F(SimulateTest, AGameWithoutProgressEndsAsStuckNamingTheScreen) {
    ASSERT_EQ(run("--simulate 2 --seed 5 --forget-screen ScreenWelcome --out " + (dir / "stuck").string()), 0) << readFile(dir / "err.txt");
    std::istringstream lines(readFile(dir / "stuck" / "games.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        const engine::Json game = engine::Json::parse(line);
        EXPECT_TRUE(game["stuck"].get<bool>()) << line;
        EXPECT_EQ(game["stuckOn"], "ScreenWelcome") << line;
        EXPECT_LT(game["gameSeconds"].get<double>(), 70.0);
    }
    EXPECT_EQ(engine::Json::parse(readFile(dir / "stuck" / "summary.json"))["stuck"], 2);
    EXPECT_NE(readFile(dir / "err.txt").find("on ScreenWelcome"), std::string::npos) << readFile(dir / "err.txt");
}

// The designers' switch for the rating prompt takes effect, and --set reaches any field.
TEST_F(SimulateTest, TheRatingPromptFollowsTheDesignersSwitch) {
    auto prompts = [&](const fs::path& i_Out) {
        int shown = 0;
        std::istringstream lines(readFile(i_Out / "games.jsonl"));
        for (std::string line; std::getline(lines, line);) shown += engine::Json::parse(line)["rateUsShown"].get<int>();
        return shown;
    };
    ASSERT_EQ(run("--simulate 3 --seed 2 --out " + (dir / "on").string()), 0) << readFile(dir / "err.txt");
    ASSERT_EQ(run("--simulate 3 --seed 2 --set RateUs.IsRateUsEnabled=false --out " + (dir / "off").string()), 0) << readFile(dir / "err.txt");
    EXPECT_GT(prompts(dir / "on"), 0);
    EXPECT_EQ(prompts(dir / "off"), 0);
}

// Players over days against the simulated cash-out service: the cash feature opens, the calendar
// signs in once a day, the clock moves between sessions, and the table and its intervals are written.
TEST_F(SimulateTest, PlayersOverDaysEarnCashThroughTheService) {
    const std::string config = std::string(MERGE_SOURCE_ROOT) + "/tools/simulation/service-config.json";
    ASSERT_EQ(run("--players 2 --days 2 --sessions-per-day 1 --seed 4 --jobs 2 --service-config " + config + " --out " + (dir / "days").string()), 0)
        << readFile(dir / "err.txt");
    std::istringstream players(readFile(dir / "days" / "players.jsonl"));
    int count = 0;
    for (std::string line; std::getline(players, line); ++count) {
        const engine::Json p = engine::Json::parse(line);
        EXPECT_EQ(p["player"], count);
        EXPECT_EQ(p["sessions"], 2);
        EXPECT_EQ(p["stuck"], 0);
        // The calendar advances after 24 hours: a player back earlier on the second day waits for the third.
        EXPECT_GE(p["signIns"].get<int>(), 1);
        EXPECT_LE(p["signIns"].get<int>(), 2);
        EXPECT_GT(p["cashEarned"].get<int>(), 0) << line;
        EXPECT_GT(p["cashOffers"].get<int>(), 0);
        EXPECT_EQ(p["cashTarget"], 20000);
    }
    EXPECT_EQ(count, 2);
    std::istringstream games(readFile(dir / "days" / "games.jsonl"));
    std::vector<int> days;
    for (std::string line; std::getline(games, line);) days.push_back(engine::Json::parse(line)["day"].get<int>());
    EXPECT_EQ(days, (std::vector<int>{1, 2, 1, 2}));
    const engine::Json summary = engine::Json::parse(readFile(dir / "days" / "summary.json"));
    EXPECT_EQ(summary["stuck"], 0);
    const engine::Json& cash = summary["perPlayerDay"]["cashEarned"];
    EXPECT_LE(cash["low"].get<double>(), cash["mean"].get<double>());
    EXPECT_GE(cash["high"].get<double>(), cash["mean"].get<double>());
    EXPECT_EQ(summary["target"]["shareByDay"].size(), 2u);
    EXPECT_NE(readFile(dir / "out.txt").find("per player and day"), std::string::npos);
}

// A player at the cash-out target asks for it through the form, and the service counts the request.
TEST_F(SimulateTest, APlayerAtTheTargetAsksForTheCashOut) {
    engine::Json config = engine::Json::parse(readFile(fs::path(MERGE_SOURCE_ROOT) / "tools" / "simulation" / "service-config.json"));
    config["items"] = engine::Json::array({{{"name", "g0"}, {"value", "1000"}, {"item_conditions", engine::Json::array()}}});
    std::ofstream(dir / "low-target.json") << config.dump();
    ASSERT_EQ(run("--players 2 --days 1 --seed 3 --jobs 2 --service-config " + (dir / "low-target.json").string() + " --out " +
                  (dir / "target").string()),
              0)
        << readFile(dir / "err.txt");
    std::istringstream players(readFile(dir / "target" / "players.jsonl"));
    int asked = 0;
    for (std::string line; std::getline(players, line);) {
        const engine::Json p = engine::Json::parse(line);
        EXPECT_EQ(p["cashTarget"], 1000);
        if (p["reviews"].get<int>() > 0) {
            ++asked;
            EXPECT_TRUE(p["reachedTarget"].get<bool>());
            EXPECT_EQ(p["targetDay"], 1);
        }
    }
    EXPECT_GT(asked, 0);
    EXPECT_GT(engine::Json::parse(readFile(dir / "target" / "summary.json"))["perPlayerDay"]["reviews"]["mean"].get<double>(), 0);
}

// A change and its verdict: one health point less, paired by seed, shows fewer levels.
TEST_F(SimulateTest, CompareShowsTheDifferenceOfAChangeWithItsInterval) {
    ASSERT_EQ(run("--simulate 6 --seed 8 --jobs 3 --out " + (dir / "a").string()), 0) << readFile(dir / "err.txt");
    ASSERT_EQ(run("--simulate 6 --seed 8 --jobs 3 --set GamePlay.Health=1 --out " + (dir / "b").string()), 0) << readFile(dir / "err.txt");
    ASSERT_EQ(run("--compare " + (dir / "a").string() + " " + (dir / "b").string() + " --out " + (dir / "ab").string()), 0)
        << readFile(dir / "err.txt");
    const engine::Json result = engine::Json::parse(readFile(dir / "ab" / "compare.json"));
    EXPECT_EQ(result["pairs"], 6);
    bool found = false;
    for (const auto& m : result["metrics"]) {
        if (m["metric"] != "levels") continue;
        found = true;
        EXPECT_LT(m["difference"].get<double>(), 0) << m.dump();
        EXPECT_LE(m["low"].get<double>(), m["difference"].get<double>());
        EXPECT_GE(m["high"].get<double>(), m["difference"].get<double>());
    }
    EXPECT_TRUE(found);
    EXPECT_NE(readFile(dir / "out.txt").find("levels"), std::string::npos);
}

// The skilled player (a search over taps and the new cells' numbers) plays whole games, the same
// ones in one process as in several.
TEST_F(SimulateTest, TheSkilledPlayerPlaysWholeGamesTheSameWayEachTime) {
    ASSERT_EQ(run("--simulate 2 --policy expectimax --seed 4 --jobs 2 --out " + (dir / "forked").string()), 0) << readFile(dir / "err.txt");
    ASSERT_EQ(run("--simulate 2 --policy expectimax --seed 4 --in-process --out " + (dir / "one").string()), 0) << readFile(dir / "err.txt");
    const std::string lines = readFile(dir / "forked" / "games.jsonl");
    EXPECT_EQ(readFile(dir / "one" / "games.jsonl"), lines);
    std::istringstream in(lines);
    int games = 0;
    for (std::string line; std::getline(in, line); ++games) {
        const engine::Json game = engine::Json::parse(line);
        EXPECT_EQ(game["policy"], "expectimax");
        EXPECT_FALSE(game["stuck"].get<bool>()) << line;
        EXPECT_FALSE(game["timedOut"].get<bool>()) << line;
        EXPECT_GT(game["levels"].get<int>(), 0) << line;
    }
    EXPECT_EQ(games, 2);
}

// A run split into parts (--shard I/N) and joined (--join) writes what the whole run writes: the
// same lines byte for byte and the same summary, its intervals worked out from the joined lines.
TEST_F(SimulateTest, ShardsJoinedGiveTheLinesAndSummaryOfOneRun) {
    const std::string config = std::string(MERGE_SOURCE_ROOT) + "/tools/simulation/service-config.json";
    struct Case {
        const char* name;
        std::string flags;
        std::vector<const char*> files;
    };
    const Case cases[] = {
        {"players", "--players 4 --days 2 --seed 6 --service-config " + config, {"games.jsonl", "players.jsonl"}},
        {"games", "--simulate 5 --policy random --seed 11", {"games.jsonl"}},
    };
    // Timing is the only thing a joined summary may tell differently.
    auto withoutTiming = [](engine::Json s) {
        for (const char* key : {"seconds", "gamesPerSecond", "playerDaysPerSecond"}) s.erase(key);
        return s;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path base = dir / c.name;
        ASSERT_EQ(run(c.flags + " --jobs 2 --out " + (base / "whole").string()), 0) << readFile(dir / "err.txt");
        std::string parts;
        for (int i = 0; i < 3; ++i) {
            const fs::path part = base / ("part" + std::to_string(i));
            ASSERT_EQ(run(c.flags + " --shard " + std::to_string(i) + "/3 --out " + part.string()), 0) << readFile(dir / "err.txt");
            parts += " " + part.string();
        }
        ASSERT_EQ(run("--join" + parts + " --out " + (base / "joined").string()), 0) << readFile(dir / "err.txt");
        EXPECT_NE(readFile(dir / "out.txt").find("Joined 3 parts"), std::string::npos);
        for (const char* file : c.files) EXPECT_EQ(readFile(base / "joined" / file), readFile(base / "whole" / file)) << file;
        EXPECT_NE(readFile(base / "part1" / "games.jsonl"), readFile(base / "whole" / "games.jsonl")) << "a part plays only its share";
        const engine::Json whole = engine::Json::parse(readFile(base / "whole" / "summary.json"));
        const engine::Json joined = engine::Json::parse(readFile(base / "joined" / "summary.json"));
        EXPECT_EQ(withoutTiming(joined), withoutTiming(whole));

        // Parts that do not make one run are refused with the reason, and nothing is written.
        struct Refusal {
            std::string folders;
            const char* reason;
        };
        const Refusal refusals[] = {
            {(base / "part0").string() + " " + (base / "part2").string(), "the parts 1 of 3 are missing"},
            {(base / "part0").string() + " " + (base / "part0").string(), "are both part 0 of 3"},
            {(base / "whole").string(), "holds a whole run"},
            {(dir / "players" / "part0").string() + " " + (dir / "games" / "part1").string(), "is a part of another run"},
        };
        for (const Refusal& r : refusals) {
            if (std::string(c.name) == "players" && std::string(r.reason) == "is a part of another run") continue;
            SCOPED_TRACE(r.folders);
            EXPECT_EQ(run("--join " + r.folders + " --out " + (base / "refused").string()), 2);
            EXPECT_NE(readFile(dir / "err.txt").find(r.reason), std::string::npos) << readFile(dir / "err.txt");
            EXPECT_FALSE(fs::exists(base / "refused" / "games.jsonl"));
        }
    }
}

}  // namespace
