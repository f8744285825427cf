// Engine pieces that stand between outside input and the game: log lines, counters, JSON, the
// analytics file's size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Saturating.h"
#include "engine/sdk/GameAnalytics.h"
#include "engine/services/DataFolder.h"
#include "engine/services/Json.h"

namespace fs = std::filesystem;

// Control bytes come out as \x and two hex digits, one group per byte, while printable UTF-8 such
// as é and € passes unchanged. A newline inside a logged key therefore can't start a second line
// that looks like a real entry.
TEST(LogLines, OutsideTextIsEscapedSoItCannotForgeOrSteer) {
    struct Case {
        std::string in, out;
    };
    // U+009B is a control character stored as two bytes, so both are escaped. Its literal is split
    // because the compiler would read \x9b31 as one long hex escape. The nul case passes its
    // length, 8, or the string would end at the zero byte.
    const Case cases[] = {
        {"key\n[error] fake line", "key\\x0a[error] fake line"},
        {"red \x1b[31m text\r", "red \\x1b[31m text\\x0d"},
        {"csi \xc2\x9b" "31m", "csi \\xc2\\x9b31m"},
        {"caf\xc3\xa9 \xe2\x82\xac ok", "caf\xc3\xa9 \xe2\x82\xac ok"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::Log::printable(c.in), c.out);

    std::string seen;
    engine::Log::setEnabled(true);
    engine::Log::setSink([&](engine::Log::eLevel, const std::string& i_Line) { seen = i_Line; });
    engine::Log::warn("stored key 'a\nb'");
    // The sink holds a reference to the local string, so it is removed before that string goes
    // away.
    engine::Log::setSink({});
    EXPECT_EQ(seen, "stored key 'a\\x0ab'");
}

TEST(Saturating, StopsAtTheLimitsInsteadOfWrapping) {
    EXPECT_EQ(engine::saturatingAdd(INT_MAX, 1), INT_MAX);
    EXPECT_EQ(engine::saturatingAdd(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(engine::saturatingAdd(40, 2), 42);
    EXPECT_EQ(engine::saturatingSub(INT_MIN, 1), INT_MIN);
    EXPECT_EQ(engine::saturatingSub(INT_MAX, -1), INT_MAX);
    // 1073741823 * 3 is 3221225469, past INT_MAX at 2147483647, so the result stays at the limit.
    EXPECT_EQ(engine::saturatingMul(INT_MAX / 2, 3), INT_MAX);
    EXPECT_EQ(engine::saturatingMul(INT_MAX / 2, -3), INT_MIN);
    EXPECT_EQ(engine::saturatingMul(-7, 6), -42);
}

TEST(JsonNumbers, NumbersBeyondADoubleAreAConfigurationError) {
    for (const char* text : {"{\"a\": 1e999}", "{\"a\": -1e400}", "[1e309]"}) {
        try {
            engine::parseJsonText(text, "file.json");
            FAIL() << text << " was taken";
        } catch (const engine::ConfigError& e) {
            // Searching backwards from position 0 can match only at the front, so the message has
            // to begin with the file name given to the parser.
            EXPECT_EQ(std::string(e.what()).rfind("file.json: ", 0), 0u) << e.what();
        }
    }
}

TEST(AnalyticsFile, TurnsOverPastItsCapInsteadOfGrowingForEver) {
    const fs::path dir = fs::temp_directory_path() / ("merge-analytics-cap-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / engine::GameAnalytics::k_FileName;
    // Earlier launches left the file just under its cap.
    std::ofstream(file) << std::string(engine::GameAnalytics::k_MaxFileBytes - 10, 'x') << '\n';
    engine::Log::setEnabled(false);
    engine::GameAnalytics::reset();
    engine::GameAnalytics::setDataFolder(engine::DataFolder(dir.string()));
    engine::GameAnalytics::initialize({}, {}, {});
    engine::GameAnalytics::addDesignEvent("Level:Start");
    engine::GameAnalytics::addDesignEvent("Level:Again");
    engine::GameAnalytics::reset();
    EXPECT_TRUE(fs::exists(fs::path(file.string() + ".1")));
    EXPECT_LT(fs::file_size(file), 1000u);
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Level:Again"), std::string::npos) << "new events go to the fresh file: " << text;
    // The old file held k_MaxFileBytes - 10 letters and a newline. This exact size shows it was
    // moved aside whole, before any new event was appended.
    EXPECT_EQ(fs::file_size(fs::path(file.string() + ".1")), engine::GameAnalytics::k_MaxFileBytes - 9);
    fs::remove_all(dir);
}
