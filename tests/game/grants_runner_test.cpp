// Rewards through the binary: a progression step and a day pay once, a declined step and an
// unclaimed day come back, an offered amount stands until it is claimed, and the ledger says
// what was paid.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/Json.h"
#include "engine/services/SettingsStore.h"
#include "game/frame/PackedDateTime.h"
#include "tests/game/GameFixture.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so this can also be used inside failure
// messages.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Shared opening of the scripts: adverts are filled without delay, and the game is entered from
// its start screen. The rewards are claimed after this point.
constexpr const char* k_Start = "ads fill on\nads load-delay 0\nwait 0.6\npress ButtonPlay\nwait 1.5\n";

// Each step of a test is a separate run of the game, and the runs share nothing but the data
// folder. Tests set up a state by writing that folder's store between runs and read results from
// the store, the trace and the error text.
struct GrantRun : ::testing::Test {
    void SetUp() override {
        // The folder carries the name of the running test, so tests do not meet in the same data.
        dir = testing_game::freshDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Runs a script with the development cash client; returns the exit status.
    int run(const std::string& i_Script, const std::string& i_DevCash, const std::string& i_Trace = "trace.jsonl") {
        const fs::path script = fs::path(dir) / "script.txt";
        std::ofstream(script) << i_Script;
        // The seed is fixed, so runs differ only by script, stored data and cash client. The error
        // text is overwritten by each run and must be read before the next one; a trace survives
        // only under a name of its own.
        const std::string command = std::string(MERGE_GAME_BINARY) + " --headless --seed 5 --data-dir " + dir + "/data --dev-cash " + i_DevCash +
                                    " --script " + script.string() + " --trace " + dir + "/" + i_Trace + " >/dev/null 2>" + dir + "/err.txt";
        const int raw = std::system(command.c_str());
        // A run ended by a signal has no exit status and gives -1, which no test expects, so a
        // crash is not mistaken for a failed script.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string ledger() {
        // Both output streams are joined, so messages such as the one for a folder without
        // settings are caught as well as the rows.
        const std::string command = std::string(MERGE_GAME_BINARY) + " --ledger --data-dir " + dir + "/data 2>&1";
        std::string out;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[512];
            while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
            ::pclose(pipe);
        }
        return out;
    }
    // Returns the trace's events of one name in the order they were written. A missing trace gives
    // an empty list too, so a test that expects no events needs other proof that the run took
    // place.
    std::vector<nlohmann::json> events(const std::string& i_Name, const std::string& i_Trace = "trace.jsonl") {
        std::vector<nlohmann::json> out;
        std::ifstream in(fs::path(dir) / i_Trace);
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            if (j["e"] == i_Name) out.push_back(j);
        }
        return out;
    }
    // Opens the folder afresh on each call, so a read sees what the last run left. Used within a
    // single statement, the store is closed again before the next run starts.
    std::unique_ptr<engine::SettingsStore> store() { return engine::SettingsStore::open(dir + "/data"); }
    // With no stored date the calendar opens by itself, as the calendar tests show. Tests of other
    // rewards write one before their first run to keep it away.
    void shutCalendar() { store()->setString("DateSignInV5", "-8560991620854775808"); }

    std::string dir;
};

