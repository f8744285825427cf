// merge-game --simulate through the binary: whole games to their fail screen, the same lines for
// any number of processes, fresh temporary data folders that are cleaned away, and clear refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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
    while (std::getline(lines, line)) {
        const engine::Json game = engine::Json::parse(line);
        EXPECT_EQ(game["game"], index++);
        EXPECT_FALSE(game["timedOut"].get<bool>()) << line;
        EXPECT_GT(game["taps"].get<int>(), 0);
        EXPECT_GE(game["highest"].get<int>(), 1);
        for (const char* key : {"score", "levels", "combos", "coinsEarned", "coinsSpent", "boosters", "videos", "revives"})
            EXPECT_TRUE(game.contains(key)) << key;
        seeds.push_back(game["seed"].get<uint64_t>());
    }
    EXPECT_EQ(index, 4);
    EXPECT_NE(seeds[0], seeds[1]) << "each game draws its own seed";

    const engine::Json summary = engine::Json::parse(readFile(dir / "one" / "summary.json"));
    EXPECT_EQ(summary["games"], 4);
    EXPECT_TRUE(summary["levelCompletion"].is_array());
    EXPECT_NE(readFile(dir / "out.txt").find("Played 4 of 4 games"), std::string::npos);

    // Every game's folder is gone and the player's own data folder was never made.
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    EXPECT_FALSE(fs::exists(dir / "home" / ".local" / "share" / "merge-game"));
}

// Games played one after another in one process start as fresh launches do: their lines are the
// same as those of games that each had a process of their own, also with the shop, boosters and
// failed videos in play.
TEST_F(SimulateTest, GamesInOneProcessGiveTheLinesOfFreshProcesses) {
    const std::string flags = "--simulate 3 --policy greedy --seed 7 --buy-boosters --failed-videos 0.4 --out ";
    ASSERT_EQ(run(flags + (dir / "forked").string() + " --jobs 3"), 0) << readFile(dir / "err.txt");
    ASSERT_EQ(run(flags + (dir / "one").string() + " --in-process"), 0) << readFile(dir / "err.txt");
    const std::string lines = readFile(dir / "forked" / "games.jsonl");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3);
    EXPECT_EQ(readFile(dir / "one" / "games.jsonl"), lines);
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "every game's folder is gone";
}

TEST_F(SimulateTest, BadFlagsAreRefusedWithTheReason) {
    struct Case {
        const char* args;
        const char* reason;
    };
    const Case cases[] = {
        {"--simulate 0", "--simulate needs a whole number of games from 1"},
        {"--simulate 2 --policy clever", "--policy takes random, greedy or lookahead"},
        {"--simulate 2 --jobs 0", "--jobs needs a whole number from 1 to 256"},
        {"--simulate 2 --failed-videos 1.5", "--failed-videos needs a share from 0 to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run(c.args), 2);
        EXPECT_NE(readFile(dir / "err.txt").find(c.reason), std::string::npos) << readFile(dir / "err.txt");
    }
}

}  // namespace
