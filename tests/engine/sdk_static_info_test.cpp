// The advertising kit stand-in's identifiers: made once, kept in the data folder, reported the
// same at every later start; a damaged file gives new ones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/sdk/BasaltSDK.h"

TEST(BasaltSDKStaticInfo, IdentifiersAreMadeOnceAndKept) {
    const auto dir = std::filesystem::temp_directory_path() / ("basalt-ids-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::sdk::BasaltSDK kit;
    kit.setGameName("game");
    kit.setDataFolder(engine::DataFolder(dir.string()));
    const auto first = kit.GetStaticInfo();
    EXPECT_EQ(first.gameName, "game");
    EXPECT_EQ(first.deviceid.size(), 36u);
    EXPECT_NE(first.deviceid, first.idfa);

    engine::sdk::BasaltSDK again;
    again.setDataFolder(engine::DataFolder(dir.string()));
    EXPECT_EQ(again.GetStaticInfo().deviceid, first.deviceid);
    EXPECT_EQ(again.GetStaticInfo().idfa, first.idfa);

    std::ofstream(dir / "basalt_ids.json") << R"({"idfa":"x","deviceid":[1]})";
    engine::sdk::BasaltSDK damaged;
    damaged.setDataFolder(engine::DataFolder(dir.string()));
    EXPECT_EQ(damaged.GetStaticInfo().deviceid.size(), 36u);
    EXPECT_NE(damaged.GetStaticInfo().deviceid, first.deviceid);
    std::filesystem::remove_all(dir);
}