TEST_F(GrantRun, AProgressionStepPaysOnceADeclinedStepComesBackAndItsAmountStandsForTheDay) {
    store()->setInt("PPWinProgresssion", 2);
    shutCalendar();
    const std::string claim = std::string(k_Start) + "press PPProgressionButton.downClaim\nwait 1.5\n";
    // Declined at $1.31; the next launch offers a new lookup's $0.78, but the step keeps $1.31.
    ASSERT_EQ(run(claim + "press CongratulationPaypalController.DownNoThanks\nwait 2\n", "open:131:free"), 0) << readFile(dir + "/err.txt");
    ASSERT_EQ(run(claim + "press CongratulationPaypalController.DownCollectFree\nwait 6\n", "open:78:free", "b.jsonl"), 0)
        << readFile(dir + "/err.txt");
    // The second run has its own trace, so the offer found here cannot be the declined one from
    // the first run.
    const auto offers = events("CashOffer", "b.jsonl");
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0]["amount"], 131);
    // The cash equals the offer that stood, 131, not the 78 this run's client gave, and nothing
    // was paid for the declined step.
    EXPECT_EQ(store()->getInt("QX_SDK_cash_amount", 0), 131);
    // The claimed step's number is saved, and this is what the third launch has to respect.
    EXPECT_EQ(store()->getInt("PPWinProgressionClaimed", 0), 2);
    // Launched again: the claimed step is passed and cannot be claimed.
    EXPECT_EQ(run(claim, "open:78:free", "c.jsonl"), 2);
    // Status 2 alone says only that the run failed; the message ties it to the missing claim
    // button.
    EXPECT_NE(readFile(dir + "/err.txt").find("no active object named 'PPProgressionButton.downClaim'"), std::string::npos);
    EXPECT_EQ(store()->getInt("QX_SDK_cash_amount", 0), 131);
    const std::string printed = ledger();
    EXPECT_NE(printed.find("CongratulationPayPal.Progresspp  Cash  +131  balance 131"), std::string::npos) << printed;
}

TEST_F(GrantRun, TheCalendarUsesItsDayOnlyWhenClaimedAndComesBackAfterAQuit) {
    const std::string open = std::string(k_Start) + "wait 1\n";
    // Quit with the calendar open: no day is used and it opens again on the next launch.
    ASSERT_EQ(run(open + "snapshot\n", "open:150:free"), 0) << readFile(dir + "/err.txt");
    // Neither the day nor the date may be written just because the calendar was shown; either one
    // would use up a day the player never claimed.
    EXPECT_EQ(store()->getInt("SignInDay", 0), 0);
    EXPECT_FALSE(store()->hasKey("DateSignInV5"));
    // A press on an object that is not active ends the run with status 2, so status 0 here also
    // proves that the calendar opened again.
    ASSERT_EQ(run(open + "press DailySignRow.DownClaim\nwait 1.5\npress CongratulationPaypalController.DownCollectFree\nwait 6\n", "open:150:free"), 0)
        << readFile(dir + "/err.txt");
    EXPECT_EQ(store()->getInt("SignInDay", 0), 1);
    EXPECT_EQ(store()->getInt("QX_SDK_cash_amount", 0), 150);
    // The same day: the calendar stays shut.
    EXPECT_EQ(run(open + "press DailySignRow.DownClaim\n", "open:150:free"), 2);
    EXPECT_EQ(store()->getInt("SignInDay", 0), 1);
}

