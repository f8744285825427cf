// Outcomes never depend on the frame rate: one script played at 30, 60 and 120 frames a second
// gives, kind by kind, the same board, health, score, coin and level-flow events and the same
// final board. Only the order of events raised in the same moment, and screen and advert timing,
// may differ.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/services/Json.h"
#include "tests/game/GameFixture.h"
#include "tests/game/GameRun.h"

namespace {

namespace fs = std::filesystem;

// "T x y": tap a cell, let the board rest, look for half a second. "C": take the coins reward
// plainly. Anything else is a script line. Two games: the first lost, the second begun.
const std::vector<std::string> k_Play = {
    "wait 0.6", "press ButtonPlay", "wait 1", "T 3 3", "C", "T 4 0", "T 2 4", "C", "T 2 1", "T 1 2", "C", "T 4 4", "T 3 2",
    "T 4 0", "T 4 1", "T 3 0", "C", "T 2 2", "C",
    // Five wasted taps on a board without a move, no video: the game is lost.
    "W", "W", "W", "W", "W", "wait 9", "press ButtonRestart", "wait 1.5", "press ButtonPlay", "wait 1", "T 3 2", "T 0 1", "T 4 1",
    "snapshot"};

std::string script() {
    std::string s;
    for (const std::string& step : k_Play) {
        if (step[0] == 'T')
            s += "tap " + step.substr(2) + "\nrest\nwait 0.5\n";
        else if (step == "C")
            s += "wait 1.2\npress CongratulationCoinsController.ClaimSimpleDown\nwait 3\n";
        else if (step == "W")
            s += "board 1 2 3 4 1  3 4 1 2 3  1 2 3 4 1  3 4 1 2 3  1 2 3 4 1\ntap 0 0\nrest\n";
        else
            s += step + "\n";
    }
    return s;
}

const std::map<std::string, std::set<std::string>> k_Kinds = {
    {"board",
     {"InitListeners", "NewMaxCellIndexListeners", "MergeStepCompletedListeners", "ComboUpdatedListeners", "MergeFinishedListeners",
      "ItemActivatedListeners", "FailAnimationCompletedListeners", "StartClickAnimationListeners", "StartWrongClickAnimationListeners",
      "StartMergeMoveListeners", "FinishMergeMoveListeners"}},
    {"health", {"UpdatedListeners"}},
    {"score", {"ScoreUpdatedListeners"}},
    {"coins", {"CoinPickUpListeners"}},
    {"level flow",
     {"OnGameReset", "OnLevelStarted", "OnLevelCompleted", "OnLevelFailed", "OnLevelFailedNoContinue", "OnLevelContinue",
      "PreLevelCompletedListeners", "PreLevelFailedNoContinueListeners", "StartFailAnimationListeners"}},
    {"final board", {"Board"}},
};

using Sequences = std::map<std::string, std::vector<std::string>>;

Sequences playAt(int i_Hertz, const std::string& i_Dir) {
    const std::string run = i_Dir + "/" + std::to_string(i_Hertz);
    fs::create_directories(run);
    std::ofstream(run + "/script.txt") << script();
    const testing_game::GameRun r = testing_game::runGame("--headless --seed 21 --dt " + std::to_string(1.0 / i_Hertz) + " --data-dir " + run +
                                                              "/data --script " + run + "/script.txt --trace " + run + "/t.jsonl",
                                                          run);
    EXPECT_EQ(r.status, 0) << i_Hertz << " Hz: " << r.err;
    Sequences out;
    std::ifstream in(run + "/t.jsonl");
    for (std::string line; std::getline(in, line);) {
        nlohmann::ordered_json e = nlohmann::ordered_json::parse(line);
        for (const auto& [kind, names] : k_Kinds)
            if (names.count(e["e"].get<std::string>())) {
                e.erase("f");
                e.erase("t");
                out[kind].push_back(e.dump());
            }
    }
    return out;
}

}  // namespace

TEST(FrameRate, OneScriptPlaysTheSameGameAtThirtySixtyAndOneHundredTwentyHertz) {
    const std::string dir = testing_game::freshDataDir("frame-rate");
    const Sequences at60 = playAt(60, dir);
    ASSERT_GT(at60.at("board").size(), 100u) << "the script plays a real game";
    ASSERT_EQ(at60.at("final board").size(), 1u);
    for (int hertz : {30, 120}) {
        const Sequences other = playAt(hertz, dir);
        for (const auto& [kind, events] : at60) {
            SCOPED_TRACE(std::to_string(hertz) + " Hz, " + kind);
            ASSERT_TRUE(other.count(kind));
            const auto& seen = other.at(kind);
            EXPECT_EQ(seen.size(), events.size());
            for (size_t i = 0; i < std::min(seen.size(), events.size()); ++i)
                if (seen[i] != events[i]) {
                    ADD_FAILURE() << "first difference at " << i << ":\n  " << seen[i] << "\n  " << events[i] << " (60 Hz)";
                    break;
                }
        }
    }
    fs::remove_all(dir);
}
