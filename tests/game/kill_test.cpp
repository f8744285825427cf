// The game killed at any moment (start-up, play, quit) keeps a consistent prefix of what it
// wrote, and the next start finds its folder free and its file sound.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"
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
