// Cash rewards in a shipped build: the settings the build places beside the assets open the
// client on an empty data folder, the data folder's own file overrides them, and without either
// the game plays with coins only and says so once.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/services/Json.h"
#include "tests/game/CashoutService.h"
#include "tests/game/GameFixture.h"
#include "tests/game/GameRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each search resumes one character after the last hit, so overlapping matches count separately:
// "aa" is found twice in "aaa".
size_t count(const std::string& i_Text, const std::string& i_Part) {
    size_t n = 0;
    for (size_t at = i_Text.find(i_Part); at != std::string::npos; at = i_Text.find(i_Part, at + 1)) ++n;
    return n;
}

struct ShippedSettings : ::testing::Test {
    void SetUp() override {
        // The running test's name goes into the path, so the tests of this fixture work in
        // separate folders.
        dir = testing_game::freshDataDir(std::string("ship-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir + "/install");
        fs::create_directories(dir + "/data");
    }
    void TearDown() override {
        // Stop comes before the removal because the service is started on folders inside dir. It
        // also runs after a failed ASSERT, when the service may not have started.
        service.stop();
        fs::remove_all(dir);
    }
    // Both output streams go to out.txt, which the next call overwrites, so output describes only
    // the latest command. The result is the exit code, or -1 when the shell did not exit normally.
    int sh(const std::string& i_Command) {
        const int raw = std::system((i_Command + " >" + dir + "/out.txt 2>&1").c_str());
        output = testing_game::readText(dir + "/out.txt");
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // The game as installed: the program with its assets beside it.
    void install() {
        fs::copy_file(MERGE_GAME_BINARY, dir + "/install/merge-game", fs::copy_options::overwrite_existing);
        // The game's modules are installed beside it.
        for (const char* module : {"libmerge_web.so", "libmerge_video.so"})
            fs::copy_file(fs::path(MERGE_GAME_BINARY).parent_path() / module, dir + "/install/" + module, fs::copy_options::overwrite_existing);
        // Only the assets folder is a link. Files that a test puts beside it land in the install
        // folder, not in the source tree.
        fs::create_directory_symlink(std::string(MERGE_SOURCE_ROOT) + "/assets", dir + "/install/assets");
    }
    int play(const std::string& i_Status) {
        // The temporary stream closes at the end of this statement, so the whole script is on disk
        // before the game starts.
        std::ofstream(dir + "/script.txt") << "until QxStatus status=" << i_Status << " 20\nwait 0.1\nsnapshot\n";
        return sh(dir + "/install/merge-game --headless --seed 3 --data-dir " + dir + "/data --script " + dir + "/script.txt --trace " + dir +
                  "/trace.jsonl");
    }
    // Gives the last status in the trace other than INITING, or an empty string if there was none,
    // which matches no expected status.
    std::string status() {
        std::ifstream in(dir + "/trace.jsonl");
        std::string last;
        for (std::string line; std::getline(in, line);) {
            const json e = json::parse(line);
            // The name test must come first: only QxStatus lines are known to carry a status, and
            // reading a missing key from a const json is not allowed.
            if (e["e"] == "QxStatus" && e["status"] != "INITING") last = e["status"];
        }
        return last;
    }

    std::string dir, output;
    testing_game::CashoutService service;
};

}  // namespace

TEST_F(ShippedSettings, TheBuildChecksTheStudiosFileAndShipsItWithItsCertificate) {
    ASSERT_TRUE(service.start(dir + "/studio", dir + "/svc"));
    const fs::path ship = dir + "/ship";
    const std::string script = dir + "/ship.cmake";
    auto runShip = [&](const std::string& i_Settings) {
        std::ofstream(script) << "include(\"" << MERGE_SOURCE_ROOT << "/cmake/CashoutSettings.cmake\")\n"
                              << "merge_ship_cashout_settings(\"" << i_Settings << "\" \"" << ship.string() << "\")\n";
        return sh("cmake -P " + script);
    };
    ASSERT_EQ(runShip(dir + "/studio/cashout.json"), 0) << output;
    const json shipped = json::parse(testing_game::readText(ship / "cashout.json"));
    // The shipped file names its certificate without a folder, and the next check finds the
    // certificate under that name beside it.
    EXPECT_EQ(shipped["caFile"], "cashout-ca.pem");
    EXPECT_EQ(testing_game::readText(ship / "cashout-ca.pem"), testing_game::readText(dir + "/svc/cert.pem"));
    // This must look at output before the next runShip replaces it.
    EXPECT_EQ(output.find(shipped["secret"].get<std::string>()), std::string::npos) << "the build never prints the secret";

    json wrong = json::parse(testing_game::readText(dir + "/studio/cashout.json"));
    // Five lowercase letters, so only the length is wrong.
    wrong["secret"] = "short";
    std::ofstream(dir + "/wrong.json") << wrong.dump();
    EXPECT_NE(runShip(dir + "/wrong.json"), 0);
    EXPECT_NE(output.find("secret is not 18 lowercase letters"), std::string::npos) << output;
    EXPECT_NE(runShip(dir + "/missing.json"), 0);
}

TEST_F(ShippedSettings, TheFileBesideTheAssetsOpensTheClientAndTheDataFoldersFileOverridesIt) {
    install();
    EXPECT_EQ(play("QX_CLOSE"), 0) << output;
    EXPECT_EQ(status(), "QX_CLOSE");
    EXPECT_EQ(count(output, "plays with coins only"), 1u) << output;
    EXPECT_NE(output.find("no cash-out settings (cashout.json) in the data folder or beside the assets"), std::string::npos) << output;

    // The studio's settings beside the assets, the certificate named relative to them.
    ASSERT_TRUE(service.start(dir + "/studio", dir + "/svc"));
    json settings = json::parse(testing_game::readText(dir + "/studio/cashout.json"));
    fs::copy_file(settings["caFile"].get<std::string>(), dir + "/install/cashout-ca.pem");
    // The game is not started from the install folder, so this bare name has to be resolved from
    // the settings file's own folder.
    settings["caFile"] = "cashout-ca.pem";
    std::ofstream(dir + "/install/cashout.json") << settings.dump();
    EXPECT_EQ(play("QX_OPEN"), 0) << output;
    EXPECT_EQ(status(), "QX_OPEN") << output;
    EXPECT_EQ(count(output, "plays with coins only"), 0u);

    // A development file in the data folder wins, also when it is wrong.
    fs::remove(dir + "/data/qx_config.dat");
    // The secret has 3 letters instead of 18. The valid file beside the assets is still there, so
    // QX_CLOSE shows that a faulty file in the data folder is not passed over in its favour.
    std::ofstream(dir + "/data/cashout.json") << R"({"baseUrl":"https://127.0.0.1:1","secret":"abc"})";
    EXPECT_EQ(play("QX_CLOSE"), 0) << output;
    EXPECT_EQ(status(), "QX_CLOSE");
    EXPECT_NE(output.find("cashout.json: secret is not 18 lowercase letters"), std::string::npos) << output;
}