TEST_F(GrantRun, TheCalendarsCloseAndBackKeepTheDayDueAndPastDaysShowWhetherTheyWereCollected) {
    const std::string open = std::string(k_Start) + "wait 1\n";
    const std::string claim = "press DailySignRow.DownClaim\nwait 1.5\n";
    auto rows = [&](const std::string& i_Trace) {
        const auto calendars = events("SignInCalendar", i_Trace);
        std::vector<std::string> out;
        // The last calendar event counts. If the calendar never opened the list is empty and
        // cannot match an expected one.
        if (!calendars.empty())
            for (const auto& r : calendars.back()["Rows"]) out.push_back(r.get<std::string>());
        return out;
    };
    // The day a day ago, as a launch a day later finds it.
    auto dayLater = [&] { store()->setString("DateSignInV5", VarnokSDKSlim::PackedDateTime::ToText(std::time(nullptr) - 25 * 3600)); };
    // Six rows before any day is used: the first can be claimed and the others lie ahead.
    const std::vector<std::string> first = {"Current", "Next", "Next", "Next", "Next", "Next"};

    // Closed, then closed by Back on the next launch: no day used, the calendar comes back.
    ASSERT_EQ(run(open + "press DailySignContent.Close\nwait 1\nsnapshot\n", "open:150:free", "close.jsonl"), 0) << readFile(dir + "/err.txt");
    EXPECT_EQ(rows("close.jsonl"), first);
    ASSERT_EQ(run(open + "key back\nwait 1\n", "open:150:free", "back.jsonl"), 0) << readFile(dir + "/err.txt");
    EXPECT_EQ(rows("back.jsonl"), first);
    // Back is reported as a press of the calendar's own close button, so both ways out should
    // leave the same state.
    const auto backs = events("BackKey", "back.jsonl");
    ASSERT_EQ(backs.size(), 1u);
    EXPECT_EQ(backs[0]["pressed"], "DailySignContent.Close");
    // The rows compared above prove that both traces exist, so these empty lists really mean that
    // no day was used.
    EXPECT_TRUE(events("SignInDay", "close.jsonl").empty());
    EXPECT_TRUE(events("SignInDay", "back.jsonl").empty());
    EXPECT_EQ(store()->getInt("SignInDay", 0), 0);

    // Day 1 collected; a day later day 2 declined; a day later both show as they went.
    ASSERT_EQ(run(open + claim + "press CongratulationPaypalController.DownCollectFree\nwait 6\n", "open:150:free", "day1.jsonl"), 0)
        << readFile(dir + "/err.txt");
    // The child process reads its own clock, so the stored date is moved back 25 hours instead, a
    // little over a full day. The day count is left as the last run saved it.
    dayLater();
    ASSERT_EQ(run(open + claim + "wait 3\npress CongratulationPaypalController.DownNoThanks\nwait 2\n", "open:150:free", "day2.jsonl"), 0)
        << readFile(dir + "/err.txt");
    // The rows are recorded as the calendar opens, before this run's claim, so day 2 still shows
    // as Current.
    EXPECT_EQ(rows("day2.jsonl"), (std::vector<std::string>{"Claimed", "Current", "Next", "Next", "Next", "Next"}));
    dayLater();
    ASSERT_EQ(run(open + "press DailySignContent.Close\nwait 1\n", "open:150:free", "day3.jsonl"), 0) << readFile(dir + "/err.txt");
    // Declining the amount used up day 2 without pay: it shows as Missed and day 3 becomes the
    // current one.
    EXPECT_EQ(rows("day3.jsonl"), (std::vector<std::string>{"Claimed", "Missed", "Current", "Next", "Next", "Next"}));
    const auto day1 = events("SignInDay", "day1.jsonl"), day2 = events("SignInDay", "day2.jsonl");
    ASSERT_EQ(day1.size(), 1u);
    ASSERT_EQ(day2.size(), 1u);
    EXPECT_EQ(day1[0]["Collected"], true);
    EXPECT_EQ(day2[0]["Collected"], false);
    // Both used days count, while the cash stays at 150 instead of 300.
    EXPECT_EQ(store()->getInt("SignInDay", 0), 2);
    EXPECT_EQ(store()->getInt("QX_SDK_cash_amount", 0), 150) << "only day 1 paid";
}

