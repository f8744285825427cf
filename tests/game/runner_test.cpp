// The headless runner as the studio's QA uses it: replays, traces and their errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/GameApp.h"
#include "engine/core/Log.h"
#include "engine/platform/null/NullRenderer.h"
#include "engine/services/Json.h"
#include "tests/game/GameFixture.h"
#include "tests/game/GameRun.h"

namespace {

namespace fs = std::filesystem;

using testing_game::GameRun;

std::string readFile(const fs::path& p) { return testing_game::readText(p); }

struct RunnerFixture : ::testing::Test {
    void SetUp() override {
        dir = testing_game::freshDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The directory has to exist before write() is used, since opening a file stream does not
        // create directories.
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Returns the full path, which goes on the command line and comes back in the runner's error
    // messages. Writing the same name again replaces the earlier text.
    std::string write(const std::string& i_Name, const std::string& i_Text) {
        const fs::path p = fs::path(dir) / i_Name;
        std::ofstream(p) << i_Text;
        return p.string();
    }
    // The qualification is needed: inside this class the plain name would find this method and not
    // the free function.
    GameRun runGame(const std::string& i_Args) { return testing_game::runGame(i_Args, dir); }
    std::string dir;
};

const char* k_Replay = R"(# two merges and a wasted tap
wait 0.6
press ButtonPlay
wait 0.4
board 5 1 1 2 4  2 5 4 3 4  3 2 5 5 2  1 2 3 2 4  3 1 2 5 3c
snapshot
tap 0 1
rest
tap 4 4
rest
snapshot
)";

}  // namespace

