/*
 * Checks the settings store from outside: tests write through it, then close it, kill its process
 * or open its file with plain SQLite, and compare what a fresh store or a row count reports. Tests
 * on the main fixture work in a temporary folder of their own, which holds the database and
 * whatever the store moves aside. Helpers change bytes or run SQL behind the store's back to
 * prepare damaged, foreign or locked files. Crash tests fork a child that writes until SIGKILL
 * while a pipe tells the parent how far it got. A store must be released before its closing writes
 * can be judged, so scopes and reset() calls carry meaning here.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

// A file that cannot be opened gives an empty string, just as an empty file does, so callers that
// need the difference check existence or size themselves.
std::string readBytes(const fs::path& i_Path) {
    std::ifstream in(i_Path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces the whole file. The temporary stream is destroyed at the end of the statement, so the
// bytes are written out before the caller opens a store on them.
void writeBytes(const fs::path& i_Path, const std::string& i_Bytes) {
    std::ofstream(i_Path, std::ios::binary) << i_Bytes;
}

// Runs SQL on a database file through a separate connection, as another program would.
void execSql(const fs::path& i_Db, const std::string& i_Sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper alone; the calling test is marked failed but runs
    // on.
    ASSERT_EQ(sqlite3_open(i_Db.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, i_Sql.c_str(), nullptr, nullptr, &error);
    // The text belongs to SQLite and is freed next, so it is copied for the assertion below. That
    // assertion comes last so the connection is closed even when the SQL failed.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Counts through its own connection, so it sees what was committed to the file and not what a live
// store still holds in memory. Returns -1 when the table cannot be read, which keeps that apart
// from an empty table's 0.
long long countRows(const fs::path& i_Db) {
    sqlite3* db = nullptr;
    sqlite3_open(i_Db.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    long long n = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM settings", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        n = sqlite3_column_int64(statement, 0);
    }
    // The statement has to go before the connection, because sqlite3_close refuses while one is
    // open. Finalizing the null left by a failed prepare does nothing.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return n;
}

// Gives each test its own folder. Stores are locals of the test body, so they close and write
// their last values before TearDown deletes the folder.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "settings-test-XXXXXX").string();
        // mkdtemp fills in the X's inside the string itself, so the path is taken from it after
        // the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    fs::path dbPath() const { return m_Dir / "settings.db"; }
    std::unique_ptr<SettingsStore> openStore() { return SettingsStore::open(m_Dir.string()); }

    fs::path m_Dir;
};

// The type is part of a stored value: a read as another type gives the default and never converts.
TEST_F(SettingsStoreTest, MissingKeysAndOtherTypesReadAsDefault) {
    auto store = openStore();
    ASSERT_TRUE(store->isPersistent());
    EXPECT_EQ(store->getInt("missing"), 0);
    EXPECT_EQ(store->getInt("missing", 42), 42);
    EXPECT_EQ(store->getFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store->getString("missing", "fallback"), "fallback");
    EXPECT_FALSE(store->hasKey("missing"));

    store->setInt("i", 7);
    store->setFloat("f", 0.25f);
    store->setString("s", "text");
    EXPECT_EQ(store->getInt("i"), 7);
    EXPECT_EQ(store->getFloat("f"), 0.25f);
    EXPECT_EQ(store->getString("s"), "text");

    // The defaults differ from what a conversion would produce: 0.25 or "text" read as an int
    // could plausibly become 0, so -1 shows that none took place.
    EXPECT_EQ(store->getFloat("i", -1.f), -1.f);
    EXPECT_EQ(store->getString("i", "d"), "d");
    EXPECT_EQ(store->getInt("f", -1), -1);
    EXPECT_EQ(store->getString("f", "d"), "d");
    EXPECT_EQ(store->getInt("s", -1), -1);
    EXPECT_EQ(store->getFloat("s", -1.f), -1.f);

    // Writing another type replaces the value and its type.
    store->setString("i", "now text");
    EXPECT_EQ(store->getInt("i", -1), -1);
    EXPECT_EQ(store->getString("i"), "now text");
}

TEST_F(SettingsStoreTest, ValuesDeletesAndTypeChangesSurviveReopen) {
    // The length is needed because construction from the literal alone would stop at the NUL and
    // give just "a".
    const std::string withNul("a\0b", 3);
    {
        auto store = openStore();
        store->setInt("min", INT_MIN);
        store->setInt("max", INT_MAX);
        // Extremes and a fraction with no short decimal form. SQLite keeps reals as doubles, which
        // hold every float exactly, so the checks after reopening use equality and no tolerance.
        store->setFloat("negZero", -0.f);
        store->setFloat("tiny", std::numeric_limits<float>::denorm_min());
        store->setFloat("big", std::numeric_limits<float>::max());
        store->setFloat("inf", std::numeric_limits<float>::infinity());
        store->setFloat("third", 1.f / 3.f);
        store->setString("empty", "");
        store->setString("utf8", "h\xC3\xA9llo \xF0\x9F\x8E\xB2");
        store->setString("nul", withNul);
        // Two types under one key: after reopening, the later text must be the one value left, and
        // an int read must miss.
        store->setInt("changesType", 1);
        store->setString("changesType", "two");
        store->setInt("deleted", 5);
        store->deleteKey("deleted");
        store->save();
    }
    auto store = openStore();
    EXPECT_EQ(store->getInt("min"), INT_MIN);
    EXPECT_EQ(store->getInt("max"), INT_MAX);
    EXPECT_EQ(store->getFloat("negZero", 1.f), 0.f);
    // -0 and 0 compare equal, so the line above cannot see a lost sign. The default of 1 makes
    // both checks fail if the key is absent.
    EXPECT_TRUE(std::signbit(store->getFloat("negZero", 1.f)));
    EXPECT_EQ(store->getFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store->getFloat("big"), std::numeric_limits<float>::max());
    EXPECT_EQ(store->getFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(store->getFloat("third"), 1.f / 3.f);
    // An empty string is a value, not an absence, so the key must exist and the default "d" must
    // not appear.
    EXPECT_TRUE(store->hasKey("empty"));
    EXPECT_EQ(store->getString("empty", "d"), "");
    EXPECT_EQ(store->getString("utf8"), "h\xC3\xA9llo \xF0\x9F\x8E\xB2");
    EXPECT_EQ(store->getString("nul"), withNul);
    EXPECT_EQ(store->getString("changesType"), "two");
    EXPECT_EQ(store->getInt("changesType", -1), -1);
    EXPECT_FALSE(store->hasKey("deleted"));

    store->deleteAll();
    EXPECT_FALSE(store->hasKey("min"));
    // Assignment alone would open the new store before destroying the old one. Resetting first
    // makes this a real close and reopen.
    store.reset();
    store = openStore();
    EXPECT_FALSE(store->hasKey("min"));
    EXPECT_FALSE(store->hasKey("utf8"));
}

// SQLite turns a NaN into NULL, which could not come back as a float. The refusal has to hold in
// memory and in the file, so the old value is read before and after the store closes.
TEST_F(SettingsStoreTest, NanIsRefusedAndPreviousValueKept) {
    auto store = openStore();
    store->setFloat("volume", 0.5f);
    store->setFloat("volume", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(store->getFloat("volume"), 0.5f);
    store.reset();
    EXPECT_EQ(openStore()->getFloat("volume"), 0.5f);
}

TEST_F(SettingsStoreTest, KeysAndTextWithSqlAreStoredLiterally) {
    // Quotes, whole SQL statements, a parameter name, pattern wildcards and the empty key, then
    // "k" and "K", which must stay two separate keys.
    const std::vector<std::string> keys = {
        "'",
        "\"",
        "''; DROP TABLE settings; --",
        "x'); DELETE FROM settings; --",
        "?1",
        "%_*",
        "key with spaces",
        "",
        "k",
        "K",
    };
    {
        auto store = openStore();
        for (size_t i = 0; i < keys.size(); ++i) {
            // The offset of 100 keeps the first key's value apart from the 0 that a missing int
            // reads as, and distinct numbers reveal keys that were mixed up.
            store->setInt(keys[i], static_cast<int>(i) + 100);
            // Sends the same awkward text through the value side as well, under a second key.
            store->setString(keys[i] + "#text", keys[i]);
        }
    }
    auto store = openStore();
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE("key [" + keys[i] + "]");
        EXPECT_EQ(store->getInt(keys[i]), static_cast<int>(i) + 100);
        EXPECT_EQ(store->getString(keys[i] + "#text"), keys[i]);
    }
    // No such key exists. Were it spliced into the SQL, its condition would match every row; the
    // count below must still be 10 keys times 2 rows, 20.
    store->deleteKey("' OR 1=1 --");
    store.reset();
    EXPECT_EQ(countRows(dbPath()), static_cast<long long>(keys.size() * 2));
}

// A child process writes values and reports each write that returned; it is killed at an
// arbitrary point. Everything it reported must be there afterwards.
TEST_F(SettingsStoreTest, EveryReturnedWriteSurvivesSigkill) {
    // killAfter is how many reported writes the parent waits for before it kills the child.
    struct Round {
        int killAfter;
        SettingsStore::Durability durability;
    };
    const Round rounds[] = {
        {1, SettingsStore::Durability::CrashSafe},
        {300, SettingsStore::Durability::CrashSafe},
        {2500, SettingsStore::Durability::CrashSafe},  // past a WAL auto-checkpoint
        {300, SettingsStore::Durability::PowerSafe},
    };
    for (size_t round = 0; round < std::size(rounds); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Rounds share one database file, so each has its own keys, such as "r1.250"; a value left
        // by an earlier round cannot stand in for a lost one.
        const std::string prefix = "r" + std::to_string(round) + ".";
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each side closes the pipe end it does not use.
            close(pipeFds[0]);
            auto store = SettingsStore::open(m_Dir.string(), rounds[round].durability);
            for (int i = 0; i < 10'000'000; ++i) {
                if (i % 2 == 0) {
                    // Values follow from the index, so the parent can work them out again: 100
                    // stores the int 300, and 107 stores a string of 7 x's.
                    store->setInt(prefix + std::to_string(i), i * 3);
                } else {
                    store->setString(prefix + std::to_string(i), std::string(static_cast<size_t>(i % 50), 'x'));
                }
                // The report goes out after the setter has returned. A kill in between leaves a
                // value in the file that was not reported, which is allowed; the reverse is the
                // failure looked for. An int is small enough for a pipe to write it whole.
                if (write(pipeFds[1], &i, sizeof i) != sizeof i) {
                    // _exit runs no destructors or exit handlers, so the forked copy does not
                    // carry on with the parent's test run.
                    _exit(2);
                }
            }
            _exit(0);
        }
        // With this end still open in the parent, the draining loop after the kill would never
        // reach end of file and would block.
        close(pipeFds[1]);
        int last = -1;
        int acked = 0;
        while (read(pipeFds[0], &acked, sizeof acked) == sizeof acked) {
            last = acked;
            // Reports count from 0, so a killAfter of 300 is met when index 299 arrives.
            if (acked + 1 >= rounds[round].killAfter) {
                break;
            }
        }
        ASSERT_EQ(kill(child, SIGKILL), 0);
        // Reports still in the pipe are also for writes that returned, so they raise the range to
        // be checked.
        while (read(pipeFds[0], &acked, sizeof acked) == sizeof acked) {
            last = acked;
        }
        close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended before the kill";
        // The first read loop also ends if the child dies early; this makes sure enough writes
        // were reported.
        ASSERT_GE(last + 1, rounds[round].killAfter);

        auto store = openStore();
        ASSERT_TRUE(store->isPersistent());
        int missing = 0;
        for (int i = 0; i <= last; ++i) {
            const std::string key = prefix + std::to_string(i);
            // The defaults cannot pass for real values: i * 3 is never negative and the strings
            // contain nothing but x's.
            const bool ok = i % 2 == 0 ? store->getInt(key, -1) == i * 3
                                       : store->getString(key, "?") == std::string(static_cast<size_t>(i % 50), 'x');
            // Counting gives one message per round where an assertion per key could give
            // thousands.
            missing += ok ? 0 : 1;
        }
        EXPECT_EQ(missing, 0) << "of " << last + 1 << " acknowledged writes";
        // What a killed process leaves behind must be recovered, not taken for damage.
        EXPECT_FALSE(fs::exists(m_Dir / "settings.db.corrupt-1"));
    }
}

// Write-behind, as the game runs the store: plain values wait in memory (read at once) for the
// frame's flush, which hands them to the writer thread; a transaction commits at once and takes
// every held or queued value with it. A kill loses only what was not yet handed over and written.
TEST_F(SettingsStoreTest, WriteBehindHoldsPlainValuesUntilFlushOrACommittedTransaction) {
    // The writer thread commits on its own time; this waits for it (or gives up after 10 s).
    auto written = [](SettingsStore& i_Store) {
        for (int i = 0; i < 10000 && i_Store.unsavedCount() > 0; ++i) usleep(1000);
        return i_Store.unsavedCount() == 0;
    };
    {
        auto store = openStore();
        store->setWriteBehind(true);
        store->setInt("a", 1);
        store->setString("b", "x");
        store->deleteKey("b");
        EXPECT_EQ(store->getInt("a"), 1);
        EXPECT_FALSE(store->hasKey("b"));
        EXPECT_EQ(countRows(dbPath()), 0);
        // Held changes are counted per key: setting and then deleting "b" is one change, and "a"
        // is the other.
        EXPECT_EQ(store->unsavedCount(), 2u);
        EXPECT_TRUE(store->flush());
        // flush() only hands the values over, so the row count has to wait for the writer thread.
        ASSERT_TRUE(written(*store));
        EXPECT_EQ(countRows(dbPath()), 1);
        store->deleteAll();
        store->setInt("c", 3);
        // The clearing is held back like any other change, so the file still has its row for "a".
        EXPECT_EQ(countRows(dbPath()), 1);
        store->flush();
        // Set after the flush, so the transaction below meets both kinds at once: "c" already
        // handed over and "d" still held.
        store->setInt("d", 4);
        {
            SettingsStore::Transaction grant(store.get());
            store->setInt("paid", 1);
        }
        // No waiting here: the commit at the end of the scope has written everything by the time
        // it returns.
        EXPECT_EQ(store->unsavedCount(), 0u);
        EXPECT_EQ(countRows(dbPath()), 3);  // c, d and paid; a went with the clearing
        // Leaves "e" handed over and "f" held, so closing has both to write: 3 rows become 5.
        store->setInt("e", 5);
        store->flush();
        store->setInt("f", 6);
    }
    EXPECT_EQ(countRows(dbPath()), 5);  // closing writes what was queued and held

    // The store above is already closed, so neither its writer thread nor an open SQLite
    // connection is carried across the fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Log::setEnabled(false);
        auto store = openStore();
        store->setWriteBehind(true);
        store->setInt("flushed", 1);
        store->flush();
        if (!written(*store)) _exit(3);
        // Not flushed, yet it must survive, because the transaction on the next line takes it
        // along.
        store->setInt("held", 2);
        { SettingsStore::Transaction grant(store.get()); store->setInt("granted", 3); }
        store->setInt("lost", 4);
        // Dying by signal skips the store's destructor, which would otherwise write "lost" on
        // closing.
        kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child could not see its flushed value written";
    auto store = openStore();
    EXPECT_EQ(store->getInt("flushed"), 1);
    EXPECT_EQ(store->getInt("held"), 2);
    EXPECT_EQ(store->getInt("granted"), 3);
    EXPECT_FALSE(store->hasKey("lost"));
}

// A transaction reaches the file whole or not at all: a child commits pairs of values that
// must always agree (a balance and its mark) and is killed at arbitrary points; nested scopes
// join the outer one, and the commit listener hears each commit that reached the file.
TEST_F(SettingsStoreTest, TransactionsReachTheFileWholeOrNotAtAll) {
    {
        auto store = openStore();
        int commits = 0;
        store->setCommitListener([&] { ++commits; });
        // Without write-behind, a plain set is a commit of its own and the listener hears it.
        store->setInt("plain", 1);
        EXPECT_EQ(commits, 1);
        {
            SettingsStore::Transaction outer(store.get());
            store->setInt("a", 1);
            {
                SettingsStore::Transaction inner(store.get());
                store->setString("b", "x");
                store->deleteKey("plain");
            }
            EXPECT_EQ(commits, 1) << "the inner scope joins the outer one";
            EXPECT_EQ(store->getString("b"), "x") << "reads see the open transaction";
            EXPECT_EQ(countRows(dbPath()), 1) << "nothing reaches the file before the outer commit";
        }
        EXPECT_EQ(commits, 2);
        // "plain" was deleted and "a" and "b" were added, so 1 row becomes 2, all in one commit.
        EXPECT_EQ(countRows(dbPath()), 2);
        EXPECT_FALSE(store->commitTransaction()) << "a commit without a begin is refused";
    }
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            auto store = SettingsStore::open(m_Dir.string());
            // Starts at 1 so that a stored mark differs from the 0 read when there is none. Later
            // rounds start at 1 again and overwrite the same keys.
            for (int i = 1; i < 10'000'000; ++i) {
                SettingsStore::Transaction grant(store.get());
                // The balance goes first and its mark last, with five long strings between them,
                // so a commit cut short would show as a mismatch. For i = 30 the balance is 210
                // and the fillers are 200 times 'e'.
                store->setInt("balance", i * 7);
                for (int k = 0; k < 5; ++k) store->setString("filler" + std::to_string(k), std::string(200, 'a' + (i % 26)));
                store->setInt("paid", i);
                // Committed explicitly because the report below must follow the commit, while the
                // scope would not end until after it.
                grant.commit();
                if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(2);
            }
            _exit(0);
        }
        close(pipeFds[1]);
        int acked = 0;
        int last = 0;
        // Kills after 1, 38, 75, 112, 149 and 186 reported commits. Waiting for at least one means
        // this round's child has replaced the previous round's values.
        const int killAfter = 1 + round * 37;
        // The condition does the work: it records each report in last and stops once that reaches
        // killAfter.
        while (read(pipeFds[0], &acked, sizeof acked) == sizeof acked && (last = acked) < killAfter) {
        }
        ASSERT_EQ(kill(child, SIGKILL), 0);
        while (read(pipeFds[0], &acked, sizeof acked) == sizeof acked) last = acked;
        close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        auto store = openStore();
        const int paid = store->getInt("paid", 0);
        // May be greater than last, since the child can die between a commit and its report. The
        // mark found here then decides what the balance and fillers must be.
        EXPECT_GE(paid, last);
        EXPECT_EQ(store->getInt("balance", 0), paid * 7) << "a balance without its mark, or the reverse";
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(store->getString("filler" + std::to_string(k)), std::string(200, 'a' + (paid % 26)));
    }
}

// The name becomes part of the test's name, so it has to be letters and digits. The plain function
// pointer takes lambdas that capture nothing.
struct BadFileCase {
    const char* name;
    void (*make)(const fs::path& i_Db);
};

class SettingsStoreBadFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(SettingsStoreBadFileTest, IsMovedAsideAndReplacedWithFreshStore) {
    GetParam().make(dbPath());
    // Taken before the store opens, as the reference for the moved file.
    const std::string originalBytes = readBytes(dbPath());
    const fs::path earlier = m_Dir / "settings.db.corrupt-1";
    // Occupies the first number, so the store has to pick the next free one and leave this file
    // alone.
    writeBytes(earlier, "an earlier casualty");

    auto store = openStore();
    ASSERT_TRUE(store->isPersistent());
    EXPECT_FALSE(store->hasKey("old"));
    EXPECT_FALSE(store->hasKey("score"));

    const fs::path moved = m_Dir / "settings.db.corrupt-2";
    ASSERT_TRUE(fs::exists(moved));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the whole binary file.
    EXPECT_TRUE(readBytes(moved) == originalBytes) << "moved file must be the untouched original";
    EXPECT_EQ(readBytes(earlier), "an earlier casualty");

    store->setInt("score", 12);
    store.reset();
    // The fresh file must be accepted when opened again, so no third numbered file may appear.
    store = openStore();
    EXPECT_EQ(store->getInt("score"), 12);
    EXPECT_FALSE(fs::exists(m_Dir / "settings.db.corrupt-3"));
}

// The cases get closer to a real store step by step: no database at all, a database without the
// table, a table of that name lacking the type column, and the right table on broken pages.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, SettingsStoreBadFileTest,
    ::testing::Values(
        BadFileCase{"Garbage",
                    [](const fs::path& i_Db) { writeBytes(i_Db, std::string(5000, '\x5a') + "not a database"); }},
        BadFileCase{"ForeignSchema",
                    [](const fs::path& i_Db) {
                        execSql(i_Db, "CREATE TABLE scores (player TEXT, points INTEGER);"
                                      "INSERT INTO scores VALUES ('old', 1);");
                    }},
        BadFileCase{"WrongColumns",
                    [](const fs::path& i_Db) {
                        execSql(i_Db, "CREATE TABLE settings (key TEXT PRIMARY KEY, value);"
                                      "INSERT INTO settings VALUES ('old', 1);");
                    }},
        BadFileCase{"DamagedPages",
                    [](const fs::path& i_Db) {
                        // The page size has to be set before the first table exists. 400 rows of
                        // 80 hex digits then spread over many small pages, giving the damage below
                        // plenty to hit.
                        execSql(i_Db, "PRAGMA page_size=1024;"
                                      "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                                      " value) WITHOUT ROWID;"
                                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<400)"
                                      " INSERT INTO settings SELECT 'old' || i, 2, hex(randomblob(40)) FROM n;");
                        std::string bytes = readBytes(i_Db);
                        // Starts past the first 1024-byte page, so the file header and the schema
                        // stay readable and the harm lies in the data pages. A step of 97 hits
                        // each full page after it about ten times.
                        for (size_t i = 1024 + 8; i < bytes.size(); i += 97) {
                            bytes[i] = '\xff';
                        }
                        writeBytes(i_Db, bytes);
                    }}),
    [](const ::testing::TestParamInfo<BadFileCase>& i_Info) { return std::string(i_Info.param.name); });

TEST_F(SettingsStoreTest, UnreadableRowsAreSkippedButLeftInFile) {
    {
        auto store = openStore();
        store->setInt("good", 1);
    }
    // Columns are key, type, value. The rows hold text under the int type, an unknown type 9, a
    // number above INT_MAX and a blob under the text type.
    execSql(dbPath(), "INSERT INTO settings VALUES ('intAsText', 0, 'abc'), ('badType', 9, 1),"
                      " ('tooBig', 0, 9999999999), ('textAsBlob', 2, x'00ff')");
    auto store = openStore();
    EXPECT_EQ(store->getInt("good"), 1);
    for (const char* key : {"intAsText", "badType", "tooBig", "textAsBlob"}) {
        EXPECT_FALSE(store->hasKey(key)) << key;
    }
    // Single bad rows do not condemn the file, so it stays in place, and all 5 rows, the good one
    // and these four, are still there after closing.
    EXPECT_FALSE(fs::exists(m_Dir / "settings.db.corrupt-1"));
    store.reset();
    EXPECT_EQ(countRows(dbPath()), 5);
}

// Another program holding the file's write lock for a while must not cost the player a value:
// the failed write is kept, retried, and reaches the file once the lock is gone; if it never
// does, closing says so.
TEST_F(SettingsStoreTest, WriteRefusedByALockIsRetriedUntilWrittenOrReported) {
    std::vector<std::string> errors;
    // The sink serves the whole process and refers to the local list, so the test ends by setting
    // an empty one.
    engine::Log::setSink([&](engine::Log::eLevel i_Level, const std::string& i_Message) {
        if (i_Level == engine::Log::eLevel::Error) errors.push_back(i_Message);
    });
    auto store = openStore();
    // Keeps each blocked write short. The setting belongs to one store object, so later stores
    // that meet the lock set it again.
    store->setBusyTimeoutMs(20);
    store->setInt("before", 1);

    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &locker), SQLITE_OK);
    // Takes the write lock at once without changing anything, and holds it until COMMIT.
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->setInt("during", 2);
    store->deleteKey("before");
    EXPECT_EQ(store->getInt("during"), 2);
    // The refused set and the refused deletion are both kept.
    EXPECT_EQ(store->unsavedCount(), 2u);
    EXPECT_FALSE(store->retryUnsaved());
    EXPECT_EQ(errors.size(), 1u) << "one line for a run of failures";
    sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr);

    EXPECT_TRUE(store->retryUnsaved());
    store->setInt("after", 3);
    store.reset();
    store = openStore();
    EXPECT_FALSE(store->hasKey("before"));
    EXPECT_EQ(store->getInt("during"), 2);
    EXPECT_EQ(store->getInt("after"), 3);

    // Still locked when the store closes: the last attempt fails and the loss is named.
    store->setBusyTimeoutMs(20);
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->setInt("lost", 4);
    // Cleared after the refused set has had its chance to log, so what is found afterwards comes
    // from closing.
    errors.clear();
    store.reset();
    sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr);
    // Stops the test here if nothing was logged, since back() needs a non-empty list.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("'lost'"), std::string::npos) << errors.back();

    // Written behind: the writer meets the lock, the game's next flush says so once, and the
    // writer tries again until the lock is gone.
    store = openStore();
    store->setBusyTimeoutMs(20);
    store->setWriteBehind(true);
    errors.clear();
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->setInt("behind", 5);
    EXPECT_TRUE(store->flush());
    // Early flushes may still return true because the writer has not failed yet. Polls for up to
    // about five seconds until a flush reports the failure.
    for (int i = 0; i < 5000 && store->flush(); ++i) usleep(1000);
    EXPECT_FALSE(store->flush());
    // Replaces the value that is still waiting, so 6 and not 5 must reach the file.
    store->setInt("behind", 6);
    store->flush();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_GT(store->unsavedCount(), 0u);
    sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(locker);
    // Only watches the count, so with the lock gone the writer has to retry without another flush.
    for (int i = 0; i < 5000 && store->unsavedCount() > 0; ++i) usleep(1000);
    EXPECT_EQ(store->unsavedCount(), 0u);
    // A second store reads from the file, which shows that the value is there and not just in the
    // first store's memory.
    EXPECT_EQ(SettingsStore::open(m_Dir.string())->getInt("behind"), 6);
    engine::Log::setSink({});
}

// Another program may leave numbers the store's types cannot hold; they read as absent.
TEST_F(SettingsStoreTest, StoredNumbersBeyondTheirTypeReadAsAbsent) {
    { openStore()->setInt("seed", 1); }
    // 1e300 fits a double but not a float, so it is absent. 9e999 overflows to infinity, which a
    // float can hold, so it stays readable. 4294967296 is 2 to the power 32; cut to 32 bits it
    // would wrongly read as 0.
    execSql(dbPath(), "INSERT INTO settings VALUES ('bigFloat', 1, 1e300), ('infFloat', 1, 9e999), ('bigInt', 0, 4294967296)");
    auto store = openStore();
    EXPECT_FALSE(store->hasKey("bigFloat"));
    EXPECT_EQ(store->getFloat("infFloat"), std::numeric_limits<float>::infinity());
    EXPECT_FALSE(store->hasKey("bigInt"));
    EXPECT_EQ(store->getFloat("bigFloat", 2.f), 2.f);
}

// Two games starting on one new folder at the same moment: the second must find the first's
// table, not take the fresh file for a damaged one.
TEST_F(SettingsStoreTest, ConcurrentFirstOpensAgreeOnOneTable) {
    constexpr int k_Rounds = 20;
    for (int round = 0; round < k_Rounds; ++round) {
        // The race exists just while the file is being created, so each round needs a new folder.
        const fs::path dir = m_Dir / ("race-" + std::to_string(round));
        fs::create_directories(dir);
        std::vector<pid_t> children;
        for (int c = 0; c < 3; ++c) {
            // All three children are started before any is waited for, so their opens can overlap.
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                engine::Log::setEnabled(false);
                auto store = SettingsStore::open(dir.string());
                store->setInt("k" + std::to_string(c), c);
                // Code 3 means the store fell back to memory. _exit skips its destructor, so the
                // value must have been written by setInt itself.
                _exit(store->isPersistent() ? 0 : 3);
            }
            children.push_back(pid);
        }
        for (pid_t pid : children) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
        // Each child wrote its own key, so a table replaced by another child would show as fewer
        // than 3 rows.
        EXPECT_EQ(countRows(dir / "settings.db"), 3) << "round " << round;
    }
}

// Every way a store's file starts out ends in WAL (header bytes 18 and 19 are 2) with its values
// kept: a new file is switched before its table goes in, an empty file the same way, and a file
// of ours left in rollback-journal mode when it is opened.
TEST_F(SettingsStoreTest, EveryStartingFileEndsInWalWithItsValues) {
    const struct {
        const char* name;
        void (*prepare)(const fs::path& i_Db);
    } cases[] = {
        {"no file", [](const fs::path&) {}},
        {"empty file", [](const fs::path& i_Db) { writeBytes(i_Db, ""); }},
        {"rollback journal", [](const fs::path& i_Db) {
             // Plain SQLite uses a rollback journal by default, so this is a valid store file in
             // the older mode.
             execSql(i_Db, "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                           "WITHOUT ROWID; INSERT INTO settings VALUES ('old', 0, 7)");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the folder so that one case's file cannot serve as the next one's start.
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        c.prepare(dbPath());
        { openStore()->setInt("new", 3); }
        const std::string header = readBytes(dbPath()).substr(0, 20);
        // Guards the two index reads below; a missing or short file would give fewer bytes.
        ASSERT_EQ(header.size(), 20u);
        EXPECT_EQ(header[18], 2);
        EXPECT_EQ(header[19], 2);
        EXPECT_FALSE(fs::exists(m_Dir / "settings.db-journal"));
        auto store = openStore();
        EXPECT_EQ(store->getInt("new"), 3);
        // The value 7 exists in the rollback-journal case alone; elsewhere the default of -1 must
        // come back.
        EXPECT_EQ(store->getInt("old", -1), std::string(c.name) == "rollback journal" ? 7 : -1);
    }
}

TEST_F(SettingsStoreTest, CreatesMissingFoldersAndFallsBackToMemoryWhenItCannot) {
    auto nested = SettingsStore::open((m_Dir / "a" / "b").string());
    EXPECT_TRUE(nested->isPersistent());
    EXPECT_TRUE(fs::exists(m_Dir / "a" / "b" / "settings.db"));

    // A regular file where a folder is needed makes creation fail whatever the user's permissions
    // are.
    writeBytes(m_Dir / "plainfile", "x");
    auto blocked = SettingsStore::open((m_Dir / "plainfile" / "sub").string());
    EXPECT_FALSE(blocked->isPersistent());
    blocked->setInt("k", 4);
    EXPECT_EQ(blocked->getInt("k"), 4);
}

TEST(SettingsStoreDataDir, FollowsXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied because setenv may invalidate what getenv returned. The old pointers are later tested
    // for null but not read.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const std::string savedHome = oldHome ? oldHome : "";

    struct Case {
        const char* xdg;  // nullptr: unset
        const char* expected;
    };
    // An unset, empty or relative XDG_DATA_HOME counts as not given, and the path is then built
    // from HOME.
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/puzzle"},
        {nullptr, "/home/player/.local/share/puzzle"},
        {"", "/home/player/.local/share/puzzle"},
        {"relative/dir", "/home/player/.local/share/puzzle"},
    };
    setenv("HOME", "/home/player", 1);
    for (const Case& c : cases) {
        if (c.xdg) {
            setenv("XDG_DATA_HOME", c.xdg, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        EXPECT_EQ(SettingsStore::defaultDataDir("puzzle"), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }

    // A variable that was unset is unset again, since setting it to an empty string would not be
    // the same state.
    if (oldXdg) {
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    if (oldHome) {
        setenv("HOME", savedHome.c_str(), 1);
    } else {
        unsetenv("HOME");
    }
}

} // namespace
