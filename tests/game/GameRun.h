#pragma once
// Runs the game binary as QA does (headless runner, simulator) and reads what it leaves: its
// exit status, its output and its trace.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/services/Json.h"

namespace testing_game {

// A whole file as text; empty when it cannot be read.
inline std::string readText(const std::filesystem::path& i_Path) {
    std::ifstream in(i_Path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One finished run of the binary.
struct GameRun {
    int status = -1;  // exit status; 128 + N when signal N ended it
    std::string out;  // what it printed
    std::string err;  // its log and error messages
};

// Runs the binary with i_Args (shell words) and i_Env (assignments before the command, may be
// empty); its output and log are kept in "out.txt" and "err.txt" of i_Dir, which must exist.
inline GameRun runGame(const std::string& i_Args, const std::filesystem::path& i_Dir, const std::string& i_Env = "") {
    const std::string out = (i_Dir / "out.txt").string(), err = (i_Dir / "err.txt").string();
    const std::string command = i_Env + (i_Env.empty() ? "" : " ") + MERGE_GAME_BINARY + " " + i_Args + " >" + out + " 2>" + err;
    const int raw = std::system(command.c_str());
    GameRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : (WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1);
    r.out = readText(out);
    r.err = readText(err);
    return r;
}

// The events of a trace file, in order; with a name, only the events of that name.
inline std::vector<nlohmann::json> readTrace(const std::filesystem::path& i_Path, const std::string& i_Name = "") {
    std::vector<nlohmann::json> events;
    std::ifstream in(i_Path);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json e = nlohmann::json::parse(line);
        if (i_Name.empty() || e["e"] == i_Name) events.push_back(std::move(e));
    }
    return events;
}

}  // namespace testing_game
