// The meta features through the binary: tasks claimed by video survive a restart and a killed
// process; the promotion panel plays its clip and opens its app's page only in the trace.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/game/GameFixture.h"
#include "tests/game/GameRun.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) { return testing_game::readText(p); }

size_t countOf(const std::string& i_Text, const std::string& i_Needle) {
    size_t n = 0;
    // The search resumes one character after the last hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t at = i_Text.find(i_Needle); at != std::string::npos; at = i_Text.find(i_Needle, at + 1)) ++n;
    return n;
}

// The directory is named after the running test, so tests do not share files. Within one test the
// runs share its data folder, which is what turns a second run into a restart.
struct MetaRunner : ::testing::Test {
    void SetUp() override {
        dir = testing_game::freshDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const std::string& i_Name, const std::string& i_Text) {
        const fs::path p = fs::path(dir) / i_Name;
        std::ofstream(p) << i_Text;
        return p.string();
    }
    // Building the arguments also writes the script file, so the script's text must be in the map
    // before this call. A name that was never stored gives an empty script, because the map's
    // operator[] inserts an empty string for it.
    std::string args(const std::string& i_Script, const std::string& i_Trace) {
        return "--headless --seed 11 --data-dir " + dir + "/data --script " + write(i_Script + ".txt", scripts[i_Script]) + " --trace " + dir + "/" +
               i_Trace;
    }
    int run(const std::string& i_Args) { return testing_game::runGame(i_Args, dir).status; }
    std::string dir;
    std::map<std::string, std::string> scripts;
};

// A score task at 990 of 1000 and a combo task at 4 of 5; one tap merges twice.
const char* k_ReachBoth = R"(ads fill on
store int Score_1000_Value 990
store int Combo_5_Value 4
wait 0.6
press ButtonPlay
wait 0.4
board 5 1 1 2 4  2 5 4 3 4  3 2 5 5 2  1 2 3 2 4  3 1 2 5 3c
tap 0 1
rest
wait 3
press TaskButtonRoot
wait 1
press TaskRow.DownClaim
wait 8
press TaskRow.DownClaim
wait 8
snapshot
)";

TEST_F(MetaRunner, TasksClaimedByVideoArePaidOnceAndStayClaimedAfterARestartAndAKill) {
    // Both claims come from a single run: 990 of 1000 and 4 of 5 are each one small step from
    // done. The rewards of 100 and 150 coins add up to the 250 in the snapshot.
    scripts["reach"] = k_ReachBoth;
    ASSERT_EQ(run(args("reach", "a.jsonl")), 0) << readFile(fs::path(dir) / "err.txt");
    const std::string a = readFile(fs::path(dir) / "a.jsonl");
    EXPECT_NE(a.find(R"("e":"TaskClaimed","Task":0,"Reward":"Coins","Amount":100)"), std::string::npos);
    EXPECT_NE(a.find(R"("e":"TaskClaimed","Task":1,"Reward":"Coins","Amount":150)"), std::string::npos);
    EXPECT_EQ(countOf(a, "\"TaskClaimed\""), 2u);
    EXPECT_EQ(countOf(a, "\"placement\":\"RV_Task\",\"result\":\"reward\""), 2u);
    EXPECT_NE(a.find("\"coinCount\":250"), std::string::npos);

    // After a restart nothing is left to claim.
    scripts["again"] = "ads fill on\nwait 0.6\npress ButtonPlay\nwait 3\npress TaskButtonRoot\nwait 1\npress TaskRow.DownClaim\n";
    // Status 2 is the wanted outcome here: the script presses a claim button that must no longer
    // exist, and the message checked next tells this failure from others.
    EXPECT_EQ(run(args("again", "b.jsonl")), 2);
    EXPECT_NE(readFile(fs::path(dir) / "err.txt").find("no active object named 'TaskRow.DownClaim'"), std::string::npos);

    // Killed while the game runs on after a claim: the claim and its coins are kept.
    fs::remove_all(fs::path(dir) / "data");
    // The long wait comes after the snapshot, so the process is still busy when the kill arrives
    // and gets no orderly exit in which to save.
    scripts["killed"] = std::string(k_ReachBoth) + "wait 3600\n";
    const std::string trace = dir + "/c.jsonl";
    // The shell starts the game in the background and prints its process id. The game's own output
    // goes to /dev/null, so that number is the one thing to read from the pipe.
    const std::string command = std::string(MERGE_GAME_BINARY) + " " + args("killed", "c.jsonl") + " >/dev/null 2>/dev/null & echo $!";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    int pid = 0;
    ASSERT_EQ(std::fscanf(pipe, "%d", &pid), 1);
    ::pclose(pipe);
    bool claimed = false;
    // The game runs beside the test, so its trace file is polled every 50 ms. 1200 tries make a
    // limit of about a minute.
    for (int i = 0; i < 1200 && !claimed; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        claimed = readFile(trace).find("\"e\":\"Board\"") != std::string::npos;
    }
    ::kill(pid, SIGKILL);
    // The pause lets the killed process go before another one opens the same data folder. The
    // assertion stands after the kill so that a timeout does not leave a game running.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(claimed) << "the claims did not happen in time";
    // The snapshot stands before the last press, because that press is meant to fail and the coins
    // have to be in the trace by then.
    scripts["check"] = "wait 0.6\npress ButtonPlay\nwait 0.6\nsnapshot\npress TaskButtonRoot\nwait 1\npress TaskRow.DownClaim\n";
    EXPECT_EQ(run(args("check", "d.jsonl")), 2);
    EXPECT_NE(readFile(fs::path(dir) / "d.jsonl").find("\"coinCount\":250"), std::string::npos);
}

