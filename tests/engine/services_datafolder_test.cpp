#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/services/DataFolder.h"

namespace fs = std::filesystem;

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "datafolder-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Parent = pattern;
        m_Root = m_Parent / "data";
    }
    void TearDown() override { fs::remove_all(m_Parent); }

    size_t entriesIn(const fs::path& i_Dir) const {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(i_Dir)) {
            ++n;
        }
        return n;
    }

    fs::path m_Parent;
    fs::path m_Root;
};

TEST_F(DataFolderTest, NamesThatCouldLeaveTheFolderAreRefused) {
    const engine::DataFolder folder(m_Root.string());
    const std::string refused[] = {
        "", ".", "..", "../escape.txt", "a/b", "/etc/passwd", "a\\b", "..\\escape.txt", "x/..", "....",
        std::string("ok.txt\0/../x", 12),
    };
    for (const std::string& name : refused) {
        SCOPED_TRACE("name [" + name + "]");
        EXPECT_FALSE(folder.path(name).has_value());
        EXPECT_FALSE(folder.writeTextAtomic(name, "x"));
        EXPECT_FALSE(folder.readText(name).has_value());
    }
    EXPECT_EQ(entriesIn(m_Parent), 0u) << "nothing may be written outside or inside the folder";

    for (const std::string name : {"save.json", ".hidden", "a.b.c", "with space"}) {
        EXPECT_EQ(folder.path(name), (m_Root / name).string());
    }
}

TEST_F(DataFolderTest, AtomicWriteCreatesReplacesAndLeavesNoTempFiles) {
    const engine::DataFolder folder(m_Root.string());
    EXPECT_FALSE(folder.readText("progress.json").has_value());

    ASSERT_TRUE(folder.writeTextAtomic("progress.json", "first"));
    EXPECT_EQ(folder.readText("progress.json"), "first");
    const std::string binary("line\r\n\0end", 10);
    ASSERT_TRUE(folder.writeTextAtomic("progress.json", binary));
    EXPECT_EQ(folder.readText("progress.json"), binary);
    ASSERT_TRUE(folder.writeTextAtomic("empty.txt", ""));
    EXPECT_EQ(folder.readText("empty.txt"), "");
    EXPECT_EQ(entriesIn(m_Root), 2u);
}

TEST_F(DataFolderTest, FailedReplaceKeepsWhatWasThereAndCleansUp) {
    const engine::DataFolder folder(m_Root.string());
    fs::create_directories(m_Root / "busy" / "inside");
    EXPECT_FALSE(folder.writeTextAtomic("busy", "new"));
    EXPECT_TRUE(fs::is_directory(m_Root / "busy" / "inside"));
    EXPECT_EQ(entriesIn(m_Root), 1u);
}

} // namespace
