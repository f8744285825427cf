/*
 * Exercises a folder that stores files by plain name: which names it accepts, how it replaces a
 * file, and what it refuses to read. Each test gets its own temporary parent with the data folder
 * one level below, so a write that escapes the data folder shows up as an extra entry in the
 * parent. The tests count entries to catch leftovers as well as checking return values.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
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
        // mkdtemp writes the final name over the X characters, so it needs a string it can change.
        std::string pattern = (fs::temp_directory_path() / "datafolder-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Parent = pattern;
        // Only named here, not created, so the first write has to make the folder itself.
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
    // The last name has an explicit length of 12 to keep the text behind its zero byte. Code that
    // treats it as a C string would see only "ok.txt" and let it through.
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
    // Zero entries also means that a refused name doesn't even cause the data folder to be
    // created.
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
    // Holds a line ending and a zero byte, so a text-mode conversion or a C string copy would
    // change it.
    const std::string binary("line\r\n\0end", 10);
    ASSERT_TRUE(folder.writeTextAtomic("progress.json", binary));
    EXPECT_EQ(folder.readText("progress.json"), binary);
    ASSERT_TRUE(folder.writeTextAtomic("empty.txt", ""));
    EXPECT_EQ(folder.readText("empty.txt"), "");
    // The two files written by name; a temporary file left by any of the three writes would be a
    // third.
    EXPECT_EQ(entriesIn(m_Root), 2u);
}

TEST_F(DataFolderTest, FailedReplaceKeepsWhatWasThereAndCleansUp) {
    const engine::DataFolder folder(m_Root.string());
    // A file can't take the place of a folder, least of all one with something in it, so the
    // replace is bound to fail.
    fs::create_directories(m_Root / "busy" / "inside");
    EXPECT_FALSE(folder.writeTextAtomic("busy", "new"));
    EXPECT_TRUE(fs::is_directory(m_Root / "busy" / "inside"));
    EXPECT_EQ(entriesIn(m_Root), 1u);
}

} // namespace

namespace {

// Adds nothing to the fixture and only gives these tests their own suite name.
class DataFolderFileKinds : public DataFolderTest {};

TEST_F(DataFolderFileKinds, OnlyRegularFilesWithinTheirCapAreReadAndTheRestAreRefusedAtOnce) {
    fs::create_directories(m_Root);
    const engine::DataFolder folder(m_Root.string());
    // Opening a FIFO for reading normally blocks until a writer comes, so a reader that opened it
    // without care would hang this test.
    ASSERT_EQ(::mkfifo((m_Root / "fifo.json").c_str(), 0600), 0);
    // The expected reason is that it is a device, so the link is followed and its target judged.
    // Reading the target would never reach an end.
    fs::create_symlink("/dev/zero", m_Root / "zero.json");
    fs::create_directories(m_Root / "folder.json");
    // Sparse: three gigabytes on paper, nothing on the disk.
    { std::ofstream(m_Root / "huge.dat").put('x'); }
    fs::resize_file(m_Root / "huge.dat", uint64_t{3} << 30);
    { std::ofstream(m_Root / "small.json") << "{}"; }
    const struct {
        const char* name;
        const char* why;  // empty: read
    } cases[] = {
        {"fifo.json", "is a FIFO, not a regular file"},
        {"zero.json", "is a device, not a regular file"},
        {"folder.json", "is a folder, not a regular file"},
        {"huge.dat", "is 3221225472 bytes, more than the 1048576 this file may hold"},
        {"missing.json", "is missing"},
        {"small.json", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        const auto text = folder.readText(c.name, engine::DataFolder::k_DefaultMaxBytes, &why);
        EXPECT_EQ(text.has_value(), std::string(c.why).empty());
        if (!text) {
            EXPECT_EQ(why, c.why);
        }
    }
    std::string why;
    // A caller's smaller cap is applied too: two bytes against a limit of one.
    EXPECT_FALSE(folder.readText("small.json", 1, &why));
    EXPECT_EQ(why, "is 2 bytes, more than the 1 this file may hold");
}

}  // namespace
