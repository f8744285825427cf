/*
 * Tests loading settings from JSON text and files into plain records. Small record types in cfg
 * describe their fields to a JsonReader, and the tests feed them text and compare the resulting
 * values or the exact error message. The rules under test are that missing keys keep defaults,
 * wrong types name their place, and a failed load leaves the record as it was.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/services/Json.h"

namespace fs = std::filesystem;

namespace cfg {

// The three defaults differ from each other, so a missing or swapped channel shows up in a
// comparison.
struct Rgb {
    float r = 0.1f, g = 0.2f, b = 0.3f;
    bool operator==(const Rgb&) const = default;
};

// A free function in the record's own namespace, which is where argument-dependent lookup finds
// it. Board uses a member read instead, so both ways of describing a record are covered.
void readJson(engine::JsonReader& io_Reader, Rgb& io_Value) {
    io_Reader.field("r", io_Value.r);
    io_Reader.field("g", io_Value.g);
    io_Reader.field("b", io_Value.b);
}

// Read from its number, not its name: 2 gives Star, while the text "Star" is refused.
enum class Shape : int { Square = 0, Round = 1, Star = 2 };

struct Board {
    int columns = 7;
    int rows = 9;
    Shape shape = Shape::Round;
    // Starts with one white item, so a test can tell whether a loaded array replaces the old
    // contents or builds on them.
    std::vector<Rgb> cellColors = {Rgb{1, 1, 1}};

    void read(engine::JsonReader& io_Reader) {
        io_Reader.field("Columns", columns);
        io_Reader.field("Rows", rows);
        io_Reader.field("Shape", shape);
        io_Reader.field("CellColors", cellColors);
    }
};

struct Settings {
    int mergeCount = 3;
    float speed = 1.5f;
    double gravity = 9.81;
    bool sound = true;
    std::string title = "Untitled";
    std::uint8_t alpha = 200;
    std::int64_t bigScore = 0;
    std::vector<int> goals = {10, 20};
    std::array<int, 2> pair = {1, 2};
    Board board;
};

void readJson(engine::JsonReader& io_Reader, Settings& io_Value) {
    io_Reader.field("MergeCount", io_Value.mergeCount);
    io_Reader.field("Speed", io_Value.speed);
    io_Reader.field("Gravity", io_Value.gravity);
    io_Reader.field("Sound", io_Value.sound);
    io_Reader.field("Title", io_Value.title);
    io_Reader.field("Alpha", io_Value.alpha);
    io_Reader.field("BigScore", io_Value.bigScore);
    io_Reader.field("Goals", io_Value.goals);
    io_Reader.field("Pair", io_Value.pair);
    io_Reader.field("Board", io_Value.board);
}

} // namespace cfg

namespace {

// Only a label for the messages; the text loads never open this path.
const std::string k_Source = "assets/config/Game.json";

// Starts from a record of defaults on every call. "Settings" becomes the root of the places in
// messages, as in Settings.Board.Shape.
cfg::Settings load(const std::string& i_Text, std::vector<std::string>* o_Unknown = nullptr) {
    cfg::Settings settings;
    engine::loadConfigText(i_Text, k_Source, settings, o_Unknown, "Settings");
    return settings;
}

// A load that unexpectedly succeeds returns a text that matches no expected message, so the case
// fails with a readable difference.
std::string errorOf(const std::string& i_Text) {
    try {
        load(i_Text);
    } catch (const engine::ConfigError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(JsonConfig, MissingKeysKeepDefaultsAtEveryLevel) {
    const cfg::Settings s = load(R"({
        // designers may leave notes
        "Title": "Level pack",
        "Board": { "Rows": 11, "CellColors": [ { "r": 0.5 }, {} ] },
        "Goals": []
    })");
    const cfg::Settings defaults;
    EXPECT_EQ(s.title, "Level pack");
    EXPECT_EQ(s.mergeCount, defaults.mergeCount);
    EXPECT_EQ(s.speed, defaults.speed);
    EXPECT_EQ(s.sound, defaults.sound);
    EXPECT_EQ(s.pair, defaults.pair);
    // An empty array is a value and replaces the default of 10 and 20; only a missing key keeps
    // it.
    EXPECT_TRUE(s.goals.empty());
    EXPECT_EQ(s.board.rows, 11);
    EXPECT_EQ(s.board.columns, defaults.board.columns);
    EXPECT_EQ(s.board.shape, defaults.board.shape);
    ASSERT_EQ(s.board.cellColors.size(), 2u);
    // Array items start from the item type's defaults, not from the old vector's contents.
    EXPECT_EQ(s.board.cellColors[0], (cfg::Rgb{0.5f, 0.2f, 0.3f}));
    EXPECT_EQ(s.board.cellColors[1], cfg::Rgb{});
}

TEST(JsonConfig, ReadsEveryBuiltInType) {
    const cfg::Settings s = load(R"({
        "MergeCount": -4, "Speed": 2, "Gravity": 1.25e2, "Sound": false, "Title": "h\u00e9",
        "Alpha": 255, "BigScore": 9007199254740993, "Goals": [1, 2, 3.0], "Pair": [5, 6],
        "Board": { "Columns": 5, "Shape": 2, "CellColors": [ { "r": 1, "g": 0, "b": 0.75 } ] }
    })");
    EXPECT_EQ(s.mergeCount, -4);
    EXPECT_EQ(s.speed, 2.f);
    EXPECT_EQ(s.gravity, 125.0);
    EXPECT_FALSE(s.sound);
    // The escape in the JSON text arrives as the two UTF-8 bytes of that character.
    EXPECT_EQ(s.title, "h\xC3\xA9");
    EXPECT_EQ(s.alpha, 255);
    // This is 2 to the power 53 plus 1, which a double can't hold, so it would come out one off if
    // integers passed through floating point.
    EXPECT_EQ(s.bigScore, 9007199254740993LL);
    // The 3.0 in the text counts as an integer because it has no fraction; 3.5 is refused in the
    // next test.
    EXPECT_EQ(s.goals, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s.pair, (std::array<int, 2>{5, 6}));
    EXPECT_EQ(s.board.columns, 5);
    EXPECT_EQ(s.board.shape, cfg::Shape::Star);
    EXPECT_EQ(s.board.cellColors, (std::vector<cfg::Rgb>{{1.f, 0.f, 0.75f}}));
}

TEST(JsonConfig, TypeMismatchNamesFilePlaceFieldAndExpectation) {
    struct Case {
        const char* json;
        const char* message;
    };
    const std::string at = k_Source + ": at ";
    // A wrong type says just what was expected, while a number that doesn't fit also gives the
    // range: "three" against 3.5 for MergeCount. Nothing is converted quietly, so 1 isn't true and
    // 256 doesn't wrap to 0 in Alpha. Places count items from 0, so the third colour is
    // CellColors[2].
    const Case cases[] = {
        {R"({"MergeCount": "three"})", "Settings.MergeCount: expected an integer, found string \"three\""},
        {R"({"MergeCount": 3.5})",
         "Settings.MergeCount: expected an integer from -2147483648 to 2147483647, found number 3.5"},
        {R"({"MergeCount": 3000000000})",
         "Settings.MergeCount: expected an integer from -2147483648 to 2147483647, found integer 3000000000"},
        {R"({"MergeCount": null})", "Settings.MergeCount: expected an integer, found null"},
        {R"({"Alpha": 256})", "Settings.Alpha: expected an integer from 0 to 255, found integer 256"},
        {R"({"Alpha": -1})", "Settings.Alpha: expected an integer from 0 to 255, found integer -1"},
        {R"({"Speed": "fast"})", "Settings.Speed: expected a number, found string \"fast\""},
        {R"({"Speed": 1e39})", "Settings.Speed: expected a number within +/-3.4028234663852886e+38, found number 1e+39"},
        {R"({"Sound": 1})", "Settings.Sound: expected true or false, found integer 1"},
        {R"({"Title": ["a"]})", "Settings.Title: expected a string, found an array of 1 item"},
        {R"({"Goals": {"a": 1}})", "Settings.Goals: expected an array, found an object"},
        {R"({"Goals": [1, "x"]})", "Settings.Goals[1]: expected an integer, found string \"x\""},
        {R"({"Pair": [1, 2, 3]})", "Settings.Pair: expected an array of 2 items, found an array of 3 items"},
        {R"({"Board": 3})", "Settings.Board: expected an object, found integer 3"},
        {R"({"Board": {"Shape": "Star"}})", "Settings.Board.Shape: expected an integer, found string \"Star\""},
        {R"({"Board": {"CellColors": [{}, {}, {"g": "x"}]}})",
         "Settings.Board.CellColors[2].g: expected a number, found string \"x\""},
        {R"([1, 2])", "Settings: expected an object, found an array of 2 items"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf(c.json), at + c.message) << c.json;
    }
}

TEST(JsonConfig, FailedLoadLeavesRecordUntouched) {
    cfg::Settings s;
    s.title = "kept";
    EXPECT_THROW(engine::loadConfigText(R"({"Title": "changed", "MergeCount": 5, "Sound": "yes"})", k_Source, s),
                 engine::ConfigError);
    EXPECT_EQ(s.title, "kept");
    // MergeCount is read before Sound fails, so finding the default 3 shows that values already
    // read don't reach the caller's record.
    EXPECT_EQ(s.mergeCount, 3);
}

TEST(JsonConfig, MalformedJsonNamesLineAndColumn) {
    struct Case {
        const char* json;
        const char* where;
    };
    // Lines and columns count from 1. In the first case the comma stands where a value should, at
    // column 12, and in the second the text ends just past column 15. In the last case the letters
    // "tr" could still begin "true", so the error falls on the third letter, column 6.
    const Case cases[] = {
        {"{\n  \"MergeCount\": 3,\n  \"Speed\": ,\n}", "line 3, column 12"},
        {"{\"Title\": \"open", "line 1, column 16"},
        {"{\n\"a\": 1\n", "line 3, column 1"},
        {"{} trailing", "line 1, column 6"},
    };
    for (const Case& c : cases) {
        const std::string message = errorOf(c.json);
        // Only the start of the message is compared, which leaves the parser's own wording after
        // the place free to change.
        EXPECT_EQ(message.rfind(k_Source + ": malformed JSON at " + c.where + ": ", 0), 0u) << message;
    }
}

TEST(JsonConfig, UnknownKeysAreCollectedWithTheirPlaces) {
    std::vector<std::string> unknown;
    const cfg::Settings s = load(R"({
        "MergeCount": 4, "Extra": 1,
        "Board": { "Foo": {"deep": 1}, "CellColors": [ {"r": 1}, {"alpha": 1} ] }
    })",
                                 &unknown);
    EXPECT_EQ(s.mergeCount, 4);
    // Sorted so that the test doesn't depend on the order in which keys are reported. An unknown
    // object counts once, which is why "deep" inside Foo isn't listed.
    std::sort(unknown.begin(), unknown.end());
    EXPECT_EQ(unknown, (std::vector<std::string>{"Settings.Board.CellColors[1].alpha", "Settings.Board.Foo",
                                                 "Settings.Extra"}));
}

class JsonConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "json-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_Dir); }
    fs::path m_Dir;
};

TEST_F(JsonConfigFileTest, LoadsFileAndReportsFailuresByPath) {
    const std::string good = (m_Dir / "Game.json").string();
    std::ofstream(good) << R"({"MergeCount": 6, "Unused": true})";
    cfg::Settings s;
    // The file holds an unknown key and no list is passed to collect it, yet the load succeeds.
    engine::loadConfigFile(good, s);
    EXPECT_EQ(s.mergeCount, 6);

    const std::string bad = (m_Dir / "Bad.json").string();
    std::ofstream(bad) << R"({"MergeCount": "six"})";
    try {
        engine::loadConfigFile(bad, s, nullptr, "Settings");
        FAIL() << "no error";
    } catch (const engine::ConfigError& e) {
        EXPECT_EQ(std::string(e.what()), bad + ": at Settings.MergeCount: expected an integer, found string \"six\"");
    }

    const std::string missing = (m_Dir / "Missing.json").string();
    try {
        engine::loadConfigFile(missing, s);
        FAIL() << "no error";
    } catch (const engine::ConfigError& e) {
        // Looks only for the path, since the rest of the text isn't fixed here.
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }

    EXPECT_TRUE(engine::tryLoadConfigFile(good, s));
    // The value 1 is neither the 6 of the good file nor the default 3, so a failed load that wrote
    // or reset the record would be noticed.
    s.mergeCount = 1;
    EXPECT_FALSE(engine::tryLoadConfigFile(bad, s));
    EXPECT_FALSE(engine::tryLoadConfigFile(missing, s));
    EXPECT_EQ(s.mergeCount, 1);
}

} // namespace
