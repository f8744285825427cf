/*
 * Checks how analytics events travel from the static GameAnalytics calls to three places: the
 * in-memory record, the listeners and a file with one JSON object per line. The fixture gives each
 * test a temporary folder and a log sink that sorts messages into errors and warnings. Because
 * GameAnalytics and the log are shared by the whole process, both are put back around each test.
 * Events count only after start(), which itself records one "start" event that the expected totals
 * include.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sdk/GameAnalytics.h"

namespace fs = std::filesystem;
using engine::GameAnalytics;
using Json = nlohmann::json;

namespace {

class GameAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameAnalytics::reset();
        std::string pattern = (fs::temp_directory_path() / "analytics-test-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs the string's own writable
        // buffer; the finished name is then copied to m_Parent.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Parent = pattern;
        m_LogWasEnabled = engine::Log::isEnabled();
        engine::Log::setEnabled(true);
        // Every level other than Error lands in m_Warnings, so a test that counts warnings also
        // counts any lower-level message.
        engine::Log::setSink([this](engine::Log::eLevel i_Level, const std::string& i_Message) {
            (i_Level == engine::Log::eLevel::Error ? m_Errors : m_Warnings).push_back(i_Message);
        });
    }
    void TearDown() override {
        // The sink captures this, so it must be gone before the fixture is destroyed.
        engine::Log::setSink({});
        engine::Log::setEnabled(m_LogWasEnabled);
        GameAnalytics::reset();
        fs::remove_all(m_Parent);
    }

    // Slot 1 allows two values, slot 2 one and slot 3 none; the dimension test depends on these
    // lists.
    static void start() { GameAnalytics::initialize({"ConfigVersion_0.1", "ConfigVersion_0.2"}, {"LevelComplete_1"}, {}); }

    std::vector<Json> fileLines(const fs::path& i_Root) const {
        std::vector<Json> out;
        // Flushing first puts pending events on disk before the file is read through a separate
        // stream.
        GameAnalytics::flush();
        std::ifstream in(i_Root / GameAnalytics::k_FileName);
        for (std::string line; std::getline(in, line);) {
            // A broken line fails the test but is left out of the result, so parse() doesn't throw
            // and the remaining lines are still checked.
            EXPECT_TRUE(Json::accept(line)) << line;
            if (Json::accept(line)) out.push_back(Json::parse(line));
        }
        return out;
    }

    fs::path m_Parent;
    // TearDown runs even when SetUp stops at a failed assertion, so this needs a value from the
    // beginning.
    bool m_LogWasEnabled = true;
    std::vector<std::string> m_Errors;
    std::vector<std::string> m_Warnings;
};

TEST_F(GameAnalyticsTest, EventsAreAppendedAsJsonLinesAcrossRestartsAndMatchMemoryAndListeners) {
    const fs::path root = m_Parent / "data";
    std::vector<Json> heard;
    auto connection = GameAnalytics::onEvent.connect([&](const GameAnalytics::Record& r) { heard.push_back(Json::parse(r.dump())); });

    GameAnalytics::setDataFolder(engine::DataFolder(root.string()));
    start();
    // An explicit 0 must reach the file as "value": 0, unlike the later event without a number,
    // which has no "value" key at all.
    GameAnalytics::addDesignEvent("LevelStarted:LevelId:01", 0);
    GameAnalytics::addProgressionEvent(engine::eProgressionStatus::Complete, "World", "01", {}, 120);
    // A new run in the same folder keeps what the last one wrote.
    GameAnalytics::setDataFolder(engine::DataFolder(root.string()));
    start();
    GameAnalytics::addDesignEvent("ad_show:rewardVideo:RV_Revive");

    const std::vector<Json> lines = fileLines(root);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["kind"], "start");
    EXPECT_EQ(lines[0]["dimensions01"], Json({"ConfigVersion_0.1", "ConfigVersion_0.2"}));
    EXPECT_EQ(lines[1], Json({{"kind", "design"}, {"name", "LevelStarted:LevelId:01"}, {"value", 0}}));
    // The empty third part is dropped, leaving two entries in the progression array.
    EXPECT_EQ(lines[2], Json({{"kind", "progression"}, {"status", "Complete"}, {"progression", {"World", "01"}}, {"score", 120}}));
    EXPECT_EQ(lines[3]["kind"], "start");
    EXPECT_EQ(lines[4], Json({{"kind", "design"}, {"name", "ad_show:rewardVideo:RV_Revive"}}));
    EXPECT_FALSE(lines[4].contains("value")) << "a design event without a number carries none";

    // Five events in memory mean that neither the second setDataFolder() nor the second start()
    // cleared the earlier three.
    ASSERT_EQ(GameAnalytics::recorded().size(), 5u);
    ASSERT_EQ(heard.size(), 5u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(Json::parse(GameAnalytics::recorded()[i].dump()), lines[i]);
        EXPECT_EQ(heard[i], lines[i]);
    }
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(GameAnalyticsTest, MemoryKeepsOnlyTheNewestEvents) {
    start();
    // With the start event, limit + 6 records are made. The six oldest fall out, namely the start
    // and values 0 to 4, so the front holds 5.
    const size_t total = GameAnalytics::k_MemoryLimit + 5;
    for (size_t i = 0; i < total; ++i) GameAnalytics::addDesignEvent("Count", static_cast<double>(i));
    const auto& kept = GameAnalytics::recorded();
    ASSERT_EQ(kept.size(), GameAnalytics::k_MemoryLimit);
    EXPECT_EQ(kept.front()["value"], static_cast<double>(total - GameAnalytics::k_MemoryLimit));
    EXPECT_EQ(kept.back()["value"], static_cast<double>(total - 1));
}

TEST_F(GameAnalyticsTest, AnUnwritableFolderIsLoggedOnceAndEventsStillArrive) {
    // A regular file stands where the folder should be, so nothing can be created beneath it.
    const fs::path notAFolder = m_Parent / "plain-file";
    std::ofstream(notAFolder) << "x";
    int heard = 0;
    auto connection = GameAnalytics::onEvent.connect([&](const GameAnalytics::Record&) { ++heard; });

    GameAnalytics::setDataFolder(engine::DataFolder(notAFolder.string()));
    EXPECT_NO_THROW({
        start();
        for (int i = 0; i < 3; ++i) GameAnalytics::addDesignEvent("LevelStarted:LevelId:01");
        GameAnalytics::flush();
        GameAnalytics::flush();
    });
    EXPECT_EQ(m_Errors.size(), 1u) << "one message, not one per event";
    // The start and three design events are still kept in memory and heard, although none could be
    // written.
    EXPECT_EQ(GameAnalytics::recorded().size(), 4u);
    EXPECT_EQ(heard, 4);

    // A good folder afterwards writes again.
    GameAnalytics::setDataFolder(engine::DataFolder((m_Parent / "data").string()));
    GameAnalytics::addDesignEvent("After");
    // Only "After" is in the file: events from the time of the bad folder are not written later,
    // and changing folders adds no start line.
    EXPECT_EQ(fileLines(m_Parent / "data").size(), 1u);
}

TEST_F(GameAnalyticsTest, MalformedEventsAndEventsBeforeTheStartAreRefusedWithALog) {
    GameAnalytics::addDesignEvent("Early");
    GameAnalytics::addProgressionEvent(engine::eProgressionStatus::Start, "01");
    EXPECT_TRUE(GameAnalytics::recorded().empty());
    EXPECT_EQ(m_Warnings.size(), 1u) << "drops before the start are logged once";

    start();
    // Removes the start event, so the record is empty unless a malformed event gets through.
    GameAnalytics::clearRecorded();
    m_Warnings.clear();
    // A name needs one to five parts separated by colons, none of them empty; the last entry has
    // six.
    const std::vector<std::string> badNames = {"", ":", "a::b", ":a", "a:", "a:b:c:d:e:f"};
    for (const auto& name : badNames) GameAnalytics::addDesignEvent(name, 1);
    GameAnalytics::addProgressionEvent(engine::eProgressionStatus::Fail, "");
    // A third part after an empty second one leaves a gap, which is refused rather than closed up.
    GameAnalytics::addProgressionEvent(engine::eProgressionStatus::Fail, "World", "", "03");
    EXPECT_TRUE(GameAnalytics::recorded().empty());
    // Unlike drops before the start, each malformed event gets its own warning: six names and two
    // progressions make eight.
    EXPECT_EQ(m_Warnings.size(), badNames.size() + 2);

    GameAnalytics::addDesignEvent("a:b:c:d:e", 1);
    EXPECT_EQ(GameAnalytics::recorded().size(), 1u) << "five parts are allowed";
}

TEST_F(GameAnalyticsTest, CustomDimensionsTakeOnlyTheirAllowedValues) {
    start();
    struct Case {
        int slot;
        std::string value;
        std::string inForce;  // the slot's value afterwards
        bool logged;
    };
    // The rows run in order on the same state. The second and third expect the value set by the
    // first, and the last clears what the fourth set.
    const Case cases[] = {
        {1, "ConfigVersion_0.2", "ConfigVersion_0.2", false},
        {1, "ConfigVersion_9.9", "ConfigVersion_0.2", true},  // outside the list: the old value stays
        {1, "LevelComplete_1", "ConfigVersion_0.2", true},    // another slot's value
        {2, "LevelComplete_1", "LevelComplete_1", false},
        {3, "anything", "", true},                            // an empty list allows nothing
        {2, "", "", false},                                   // empty clears
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.slot) + " value '" + c.value + "'");
        m_Warnings.clear();
        if (c.slot == 1) GameAnalytics::setCustomDimension01(c.value);
        if (c.slot == 2) GameAnalytics::setCustomDimension02(c.value);
        if (c.slot == 3) GameAnalytics::setCustomDimension03(c.value);
        EXPECT_EQ(GameAnalytics::customDimension(c.slot), c.inForce);
        EXPECT_EQ(m_Warnings.size(), c.logged ? 1u : 0u);
    }

    GameAnalytics::addDesignEvent("ConfigVersion_0.2");
    // Dimensions in force are attached to each new event; slot 2 was cleared by the last row, so
    // its key is missing instead of empty.
    EXPECT_EQ(GameAnalytics::recorded().back()["custom01"], "ConfigVersion_0.2");
    EXPECT_FALSE(GameAnalytics::recorded().back().contains("custom02"));

    start();
    EXPECT_EQ(GameAnalytics::customDimension(1), "") << "a new start clears the dimensions";
}

}  // namespace