TEST_F(RunnerFixture, SameSeedAndScriptGiveTheSameTraceByteForByte) {
    const std::string script = write("replay.txt", k_Replay);
    for (const char* run : {"a", "b"}) {
        // Separate data directories, so the second run does not start from what the first one
        // saved. Seed and script are the same for both.
        const std::string data = dir + "/data-" + run;
        GameRun r = runGame("--headless --seed 11 --data-dir " + data + " --script " + script + " --trace " + dir + "/" + run + ".jsonl");
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::string a = readFile(fs::path(dir) / "a.jsonl");
    // Two empty traces would also be equal, so the comparison counts only once there is something
    // to compare.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, readFile(fs::path(dir) / "b.jsonl"));
    // Proves that the script reached a merge; two runs in which nothing happened would match as
    // well.
    EXPECT_NE(a.find("\"e\":\"ComboUpdatedListeners\",\"Combo\":1"), std::string::npos) << a;
}

TEST_F(RunnerFixture, BadInputStopsWithPlaceAndStatusTwo) {
    struct Case {
        const char* script;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"tap 1 1\nwait soon\n", 2, "wait needs seconds"},
        {"# comment\n\ntap 7 1\n", 3, "outside the board"},
        {"board 1 2 3\n", 1, "board needs 25 numbers"},
        {"press NoSuchButton\n", 1, "no active object named 'NoSuchButton'"},
        {"store bool IsSFXMuted 1\n", 1, "store type must be int, float or text"},
        {"jump 1 2\n", 1, "unknown command 'jump'"},
    };
    for (const Case& c : cases) {
        const std::string script = write("bad.txt", c.script);
        GameRun r = runGame("--headless --data-dir " + dir + "/data --script " + script);
        EXPECT_EQ(r.status, 2) << c.script;
        // The message starts with the script's path exactly as it was given, then the line number,
        // as in 'bad.txt:3: '.
        EXPECT_NE(r.err.find(script + ":" + std::to_string(c.line) + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
}

TEST_F(RunnerFixture, UnknownOrMalformedFlagsPrintUsageWithStatusTwo) {
    // The cases differ in kind: an unknown flag, a word where a number belongs, a number out of
    // range, a frame count without the headless flag, and a flag whose value is missing.
    for (const char* args : {"--bogus", "--headless --frames ten", "--headless --dt 0", "--frames 3", "--headless --seed"}) {
        GameRun r = runGame(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("Usage: merge-game"), std::string::npos) << args;
    }
}

TEST_F(RunnerFixture, StoredValuesSurviveAndScreenshotIsAPng) {
    // The text value contains a space, so the command has to accept more than one word after the
    // name.
    const std::string script = write("store.txt", "store int CoinCount 42\nstore text Greeting hello there\nscreenshot " + dir + "/shot.png\n");
    GameRun r = runGame("--headless --data-dir " + dir + "/data --script " + script);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string png = readFile(fs::path(dir) / "shot.png");
    // A PNG file opens with an 8-byte signature whose bytes 1 to 3 spell the name. The size check
    // also keeps substr within the string.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    const std::string check = write("check.txt", "snapshot\n");
    // A second run on the same data directory. Its script stores nothing, so the 42 in the trace
    // can only come from what the first run left on disk.
    r = runGame("--headless --data-dir " + dir + "/data --script " + check + " --trace " + dir + "/t.jsonl");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(readFile(fs::path(dir) / "t.jsonl").find("\"coinCount\":42"), std::string::npos);
}

TEST_F(RunnerFixture, MalformedConfigurationNamesFilePlaceAndField) {
    // The test damages a copy, so the assets used by the other tests stay as they are.
    fs::copy(MERGE_ASSETS_DIR, dir + "/assets", fs::copy_options::recursive);
    std::string text = readFile(dir + "/assets/config/GameConfig.json");
    const auto at = text.find("\"MergeCount\"");
    ASSERT_NE(at, std::string::npos);
    const auto colon = text.find(':', at);
    // The value ends at the next comma, line break or closing brace. Replacing just that stretch
    // keeps the file valid JSON with a value of the wrong type, so the error has to come from
    // reading the field and not from parsing the file.
    const auto end = text.find_first_of(",\n}", colon);
    text.replace(colon + 1, end - colon - 1, " \"three\"");
    std::ofstream(dir + "/assets/config/GameConfig.json") << text;
    app::GameAppConfig config;
    config.dataDir = dir + "/data";
    config.assetsRoot = dir + "/assets";
    // Draws nothing, so no window is needed. It is declared before the game, which receives its
    // address, and so outlives it.
    engine::NullRenderer renderer({540, 960});
    try {
        // Start-up happens in the constructor, so the error must come from this line. If it
        // returns, FAIL ends the test.
        app::GameApp game(config, &renderer);
        FAIL() << "a malformed configuration must stop start-up";
    } catch (const engine::ConfigError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("GameConfig.json"), std::string::npos) << what;
        EXPECT_NE(what.find("MergeCount"), std::string::npos) << what;
        EXPECT_NE(what.find("three"), std::string::npos) << what;
    }
}

// Several hundred taps on a real board: at rest there is never a hole, a ready-made group, a
// number raised beyond what the merges allow, or health outside its range.
using BoardSoak = testing_game::GameFixture;

TEST_F(BoardSoak, ManyTapsKeepTheBoardSound) {
    int taps = 0, merges = 0;
    // A fixed start value makes the same taps come up on every run, so a failure can be repeated.
    uint64_t state = 12345;
    auto next = [&state](int n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The high bits are used because the low bits of such a generator repeat after short
        // periods. The shift leaves 31 bits, and the remainder lies between 0 and n - 1.
        return static_cast<int>((state >> 33) % static_cast<uint64_t>(n));
    };
    const int full = VarnokSDKSlim::GameConfig::Instance()->GamePlay.Health;
    while (taps < 400) {
        // Taken before the tap, as the reference for how far the highest number may rise.
        const int before = field().MaxCellIndex();
        tap(next(5), next(5));
        ++taps;
        rest();
        int count = 0;
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y) {
                ASSERT_NE(cell(x, y), nullptr) << "hole at " << x << " " << y << " after tap " << taps;
                // Adds one for every present cell that claims this slot. With one cell in each
                // slot the sum is 25; two cells in the same slot would push it higher.
                for (auto* c : field().presentCells()) count += c->Position() == VN::Game::Objects::CellPosition{x, y};
            }
        ASSERT_EQ(count, 25) << "a slot holds more than one cell after tap " << taps;
        ASSERT_EQ(field().presentCells().size(), 25u);
        ASSERT_TRUE(field().getAllMerges().empty()) << "ready-made group after tap " << taps;
        const auto finished = events("MergeFinishedListeners");
        // A tap on a highest number only shakes it.
        if (finished.empty()) continue;
        const auto& last = finished.back();
        const int combo = last["Combo"];
        merges += combo > 0;
        // The tap's own +1 cannot lift the maximum, because a highest number is not raised by a
        // tap. That leaves one step per merge: from 6 with a combo of 2 the board may reach 8 at
        // most.
        ASSERT_LE(field().MaxCellIndex() - before, combo) << "the highest rose beyond the merges after tap " << taps;
        const int health = VN::Game::Managers::HealthManager::Instance()->Health();
        ASSERT_GE(health, 0);
        ASSERT_LE(health, full);
        // Keep the run going: at 0 the failure path would end the game.
        if (health <= 1) VN::Game::Managers::HealthManager::Instance()->SetHealth(full);
    }
    // Guards against a run in which hardly any tap merged, where the checks above would have had
    // little to look at.
    EXPECT_GT(merges, 20);
}

TEST_F(RunnerFixture, AClaimOfTenIsPaidAtOnceAndItsFourIconsShowTwoTwoTwoAndFour) {
    const std::string script = write("claim.txt", "wait 0.6\npress ButtonPlay\nwait 0.5\nclaim 10\nwait 4\n");
    GameRun r = runGame("--headless --data-dir " + dir + "/data --script " + script + " --trace " + dir + "/t.jsonl");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<int> adds, landed;
    std::ifstream in(fs::path(dir) / "t.jsonl");
    // The trace holds one JSON object per line, so each line is parsed on its own.
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        if (j["e"] == "CoinPickUpListeners") adds.push_back(j["CoinAdd"]);
        if (j["e"] == "CoinEarnLanded") landed.push_back(j["portion"]);
    }
    // The single entry of 10 is the payment; four landings follow in the trace without adding
    // another coin event.
    EXPECT_EQ(adds, (std::vector<int>{10}));
    EXPECT_EQ(landed, (std::vector<int>{2, 2, 2, 4}));
}

