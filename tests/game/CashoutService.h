/*
 * Spawns the Python cash-out script as a child process and takes the appearance of its settings
 * file as the sign that it is ready. One object holds one child at a time: starting again stops
 * the previous one, and the destructor stops whatever is left. Keep the object alive for as long
 * as the test needs the service.
 */
#pragma once
// Starts the development cash-out service for a test (a free port, its own folder) and stops it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testing_game {

class CashoutService {
public:
    // Writes cashout.json into i_DataDir once it listens; false when it did not come up in 10 s.
    bool start(const std::string& i_DataDir, const std::string& i_Folder, std::vector<std::string> i_Flags = {}) {
        stop();
        const std::filesystem::path settings = std::filesystem::path(i_DataDir) / "cashout.json";
        // A file left by an earlier run would pass for readiness at once.
        std::filesystem::remove(settings);
        std::vector<std::string> args = {"python3", std::string(MERGE_SOURCE_ROOT) + "/tools/cashout_service.py", "--data-dir", i_DataDir,
                                         "--folder", i_Folder};
        args.insert(args.end(), i_Flags.begin(), i_Flags.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of args, which must stay unchanged until the spawn.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const int failed = posix_spawnp(&m_Pid, "python3", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed) {
            m_Pid = -1;
            return false;
        }
        // On a timeout the child is left running until stop().
        for (int i = 0; i < 200; ++i) {
            if (std::filesystem::exists(settings)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void stop() {
        if (m_Pid <= 0) return;
        ::kill(m_Pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && ::waitpid(m_Pid, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Zero means still running after about 2 s; a child already reaped by the loop gives -1
        // here and is not killed.
        if (::waitpid(m_Pid, &status, WNOHANG) == 0) {
            ::kill(m_Pid, SIGKILL);
            ::waitpid(m_Pid, &status, 0);
        }
        m_Pid = -1;
    }
    ~CashoutService() { stop(); }

private:
    pid_t m_Pid = -1;
};

}  // namespace testing_game
