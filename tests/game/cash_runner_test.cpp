// The cash screens through the binary: headless scripts with the development cash client.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/Json.h"
#include "engine/services/SettingsStore.h"
#include "tests/game/GameFixture.h"
#include "tests/game/GameRun.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own directory, named after the test, for the script, the saved data and the
// trace. Results are read from those files after the game has exited, so no state of the game is
// shared with the test process.
struct CashRun : ::testing::Test {
    void SetUp() override {
        dir = testing_game::freshDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the script with the given development cash client; returns the exit status.
    int run(const std::string& i_Script, const std::string& i_DevCash) {
        const fs::path script = fs::path(dir) / "script.txt";
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the game is started to read it.
        std::ofstream(script) << i_Script;
        // Signed in already (in 2100): the day's sign-in calendar stays shut in these runs.
        engine::SettingsStore::open(dir + "/data")->setString("DateSignInV5", "-8560991620854775808");
        return testing_game::runGame("--headless --seed 5 --data-dir " + dir + "/data --dev-cash " + i_DevCash + " --script " + script.string() +
                                         " --trace " + dir + "/trace.jsonl",
                                     dir)
            .status;
    }
    std::vector<nlohmann::json> events(const std::string& i_Name) { return testing_game::readTrace(fs::path(dir) / "trace.jsonl", i_Name); }
    // Opens the saved settings again after the run, so it shows what the game really stored and
    // not just what it reported in the trace. Nothing stored reads as 0.
    int storedCash() { return engine::SettingsStore::open(dir + "/data")->getInt("QX_SDK_cash_amount", 0); }

    std::string dir;
};

// Start, videos on, and a tap that makes a new highest number (two 5s and a 4 that rises).
const char* k_ToLevelUp = R"(wait 0.6
press ButtonPlay
wait 0.6
ads fill on
ads load-delay 0
wait 3
board 5 5 4 1 2  3 4 1 2 3  1 2 3 4 1  3 4 1 2 3  1 2 3 4 1
tap 2 4
rest
wait 1.5
)";

TEST_F(CashRun, ALevelUpOfferTakenByVideoRaisesTheBalanceByExactlyTheOffer) {
    // The video covers the screen at once: a second press could only come after it.
    const std::string script = std::string(k_ToLevelUp) + R"(press CongratulationPaypalController.DownCollectRV
wait 8
snapshot
)";
    ASSERT_EQ(run(script, "open:275:video"), 0);
    const auto offers = events("CashOffer");
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0]["entry"], "LevelUp");
    EXPECT_EQ(offers[0]["amount"], 275);
    EXPECT_EQ(offers[0]["free"], false);
    // Only requests for this placement are counted, so a request for another kind of ad does not
    // disturb the check that one press shows one video.
    size_t videos = 0;
    for (auto& r : events("AdRequest"))
        if (r["placement"] == "RV_CongratulationPayPal") ++videos;
    EXPECT_EQ(videos, 1u);
    const auto board = events("Board");
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0]["cash"], 275);
    EXPECT_EQ(board[0]["cashWork"], true);
    EXPECT_EQ(storedCash(), 275);
    EXPECT_EQ(events("OnBalanceChange").back()["cash"], 275);
}

TEST_F(CashRun, AVideoClosedEarlyPaysNothingAndLeavesTheDecline) {
    const std::string script = std::string(k_ToLevelUp) + R"(ads outcome close-early
press CongratulationPaypalController.DownCollectRV
wait 8
press CongratulationPaypalController.DownCollectRV
press CongratulationPaypalController.DownNoThanks
wait 1
snapshot
)";
    ASSERT_EQ(run(script, "open:275:video"), 0);
    // The close-early outcome is set before the press, so the video starts but earns nothing: no
    // balance event is sent, and both the snapshot and the stored amount stay at 0.
    EXPECT_TRUE(events("OnBalanceChange").empty());
    EXPECT_EQ(events("Board").at(0)["cash"], 0);
    EXPECT_EQ(events("ScreenClosed").back()["screen"], "ScreenCongratulationPayPal");
    EXPECT_EQ(storedCash(), 0);
}

TEST_F(CashRun, TheFlyingGiftCrossesBothWaysAndOpensTheGiftOfferWhenTapped) {
    // Cool-down 20 s, flights of 10 s: the second flight starts about 51 s in.
    const char* script = R"(wait 0.6
press ButtonPlay
wait 0.6
ads fill on
ads load-delay 0
wait 53
press PPFlyGift.DownToGift
wait 1
)";
    ASSERT_EQ(run(script, "open:40:free"), 0);
    const auto flights = events("PPFlyGift");
    ASSERT_EQ(flights.size(), 2u);
    EXPECT_NE(flights[0]["IsLeft"], flights[1]["IsLeft"]);
    const auto offers = events("CashOffer");
    // The first gift crossed without being tapped, so a single offer shows that only the press
    // brings one.
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0]["entry"], "FlyPP");
    EXPECT_EQ(events("ScreenOpened").back()["screen"], "ScreenCongratulationPayPal");
}

TEST_F(CashRun, BadDevCashSettingsAndScriptLinesAreRefused) {
    struct Case {
        const char* devCash;
        const char* line;
        int status;
    };
    // The first three pair a bad client setting with a valid script line, the next two a valid
    // setting with a bad line, so each refusal has one cause. The last is valid in both parts and
    // must exit with 0, which shows that the others do not fail for some common reason.
    const Case cases[] = {
        {"open:lots", "wait 0.1", 2}, {"opened", "wait 0.1", 2}, {"open:10:maybe", "wait 0.1", 2},
        {"open:10", "devcash offer -5 free", 2}, {"open:10", "devcash please", 2}, {"open:10", "devcash offer 5 video", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.devCash) + " / " + c.line);
        EXPECT_EQ(run(std::string(c.line) + "\n", c.devCash), c.status);
    }
}

}  // namespace