TEST_F(GrantRun, TheLedgerListsEveryRewardOnceAndAnEmptyFolderSaysSo) {
    // Asked before any run, while the data folder has no settings yet.
    EXPECT_NE(ledger().find("no settings in"), std::string::npos);
    shutCalendar();
    // A claim without a currency pays coins. Each currency keeps its own balance, so the rows end
    // at 40 and 7 rather than 47.
    ASSERT_EQ(run(std::string(k_Start) + "claim 40\nclaim 7 cash\nwait 3\n", "open:150:free"), 0) << readFile(dir + "/err.txt");
    const std::string printed = ledger();
    EXPECT_NE(printed.find("Script  Coins  +40  balance 40"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Script  Cash  +7  balance 7"), std::string::npos) << printed;
    EXPECT_EQ(events("GrantPaid").size(), 2u);
    // The ring keeps the newest rows once it is full.
    {
        // The block closes the store before the game opens the same folder.
        auto s = store();
        // Moves the write position on as if many rows had been written, which spares the test from
        // making them. The next claim then lands on the oldest row, the one with +40.
        s->setInt("GrantLedger.Next", 200);
    }
    ASSERT_EQ(run(std::string(k_Start) + "claim 3\nwait 3\n", "open:150:free"), 0);
    const std::string wrapped = ledger();
    // The row that explained the first 40 coins is gone, yet the balance reads 40 + 3 = 43, so it
    // does not depend on the rows still kept.
    EXPECT_NE(wrapped.find("Coins  +3  balance 43"), std::string::npos) << wrapped;
    EXPECT_EQ(wrapped.find("+40"), std::string::npos) << "the oldest row went first";
}

TEST_F(GrantRun, FifosDevicesAndHugeFilesInTheDataFolderAreRefusedAtOnceAndTheGamePlays) {
    const fs::path data = fs::path(dir) / "data";
    fs::create_directories(data);
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here, so
    // a game that simply opened it would hang this test.
    ASSERT_EQ(::mkfifo((data / "cashout.json").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((data / "ads_network.json").c_str(), 0600), 0);
    { std::ofstream(data / "qx_config.dat").put('x'); }
    // 3 << 30 is 3 GiB. Growing the file by its size alone leaves a hole on file systems that
    // support it, so hardly any disk is used.
    fs::resize_file(data / "qx_config.dat", uint64_t{3} << 30);
    // No script is needed: the run ends by itself after 30 frames, and status 0 shows that the
    // refused files did not stop it.
    const std::string command = std::string(MERGE_GAME_BINARY) + " --headless --frames 30 --data-dir " + data.string() + " >/dev/null 2>" + dir + "/err.txt";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << readFile(dir + "/err.txt");
    const std::string err = readFile(dir + "/err.txt");
    EXPECT_NE(err.find("cashout.json in the data folder is a FIFO, not a regular file"), std::string::npos) << err;
    EXPECT_NE(err.find("ads_network.json: is a FIFO, not a regular file"), std::string::npos) << err;
    // /dev/zero as the settings: refused as a device, not read without end.
    fs::remove(data / "cashout.json");
    // The name is an ordinary link, so the check has to look at what it leads to; the expected
    // message names a device.
    fs::create_symlink("/dev/zero", data / "cashout.json");
    const int again = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(again) && WEXITSTATUS(again) == 0);
    EXPECT_NE(readFile(dir + "/err.txt").find("cashout.json in the data folder is a device, not a regular file"), std::string::npos);
}

TEST_F(GrantRun, SimulatorWorkersDieWithAKilledRun) {
    // The shell starts the simulator in the background and prints its process id, the only text on
    // the pipe because the simulator's own output is discarded. The simulator is thus not a direct
    // child of this test, which therefore watches /proc instead of waiting on it.
    const std::string command = std::string(MERGE_GAME_BINARY) + " --simulate 400 --jobs 2 --out " + dir + "/sim >/dev/null 2>&1 & echo $!";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    int pid = 0;
    ASSERT_EQ(std::fscanf(pipe, "%d", &pid), 1);
    ::pclose(pipe);
    std::vector<int> workers;
    // Looks every 20 ms, for about 4 s at most, and stops as soon as one worker is listed.
    for (int i = 0; i < 200 && workers.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
        for (int child; children >> child;) workers.push_back(child);
    }
    ::kill(pid, SIGKILL);
    // Checked after the kill, so that a run which started no worker is not left behind. SIGKILL
    // cannot be caught, so the parent had no chance to stop its workers and they must end without
    // its help.
    ASSERT_FALSE(workers.empty()) << "no worker started";
    bool anyAlive = true;
    for (int i = 0; i < 100 && anyAlive; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Each round starts from none alive, and one living worker is enough to go on waiting, for
        // about 2 s in all.
        anyAlive = false;
        for (int w : workers) {
            // Gone, or a zombie waiting for its new parent to reap it.
            std::ifstream stat("/proc/" + std::to_string(w) + "/stat");
            std::string pidText, name, state;
            // The third field of the line is the process state. If the process is gone the read
            // fails and it counts as dead.
            if (stat >> pidText >> name >> state && state != "Z") anyAlive = true;
        }
    }
    EXPECT_FALSE(anyAlive) << "a worker outlived its run";
}

}  // namespace
