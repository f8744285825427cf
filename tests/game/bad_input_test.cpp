// The headless runner fed hostile flags, scripts and files: each is refused with a message and a
// non-zero exit, or played correctly; none crashes, hangs, or passes a failure off as success.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/services/DataFolderLock.h"
#include "engine/services/SettingsStore.h"
#include "tests/game/GameFixture.h"
#include "tests/game/GameRun.h"

namespace {

namespace fs = std::filesystem;

using testing_game::GameRun;
using testing_game::readText;

// Each test works in its own folder, named after the test and removed afterwards. Scripts and
// traces go directly into it, while data() is a subfolder that SetUp() leaves uncreated, so some
// runs start without a data folder and tests that plant files there must create it first.
struct BadInput : ::testing::Test {
    void SetUp() override {
        dir = testing_game::freshDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const std::string& i_Name, const std::string& i_Text) {
        const fs::path p = fs::path(dir) / i_Name;
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before its path is handed to a run. Binary mode keeps the bytes as given.
        std::ofstream(p, std::ios::binary) << i_Text;
        return p.string();
    }
    std::string data() const { return dir + "/data"; }
    GameRun runGame(const std::string& i_Args) { return testing_game::runGame(i_Args, dir); }
    std::string dir;
};

}  // namespace

TEST_F(BadInput, RefusedRunsSayWhyAndExitNonZero) {
    struct Case {
        const char* what;
        std::string args;
        int status;
        const char* message;
    };
    const std::string folderScript = dir + "/a-folder";
    fs::create_directories(folderScript);
    const std::string longLine = write("long-line.txt", "wait 1 #" + std::string(5000, 'x') + "\n");
    // The scripts are written while this table is being built, so all of them exist before the
    // first run. Exit status 1 stands for output that could not be written, and 2 for flags,
    // scripts or data folders that are refused.
    const Case cases[] = {
        {"trace to a full disk", "--headless --frames 20 --data-dir " + data() + " --trace /dev/full", 1, "cannot write the trace"},
        {"screenshot to a full disk", "--headless --frames 2 --data-dir " + data() + " --screenshot /dev/full", 1, "cannot write the screenshot"},
        {"script that is a folder", "--headless --data-dir " + data() + " --script " + folderScript, 2, "is a folder"},
        {"empty data folder name", "--headless --frames 1 --data-dir ''", 2, "--data-dir needs a value"},
        {"data folder that cannot be made", "--headless --frames 1 --data-dir /dev/full/x", 2, "cannot keep settings"},
        {"endless script", "--headless --data-dir " + data() + " --script /dev/urandom", 2, "longer than"},
        {"overlong script line", "--headless --data-dir " + data() + " --script " + longLine, 2, "longer than 4096"},
        {"float beyond a float", "--headless --data-dir " + data() + " --script " + write("f1.txt", "store float K 1e39\n"), 2, "within +/-3.4e38"},
        {"negative float beyond a float", "--headless --data-dir " + data() + " --script " + write("f2.txt", "store float K -3.5e38\n"), 2,
         "within +/-3.4e38"},
        {"int beyond an int", "--headless --data-dir " + data() + " --script " + write("i1.txt", "store int K 2147483648\n"), 2, "whole number"},
    };
    for (const Case& c : cases) {
        const GameRun r = runGame(c.args);
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
        // The message is checked as well as the status, since several different refusals share
        // status 2 and the wrong one could otherwise pass.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    }
}

TEST_F(BadInput, NumbersAtTheEdgesOfTheirTypesPlay) {
    // 1e-40 lies below the smallest normal float but is still above 0, so it must be neither
    // refused nor rounded to nothing. The two integers are the limits of a 32-bit int, and the
    // seed on the command line is the largest 64-bit unsigned value.
    const std::string script = write("edges.txt", "store float Tiny 1e-40\nstore int Big 2147483647\nstore int Low -2147483648\nwait 0.1\n");
    const GameRun r = runGame("--headless --seed 18446744073709551615 --data-dir " + data() + " --script " + script);
    ASSERT_EQ(r.status, 0) << r.err;
    auto store = engine::SettingsStore::open(data());
    EXPECT_GT(store->getFloat("Tiny", 0), 0.f);
    EXPECT_EQ(store->getInt("Big", 0), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so its negative cannot be
    // written directly as an int literal.
    EXPECT_EQ(store->getInt("Low", 0), -2147483647 - 1);
}

// A wait longer than an int's worth of frames still runs frames; here it runs into --frames.
TEST_F(BadInput, WaitOfMoreFramesThanAnIntHoldsRunsFrames) {
    // 3600 s at 0.0000012 s a frame is 3,000,000,000 frames, above the int limit of 2,147,483,647.
    // A count that wrapped to a negative number would end the wait at once, and the snapshot would
    // then put a Board record into the trace within the 5 frames.
    const std::string script = write("long-wait.txt", "wait 3600\nsnapshot\n");
    const std::string trace = dir + "/trace.jsonl";
    const GameRun r = runGame("--headless --frames 5 --dt 0.0000012 --data-dir " + data() + " --script " + script + " --trace " + trace);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readText(trace).find("\"e\":\"Board\""), std::string::npos) << "the wait ended before its frames ran";
}

// A data-folder file the player can edit must never stop the game from starting.
TEST_F(BadInput, UnreadableAdvertNetworkFileFallsBackToDefaults) {
    fs::create_directories(data());
    // Three different failures: a number too large for a double, JSON that breaks off, and bytes
    // that are not valid UTF-8. Each text replaces the one before in the same file.
    for (const char* text : {"{\"loadDelaySeconds\": 1e999}", "{\"fill\": [", "\xff\xfe{}"}) {
        std::ofstream(fs::path(data()) / "ads_network.json", std::ios::binary) << text;
        const GameRun r = runGame("--headless --frames 3 --data-dir " + data());
        EXPECT_EQ(r.status, 0) << text << "\n" << r.err;
        EXPECT_NE(r.err.find("ads_network.json"), std::string::npos) << "the warning names the file: " << r.err;
    }
}

TEST_F(BadInput, SecondGameOnOneDataFolderIsRefused) {
    fs::create_directories(data());
    {
        // The lock is held by the test process itself, which is why the message must name this
        // process's own id. It is released at the end of the block, and the same command is then
        // run again without it.
        auto held = engine::DataFolderLock::acquire(data());
        ASSERT_TRUE(held->held());
        const GameRun r = runGame("--headless --frames 3 --data-dir " + data());
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("in use by another running game (process " + std::to_string(::getpid()) + ")"), std::string::npos) << r.err;
    }
    const GameRun r = runGame("--headless --frames 3 --data-dir " + data());
    EXPECT_EQ(r.status, 0) << "the lock goes with its holder: " << r.err;
}

// Script and stored text reach log lines; a line break in them must not forge a line of its own.
TEST_F(BadInput, OutsideTextCannotForgeLogLines) {
    fs::create_directories(data());
    {
        // Opening the store and saving a value creates the database and its table. The block
        // closes the store before the file is opened directly below.
        auto store = engine::SettingsStore::open(data());
        store->setInt("seed", 1);
    }
    // A stored row of a type the store does not know is reported with its key.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data() + "/settings.db").c_str(), &db), SQLITE_OK);
    // The key contains a real line feed, char(10), followed by text shaped like a log line, and an
    // escape character, char(27), that a terminal would read as the start of a colour code.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO settings VALUES ('k' || char(10) || '[error] fake line' || char(27) || '[31m', 9, 1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const GameRun r = runGame("--headless --frames 2 --data-dir " + data());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("\n[error] fake line"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    // The key must still be readable in the warning, with the two control characters written out
    // as \x0a and \x1b. Dropping the whole key would satisfy the two checks above but not this
    // one.
    EXPECT_NE(r.err.find("k\\x0a[error] fake line\\x1b[31m"), std::string::npos) << r.err;
}
