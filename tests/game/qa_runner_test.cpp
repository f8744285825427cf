// The QA runner tells the truth: a press on a covered object stops the run and names what
// covers it, and a board set by script updates every display of the board.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/display/TextLabel.h"
#include "engine/services/Json.h"
#include "tests/game/GameFixture.h"
#include "tests/game/GameRun.h"

namespace {

namespace fs = std::filesystem;

struct RunOutcome {
    int status = -1;
    std::string err, trace;
};

// Runs the game once on the script and returns its exit status, its error text and the trace.
// Script, save data and trace lie under i_Dir, so runs given different directories do not share
// saves.
RunOutcome runScript(const std::string& i_Dir, const std::string& i_Script) {
    fs::create_directories(i_Dir);
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before the game reads it.
    std::ofstream(i_Dir + "/script.txt") << i_Script;
    const testing_game::GameRun r =
        testing_game::runGame("--headless --data-dir " + i_Dir + "/data --script " + i_Dir + "/script.txt --trace " + i_Dir + "/t.jsonl", i_Dir);
    return {r.status, r.err, testing_game::readText(i_Dir + "/t.jsonl")};
}

struct QaRunner : ::testing::Test {
    void SetUp() override { dir = testing_game::freshDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

}  // namespace

TEST_F(QaRunner, APressOnACoveredObjectStopsTheRunAndSaysWhatCoversIt) {
    struct Case {
        const char* script;
        int line;
        const char* cover;
    };
    const Case cases[] = {
        {"wait 0.1\npress ButtonPlay\n", 2, "CanvasFade"},  // the start-up fade still covers the welcome screen
        {"wait 0.6\npress ButtonPlay\nwait 0.6\npress ButtonRestart\n", 4, "no active object"},
        {"wait 0.6\npress ButtonPlay\nwait 0.6\npress ButtonOnOff\nwait 0.5\npress ItemIcon.Add\n", 6, "SettingsPanel/Dim covers it"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // A directory per case (0, 1, 2) keeps the saves of one run out of the next.
        const RunOutcome r = runScript(dir + "/" + std::to_string(i++), c.script);
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.err.find("script.txt:" + std::to_string(c.line) + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.cover), std::string::npos) << r.err;
    }
    // The first case's press again, half a second later. It succeeds, so what stopped it there was
    // the cover and not the button.
    const RunOutcome clear = runScript(dir + "/clear", "wait 0.6\npress ButtonPlay\n");
    EXPECT_EQ(clear.status, 0) << clear.err;
}

TEST_F(QaRunner, ABoardSetByScriptUpdatesTheHighestNumber) {
    const RunOutcome r = runScript(dir, "wait 0.6\npress ButtonPlay\nwait 0.6\nboard 9 1 2 3 1  3 4 1 2 3  1 2 3 4 1  3 4 1 2 3  1 2 3 4 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The 9 on the board is reported as index 8, one less than the number shown.
    EXPECT_NE(r.trace.find("\"e\":\"InitListeners\",\"CellIndexMax\":8"), std::string::npos) << "announced as a fresh board";
}

using BoardDisplay = testing_game::GameFixture;

TEST_F(BoardDisplay, AReplacedBoardShowsItsHighestNumber) {
    setBoard({12, 1, 2, 3, 1, 3, 4, 1, 2, 3, 1, 2, 3, 4, 1, 3, 4, 1, 2, 3, 1, 2, 3, 4, 1});
    // No frame runs between this call and the reading of the label, so the display has to be right
    // when the call returns.
    field().BoardReplaced();
    auto* highest = m_App->scene().find("IndexMax");
    ASSERT_NE(highest, nullptr);
    EXPECT_EQ(highest->getComponent<engine::TextLabel>()->text(), "12");
}
