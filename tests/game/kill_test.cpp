// The game killed at any moment (start-up, play, quit) keeps a consistent prefix of what it
// wrote, and the next start finds its folder free and its file sound. Killed at random moments
// of every reward flow, the stored balance and the marks of the reward are from before it or
// after it, never half, never twice.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"
#include "game/frame/Grant.h"
#include "tests/game/CashoutService.h"
#include "tests/game/GameFixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int k_Writes = 120;

pid_t startGame(const std::vector<std::string>& i_Args) {
    std::vector<char*> argv;
    std::string binary = MERGE_GAME_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> args = i_Args;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, binary.c_str(), &files, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

int finish(pid_t i_Pid) {
    int status = 0;
    waitpid(i_Pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A played game with a numbered write after every step, so a reader can tell what came first.
std::string scriptText() {
    std::string text = "wait 0.6\npress ButtonPlay\nwait 0.4\n";
    for (int i = 0; i < k_Writes; ++i) {
        // The frames between writes spread them over the run, so kills land between them.
        text += "store int K" + std::to_string(i) + " " + std::to_string(i) + "\nwait 0.5\n";
        if (i % 12 == 0) text += "tap " + std::to_string(i % 5) + " " + std::to_string((i / 5) % 5) + "\nrest\n";
    }
    return text;
}

}  // namespace

TEST(KillTest, EveryKilledRunLeavesAPrefixAndTheNextStartPlays) {
    engine::Log::setEnabled(false);
    const fs::path root = testing_game::freshDataDir("kill");
    fs::create_directories(root);
    const std::string script = (root / "play.txt").string();
    std::ofstream(script) << scriptText();

    // One whole run tells how long a run lasts; kills are spread over that span.
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(finish(startGame({"--headless", "--seed", "3", "--data-dir", (root / "whole").string(), "--script", script})), 0);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
    {
        auto store = engine::SettingsStore::open((root / "whole").string());
        ASSERT_EQ(store->getInt("K" + std::to_string(k_Writes - 1), -1), k_Writes - 1);
    }

    std::mt19937 random(11);
    // On a loaded machine a run can take longer than the measured one; when no kill has landed
    // mid-run after the first rounds, further rounds stretch the span.
    constexpr int k_Rounds = 16;
    constexpr int k_MaxRounds = 48;
    int partial = 0;
    for (int round = 0; round < k_MaxRounds && (round < k_Rounds || partial == 0); ++round) {
        const fs::path data = root / ("run-" + std::to_string(round));
        const pid_t pid = startGame({"--headless", "--seed", "3", "--data-dir", data.string(), "--script", script});
        ASSERT_GT(pid, 0);
        const long stretch = 1 + round / k_Rounds;
        const auto delay = std::chrono::microseconds(span.count() * stretch * (round % k_Rounds) / k_Rounds + static_cast<long>(random() % 2000));
        std::this_thread::sleep_for(delay);
        kill(pid, SIGKILL);
        finish(pid);

        if (fs::exists(data)) {
            for (const auto& entry : fs::directory_iterator(data)) {
                EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
            }
        }
        int present = 0;
        {
            auto store = engine::SettingsStore::open(data.string());
            while (present < k_Writes && store->hasKey("K" + std::to_string(present))) {
                EXPECT_EQ(store->getInt("K" + std::to_string(present), -1), present) << "round " << round;
                ++present;
            }
            for (int i = present; i < k_Writes; ++i)
                EXPECT_FALSE(store->hasKey("K" + std::to_string(i))) << "round " << round << ": K" << i << " without K" << present;
        }
        if (present > 0 && present < k_Writes) ++partial;
        // The kill left no lock behind and nothing the next start refuses.
        EXPECT_EQ(finish(startGame({"--headless", "--frames", "2", "--data-dir", data.string()})), 0) << "round " << round;
    }
    EXPECT_GT(partial, 0) << "no kill landed mid-run; the spread of moments is off";
    fs::remove_all(root);
}

namespace {

constexpr const char* k_Start = "ads fill on\nads load-delay 0\nwait 0.6\npress ButtonPlay\nwait 1.5\n";
// Two 5s and a 4 that rises: a new highest number, which opens the cash or the coins offer.
constexpr const char* k_LevelUp = "board 5 5 4 1 2  3 4 1 2 3  1 2 3 4 1  3 4 1 2 3  1 2 3 4 1\ntap 2 4\nrest\nwait 1.5\n";

struct Mark {
    std::string key;
    int after;  // the value once the reward is paid; before it the key is absent
};

struct GrantFlow {
    std::string name;
    std::string script;
    std::string devCash;  // empty: no cash feature
    bool calendarShut;    // signed in already, so the daily calendar stays shut
    std::string reason;   // the ledger row of the reward
    std::string balanceKey;
    int amount;
    std::vector<Mark> marks;
    bool videoCounted;  // the reward is paid for a video counted with it
};

std::vector<GrantFlow> grantFlows() {
    const std::string start = k_Start;
    const std::string levelUp = k_LevelUp;
    return {
        {"task", "store int Score_1000_Value 1000\n" + start + "press TaskButtonRoot\nwait 1\npress TaskRow.DownClaim\nwait 8\n", "", true, "RV_Task",
         "CoinCount", 100, {{"Score_1000_Done", 1}}, true},
        {"coins claim", start + levelUp + "press CongratulationCoinsController.ClaimRewardDown\nwait 8\n", "", true, "RV_CongratulationCoins",
         "CoinCount", 60, {}, true},
        {"cash claim", start + levelUp + "press CongratulationPaypalController.DownCollectFree\nwait 6\n", "open:150:free", true,
         "CongratulationPayPal.LevelUp", "QX_SDK_cash_amount", 150, {}, false},
        {"video claim", start + levelUp + "press CongratulationPaypalController.DownCollectRV\nwait 8\n", "open:150:video", true,
         "RV_CongratulationPayPal.LevelUp", "QX_SDK_cash_amount", 150, {}, true},
        {"sign-in", start + "wait 1\npress DailySignRow.DownClaim\nwait 1.5\npress CongratulationPaypalController.DownCollectFree\nwait 6\n",
         "open:150:free", false, "CongratulationPayPal.DailyClaim", "QX_SDK_cash_amount", 150, {{"SignInDay", 1}}, false},
        {"progression step",
         "store int PPWinProgresssion 2\n" + start + "press PPProgressionButton.downClaim\nwait 1.5\npress CongratulationPaypalController.DownCollectFree\nwait 6\n",
         "open:150:free", true, "CongratulationPayPal.Progresspp", "QX_SDK_cash_amount", 150, {{"PPWinProgressionClaimed", 2}}, false},
        {"flying gift", start + "wait 22\npress PPFlyGift.DownToGift\nwait 1.5\npress CongratulationPaypalController.DownCollectFree\nwait 6\n",
         "open:150:free", true, "CongratulationPayPal.FlyPP", "QX_SDK_cash_amount", 150, {}, false},
    };
}

// The claw's prize: tickets for a watched video; every stored (tickets, videos) pair is one the
// flow passes through whole.
const char* k_ClawScript =
    "ads fill on\nads load-delay 0.2\nads outcome reward\nwait 0.8\npress ButtonPlay\nwait 1\n"
    "press GochaIconButton\nwait 0.8\npress ScreenGochaMachine.PlayWithAds\nwait 7\n"
    "hold MotorController.MoveRight 1.3\nwait 2\npress GrapplerController.TryCatch\nwait 5\n"
    "press ScreenGochaReward.WatchRVButton\nwait 7\n";

void shutCalendar(const fs::path& i_Data) {
    // Signed in already (in 2100, which reads as now): the calendar stays shut in these runs.
    engine::SettingsStore::open(i_Data.string())->setString("DateSignInV5", "-8560991620854775808");
}

std::vector<std::string> gameArgs(const fs::path& i_Data, const std::string& i_Script, const std::string& i_DevCash) {
    std::vector<std::string> args = {"--headless", "--seed", "5", "--data-dir", i_Data.string(), "--script", i_Script};
    if (!i_DevCash.empty()) {
        args.push_back("--dev-cash");
        args.push_back(i_DevCash);
    }
    return args;
}

// Empty when the stored state is the flow's before or after; otherwise what is wrong.
std::string checkGrant(const GrantFlow& i_Flow, const engine::SettingsStore& i_Store, int i_FinalBalance, bool& o_Paid) {
    int rows = 0;
    int rowBalance = 0;
    for (const auto& row : VarnokSDKSlim::Grant::Ledger(i_Store))
        if (row.Reason == i_Flow.reason) {
            ++rows;
            rowBalance = row.BalanceAfter;
            if (row.Amount != i_Flow.amount) return "ledger row of " + std::to_string(row.Amount);
        }
    if (rows > 1) return "paid " + std::to_string(rows) + " times";
    o_Paid = rows == 1;
    const int balance = i_Store.getInt(i_Flow.balanceKey, 0);
    const int videos = i_Store.getInt("TotalVideosWatched", 0);
    if (o_Paid) {
        if (balance != rowBalance || balance != i_FinalBalance) return "paid, balance " + std::to_string(balance) + " of " + std::to_string(i_FinalBalance);
        for (const Mark& m : i_Flow.marks)
            if (i_Store.getInt(m.key, -1) != m.after) return "paid without " + m.key;
        if (i_Flow.videoCounted && videos != 1) return "paid with " + std::to_string(videos) + " videos counted";
        return "";
    }
    if (balance > i_FinalBalance - i_Flow.amount) return "not in the ledger, balance " + std::to_string(balance) + " of " + std::to_string(i_FinalBalance);
    for (const Mark& m : i_Flow.marks)
        if (i_Store.hasKey(m.key) && i_Store.getInt(m.key, -1) == m.after) return m.key + " without the reward";
    if (i_Flow.videoCounted && videos != 0) return "a video counted without its reward";
    return "";
}

// Kills a run at i_Delay after its start; false when the process could not start.
bool killedRun(const std::vector<std::string>& i_Args, std::chrono::microseconds i_Delay) {
    const pid_t pid = startGame(i_Args);
    if (pid <= 0) return false;
    std::this_thread::sleep_for(i_Delay);
    kill(pid, SIGKILL);
    finish(pid);
    return true;
}

std::chrono::microseconds timedRun(const std::vector<std::string>& i_Args, int& o_Status) {
    const auto begin = std::chrono::steady_clock::now();
    o_Status = finish(startGame(i_Args));
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
}

}  // namespace

TEST(KillTest, EveryRewardFlowKilledAtAnyMomentIsStoredBeforeOrAfterNeverHalfNeverTwice) {
    engine::Log::setEnabled(false);
    const fs::path root = testing_game::freshDataDir("kill-grants");
    fs::create_directories(root);
    constexpr int k_KillsPerFlow = 12;
    std::mt19937 random(23);
    std::string report = "kills per flow (before / after the reward):\n";
    for (const GrantFlow& flow : grantFlows()) {
        SCOPED_TRACE(flow.name);
        const std::string script = (root / (flow.name + ".txt")).string();
        std::ofstream(script) << flow.script;
        const fs::path whole = root / (flow.name + "-whole");
        if (flow.calendarShut) shutCalendar(whole);
        int status = 0;
        const auto span = timedRun(gameArgs(whole, script, flow.devCash), status);
        ASSERT_EQ(status, 0);
        int finalBalance = 0;
        {
            auto store = engine::SettingsStore::open(whole.string());
            finalBalance = store->getInt(flow.balanceKey, 0);
            bool paid = false;
            ASSERT_EQ(checkGrant(flow, *store, finalBalance, paid), "");
            ASSERT_TRUE(paid) << "the uninterrupted flow pays its reward";
        }
        int before = 0, after = 0;
        for (int k = 0; k < k_KillsPerFlow; ++k) {
            const fs::path data = root / (flow.name + "-" + std::to_string(k));
            if (flow.calendarShut) shutCalendar(data);
            const long at = static_cast<long>(span.count()) * (k + 1) / k_KillsPerFlow + static_cast<long>(random() % 3000) - 1500;
            ASSERT_TRUE(killedRun(gameArgs(data, script, flow.devCash), std::chrono::microseconds(std::max(at, 0L))));
            {
                auto store = engine::SettingsStore::open(data.string());
                bool paid = false;
                EXPECT_EQ(checkGrant(flow, *store, finalBalance, paid), "") << "kill " << k << " at " << at << " us";
                ++(paid ? after : before);
            }
            // The next start plays on the state the kill left.
            EXPECT_EQ(finish(startGame({"--headless", "--frames", "2", "--data-dir", data.string()})), 0);
            fs::remove_all(data);
        }
        char line[160];
        std::snprintf(line, sizeof line, "  %-17s %2d kills: %2d before, %2d after\n", flow.name.c_str(), k_KillsPerFlow, before, after);
        report += line;
    }

    // The claw machine's ticket prize behind a video.
    const std::string clawScript = (root / "claw.txt").string();
    std::ofstream(clawScript) << k_ClawScript;
    const std::vector<std::pair<int, int>> passes = {{0, 0}, {2, 1}, {1, 1}, {2, 2}};
    int status = 0;
    shutCalendar(root / "claw-whole");
    const auto clawSpan = timedRun(gameArgs(root / "claw-whole", clawScript, ""), status);
    ASSERT_EQ(status, 0);
    int clawPaid = 0;
    for (int k = 0; k < k_KillsPerFlow; ++k) {
        const fs::path data = root / ("claw-" + std::to_string(k));
        shutCalendar(data);
        const long at = static_cast<long>(clawSpan.count()) * (k + 1) / k_KillsPerFlow + static_cast<long>(random() % 3000) - 1500;
        ASSERT_TRUE(killedRun(gameArgs(data, clawScript, ""), std::chrono::microseconds(std::max(at, 0L))));
        auto store = engine::SettingsStore::open(data.string());
        const std::pair<int, int> state = {store->getInt("TicketStashCount", 0), store->getInt("TotalVideosWatched", 0)};
        EXPECT_NE(std::find(passes.begin(), passes.end(), state), passes.end())
            << "claw kill " << k << ": tickets " << state.first << " with " << state.second << " videos";
        if (state == passes.back()) ++clawPaid;
        store.reset();
        fs::remove_all(data);
    }
    char line[160];
    std::snprintf(line, sizeof line, "  %-17s %2d kills: %2d before, %2d after\n", "claw prize", k_KillsPerFlow, k_KillsPerFlow - clawPaid, clawPaid);
    report += line;

    // A cash-out review against the development service: before it the balance is whole; while it
    // is under way its value is held; accepted, the value has left the balance once.
    testing_game::CashoutService service;
    const fs::path reviewWhole = root / "review-whole";
    ASSERT_TRUE(service.start(reviewWhole.string(), (root / "svc").string()));
    const std::string reviewScript = (root / "review.txt").string();
    std::ofstream(reviewScript) << "until QxStatus status=QX_OPEN 20\nstore int QX_SDK_cash_amount 25000\npress QxCenterIcon\n"
                                   "press QxAmountTargetImpl.ClickCashOut\ntype QxCenterCanvas.AccountInput pay@example.com\n"
                                   "type QxCenterCanvas.EmailInput me@example.com\npress QxCenterCanvas.SubmitInfo\n"
                                   "until QxReview step=accepted 10\nwait 0.5\n";
    const auto reviewArgs = [&](const fs::path& i_Data) {
        std::vector<std::string> args = gameArgs(i_Data, reviewScript, "");
        args.push_back("--cash-panels");
        return args;
    };
    const auto reviewSpan = timedRun(reviewArgs(reviewWhole), status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(engine::SettingsStore::open(reviewWhole.string())->getInt("QX_SDK_cash_amount", 0), 5000);
    int held = 0, reviewed = 0, whole = 0;
    for (int k = 0; k < k_KillsPerFlow; ++k) {
        const fs::path data = root / ("review-" + std::to_string(k));
        fs::create_directories(data);
        fs::copy_file(reviewWhole / "cashout.json", data / "cashout.json");
        const long at = static_cast<long>(reviewSpan.count()) * (k + 1) / k_KillsPerFlow + static_cast<long>(random() % 3000) - 1500;
        ASSERT_TRUE(killedRun(reviewArgs(data), std::chrono::microseconds(std::max(at, 0L))));
        auto store = engine::SettingsStore::open(data.string());
        const int cash = store->getInt("QX_SDK_cash_amount", 0);
        const int hold = store->getInt("QX_SDK_review_held_value", 0);
        const bool hasId = !store->getString("QX_SDK_review_ids", "").empty();
        const bool before = (cash == 0 || cash == 25000) && hold == 0 && !hasId;
        const bool underReview = cash == 25000 && hold == 20000 && !hasId;
        const bool after = cash == 5000 && hold == 0 && hasId;
        EXPECT_TRUE(before || underReview || after) << "review kill " << k << ": cash " << cash << ", held " << hold << ", id " << hasId;
        held += underReview ? 1 : 0;
        reviewed += after ? 1 : 0;
        whole += before ? 1 : 0;
        store.reset();
        fs::remove_all(data);
    }
    service.stop();
    std::snprintf(line, sizeof line, "  %-17s %2d kills: %2d before, %2d held under review, %2d after\n", "review", k_KillsPerFlow, whole, held,
                  reviewed);
    report += line;
    std::printf("%s", report.c_str());
    fs::remove_all(root);
}
