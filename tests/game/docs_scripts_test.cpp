// The README's pictures come from scripts in docs/; each must still run to its end on the
// current game and write every picture it names (into a folder of the test's own).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/GameFixture.h"
#include "tests/game/GameRun.h"

namespace {

namespace fs = std::filesystem;

// Reads the script line by line and keeps the second word of each line whose first word is
// screenshot, in script order. A path ends at the first blank, and a line with fewer than two
// words adds nothing.
std::vector<std::string> picturesNamed(const fs::path& i_Script) {
    std::vector<std::string> out;
    std::ifstream in(i_Script);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string command, path;
        if (words >> command >> path && command == "screenshot") out.push_back(path);
    }
    return out;
}

TEST(DocsScripts, EveryPictureScriptRunsToItsEndAndWritesItsPictures) {
    struct Case {
        const char* script;
        const char* flags;
        const char* before;  // a first run on the same folder, its script lines
    } cases[] = {
        {"screenshots.txt", "--seed 3", ""},
        {"claw-machine.txt", "--seed 2", ""},
        {"cash-screenshots.txt", "--seed 3 --dev-cash open:275:video", ""},
        {"daily-signin.txt", "--seed 3 --dev-cash open:150:free", "store int SignInDay 2\nstore int SignInCollectedRows 2\nstore text DateSignInV5 UnSet\n"},
        {"cross-promo.txt", "--seed 3", "wait 0.5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const fs::path dir = testing_game::freshDataDir(std::string("docs-") + c.script);
        fs::create_directories(dir / "docs");
        const fs::path script = fs::path(MERGE_SOURCE_ROOT) / "docs" / c.script;
        // The cd makes data, before.txt, out.txt and relative picture paths land in the test's
        // folder, which is why the script itself is named by a path built from MERGE_SOURCE_ROOT.
        const std::string game = std::string("cd ") + dir.string() + " && " + MERGE_GAME_BINARY + " --headless --data-dir data ";
        if (*c.before) {
            std::ofstream(dir / "before.txt") << c.before;
            // Both runs share the data folder, so what this one stores is there for the pictured
            // run.
            ASSERT_EQ(std::system((game + "--script before.txt >/dev/null 2>&1").c_str()), 0);
        }
        const int raw = std::system((game + c.flags + " --script " + script.string() + " >out.txt 2>err.txt").c_str());
        // std::system returns a wait status, so a game ended by a signal fails here before any
        // exit code is read.
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << testing_game::readText(dir / "err.txt");
        const auto pictures = picturesNamed(script);
        // Without this check a script that names no picture would pass, as the loop below would
        // test nothing.
        EXPECT_FALSE(pictures.empty());
        // A missing file counts as 0 bytes, because fs::file_size would throw on it.
        for (const std::string& p : pictures) EXPECT_GT(fs::exists(dir / p) ? fs::file_size(dir / p) : 0, 1000u) << p;
        fs::remove_all(dir);
    }
}

}  // namespace