TEST_F(RunnerFixture, ARevivedGameRefillsHealthAndTheNextOutOfMovesGoesStraightToTheFailAnimation) {
    std::string text = "ads fill on\nwait 0.6\npress ButtonPlay\nwait 0.6\n";
    // Sets the board anew before the tap, so each of the five taps meets the same numbers. The
    // corner's 1 becomes a 2 beside just one other 2, too few to merge, and the tap costs health.
    const std::string wasted = "board 1 2 3 4 1  3 4 1 2 3  1 2 3 4 1  3 4 1 2 3  1 2 3 4 1\ntap 0 0\nrest\n";
    for (int i = 0; i < 5; ++i) text += wasted;
    // The waits are part of the test: a press on an object that is not active or is covered ends
    // the run with status 2, so the button must be up by then.
    text += "wait 2.5\npress ReviveController.DownRevive\nwait 7\n";
    for (int i = 0; i < 5; ++i) text += wasted;
    text += "wait 4\n";
    const std::string script = write("revive.txt", text);
    GameRun r = runGame("--headless --seed 4 --data-dir " + dir + "/data --script " + script + " --trace " + dir + "/t.jsonl");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> flow;
    std::ifstream in(fs::path(dir) / "t.jsonl");
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        const std::string e = j["e"];
        if (e == "OnLevelFailed" || e == "OnLevelContinue" || e == "StartFailAnimationListeners") flow.push_back(e);
        if (e == "AdResult") flow.push_back("AdResult:" + j["result"].get<std::string>());
        // Keeps only updates that add 1, so the health lost by wasted taps leaves no entry and the
        // refill appears once.
        if (e == "UpdatedListeners" && j["Add"] == 1) flow.push_back("Health" + std::to_string(j["Health"].get<int>()));
    }
    // After the revive the second loss goes to the fail animation with no second OnLevelFailed, so
    // the player is not offered another revive.
    EXPECT_EQ(flow, (std::vector<std::string>{"OnLevelFailed", "AdResult:reward", "Health5", "OnLevelContinue", "StartFailAnimationListeners"}));
}
