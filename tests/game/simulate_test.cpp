// merge-game --simulate through the binary: whole games to their fail screen, the same lines for
// any number of processes, fresh temporary data folders that are cleaned away, and clear refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/Json.h"
#include "tests/game/GameFixture.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct SimulateTest : ::testing::Test {
    void SetUp() override {
        dir = fs::path(testing_game::freshDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir / "tmp");
        fs::create_directories(dir / "home");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the binary with its temporary folder and home inside the test's folder.
    int run(const std::string& i_Args) {
        const std::string command = "TMPDIR=" + (dir / "tmp").string() + " HOME=" + (dir / "home").string() + " " +
                                    MERGE_GAME_BINARY + " " + i_Args + " >" + (dir / "out.txt").string() + " 2>" +
                                    (dir / "err.txt").string();
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    fs::path dir;
};

TEST_F(SimulateTest, GamesPlayToTheirEndAndTheLinesAreTheSameForAnyNumberOfProcesses) {
    ASSERT_EQ(run("--simulate 4 --policy random --seed 9 --jobs 1 --out " + (dir / "one").string()), 0) << readFile(dir / "err.txt");
    ASSERT_EQ(run("--simulate 4 --policy random --seed 9 --jobs 3 --out " + (dir / "three").string()), 0) << readFile(dir / "err.txt");
    const std::string one = readFile(dir / "one" / "games.jsonl");
    EXPECT_EQ(one, readFile(dir / "three" / "games.jsonl"));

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