TEST_F(MetaRunner, OnASecondLaunchThePanelPlaysItsClipAndTracesThePageItWouldOpen) {
    // The first run does nothing but wait. It leaves the data folder behind, and that makes the
    // next run a second launch.
    scripts["first"] = "wait 1\n";
    ASSERT_EQ(run(args("first", "a.jsonl")), 0);
    EXPECT_EQ(countOf(readFile(fs::path(dir) / "a.jsonl"), "CrossPromoShown"), 0u);
    scripts["second"] = "wait 1\npress CrossPromoVid.onPlay\npress CrossPromoVid.closeWindow\nwait 0.5\n";
    ASSERT_EQ(run(args("second", "b.jsonl")), 0) << readFile(fs::path(dir) / "err.txt");
    const std::string b = readFile(fs::path(dir) / "b.jsonl");
    EXPECT_NE(b.find(R"("e":"CrossPromoShown")"), std::string::npos);
    EXPECT_NE(b.find(R"("e":"VideoFile","State":"written")"), std::string::npos);
    EXPECT_NE(b.find(R"("e":"VideoFile","State":"opened")"), std::string::npos);
    EXPECT_NE(b.find(R"("e":"OpenURL","Url":"https://play.google.com/store/apps/details?id=com.varnok.numbertiles")"), std::string::npos);
    EXPECT_NE(b.find("OpenCrossPromoUrlStore:com.varnok.numbertiles"), std::string::npos);
    EXPECT_NE(b.find(R"("e":"CrossPromoClosed")"), std::string::npos);
}

TEST_F(MetaRunner, TheRatePromptWaitsForTheRewardScreenThenFiveStarsOpenTheStorePage) {
    // New highest numbers, each taken plainly on its reward screen, until the sixth level's
    // completion asks for the prompt. A refill may add a level of its own, so the number of
    // rounds is found by trying.
    std::string a;
    // Every try starts from an empty data folder with one more round than the last: 3 rounds use h
    // = 5, 6 and 7. The loop ends as soon as a kept trace holds the prompt.
    for (int rounds = 3; rounds <= 6 && a.find("RateUsShown") == std::string::npos; ++rounds) {
        std::string text = "wait 0.6\npress ButtonPlay\nwait 0.6\n";
        for (int h = 5; h < 5 + rounds; ++h) {
            const std::string n = std::to_string(h), below = std::to_string(h - 1);
            // With h = 5 the board begins 5 5 4 1 2, and the rest alternates 1 and 2 like a
            // chessboard, so no equal neighbours lie outside the leading numbers before the tap.
            text += "board " + n + " " + n + " " + below + " 1 2  1 2 1 2 1  2 1 2 1 2  1 2 1 2 1  2 1 2 1 2\ntap 2 4\nrest\nwait 1.5\n";
            text += "press CongratulationCoinsController.ClaimSimpleDown\nwait 3\n";
        }
        text += "wait 1\npress RateUsPopUp.ButtonYesOnClick\npress RateUsPopUp.StarButtonOnClick5\npress RateUsPopUp.ButtonYesOnClick\nwait 0.5\n";
        scripts["rate"] = text;
        fs::remove_all(fs::path(dir) / "data");
        // A run that presses a prompt which has not come up ends with a failure status. Its trace
        // is not taken over, so the next number of rounds is tried.
        if (run(args("rate", "a.jsonl")) == 0) a = readFile(fs::path(dir) / "a.jsonl");
    }
    const size_t shown = a.find(R"("e":"RateUsShown","Level":6)");
    ASSERT_NE(shown, std::string::npos) << readFile(fs::path(dir) / "err.txt");
    // This also fails when no reward screen was closed before the prompt, since npos is larger
    // than any position found.
    EXPECT_LT(a.rfind(R"("e":"ScreenClosed","screen":"ScreenCongratulationCoins")", shown), shown) << "the prompt came after the reward screen";
    EXPECT_GT(a.rfind(R"("e":"ScreenOpened","screen":"ScreenCongratulationCoins")"), 0u);
    EXPECT_NE(a.find(R"("e":"RateUsAnswer","Answer":"Yes","Stars":5)"), std::string::npos);
    // The script presses yes twice, once before and once after choosing the stars, and a single
    // answer may come of it.
    EXPECT_EQ(countOf(a, "\"RateUsAnswer\""), 1u) << "yes before a star did nothing";
    EXPECT_NE(a.find(R"("e":"OpenURL","Url":"https://play.google.com/store/apps/details?id=com.varnok.mergeboard")"), std::string::npos);
}

}  // namespace
