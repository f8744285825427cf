#include "engine/services/SettingsStore.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr const char* k_FileName = "settings.db";
constexpr int k_OpenBusyTimeoutMs = 5000;

constexpr const char* k_CreateTable =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
    "WITHOUT ROWID";

std::string sqliteMessage(sqlite3* i_Db, int i_Code) {
    std::string text = i_Db ? sqlite3_errmsg(i_Db) : sqlite3_errstr(i_Code);
    return text + " (code " + std::to_string(i_Code) + ")";
}

// Conditions that say nothing about the file's health (locked, disk full, I/O, permissions):
// the file is left where it is rather than moved aside.
bool isTransient(int i_Code) {
    switch (i_Code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_INTERRUPT:
        return true;
    default:
        return false;
    }
}

// Runs a statement that yields one text row and returns that text; empty on failure.
int querySingleText(sqlite3* i_Db, const char* i_Sql, std::string& o_Text) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(i_Db, i_Sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            o_Text = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            o_Text.clear();
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

bool anyExists(const std::string& i_Base) {
    std::error_code ec;
    return fs::exists(i_Base, ec) || fs::exists(i_Base + "-wal", ec) || fs::exists(i_Base + "-shm", ec);
}

// Moves the database and its -wal/-shm companions to the first unused settings.db.corrupt-<n>.
bool moveAside(const std::string& i_Path, std::string& o_Target) {
    int n = 1;
    while (anyExists(i_Path + ".corrupt-" + std::to_string(n))) {
        ++n;
    }
    o_Target = i_Path + ".corrupt-" + std::to_string(n);
    std::error_code ec;
    fs::rename(i_Path, o_Target, ec);
    if (ec) {
        const std::string why = ec.message();
        if (fs::exists(i_Path, ec)) {
            Log::error("SettingsStore: cannot move " + i_Path + " to " + o_Target + ": " + why);
            return false;
        }
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string companion = i_Path + suffix;
        if (!fs::exists(companion, ec)) {
            continue;
        }
        fs::rename(companion, o_Target + suffix, ec);
        if (ec) {
            // A stale journal next to a fresh database would be replayed into it.
            Log::error("SettingsStore: cannot move " + companion + ": " + ec.message() + "; removing it");
            fs::remove(companion, ec);
            if (fs::exists(companion, ec)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

struct SettingsStore::OpenResult {
    enum class Kind { Ok, Unusable, Unavailable };
    Kind kind = Kind::Ok;
    std::string reason;
};

// Changes handed to the writer: the newest value of each key (none: deleted), after clearing
// every key first when deleteAll is set.
struct SettingsStore::Batch {
    bool deleteAll = false;
    std::vector<std::pair<std::string, std::optional<Value>>> changes;
    size_t size() const { return changes.size() + (deleteAll ? 1 : 0); }
};

struct SettingsStore::Writer {
    // Held for every use of the connection while the writer runs.
    std::mutex file;
    // Guards everything below.
    std::mutex queueLock;
    std::condition_variable wake;
    std::deque<Batch> queue;  // oldest first; a batch that failed goes back to the front
    size_t pending = 0;       // changes queued or being written
    bool stop = false;
    bool failing = false;
    std::string failure;      // for the game thread to report
    bool recovered = false;
    std::thread thread;
};

SettingsStore::SettingsStore(std::string i_Path) : m_Path(std::move(i_Path)) {}

SettingsStore::~SettingsStore() {
    stopWriter();
    // A transaction still open at exit is written as it stands rather than lost.
    m_TransactionDepth = 0;
    if (m_Db && unsavedCount() > 0 && !retryUnsaved(m_BusyTimeoutMs)) {
        std::string keys;
        for (const std::string& key : m_Unsaved) keys += (keys.empty() ? "'" : ", '") + key + "'";
        if (m_UnsavedDeleteAll) keys += keys.empty() ? "the clearing of all keys" : " and the clearing of all keys";
        Log::error("SettingsStore: " + m_Path + ": " + std::to_string(unsavedCount()) +
                   " change(s) could not be saved and are lost: " + keys);
    }
    closeDatabase();
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& i_DataDir, Durability i_Durability) {
    const fs::path dir = i_DataDir.empty() ? fs::path(".") : fs::path(i_DataDir);
    std::unique_ptr<SettingsStore> store(new SettingsStore((dir / k_FileName).string()));

    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Log::error("SettingsStore: cannot create folder " + dir.string() + ": " + ec.message() +
                   "; settings will not be saved this run");
        return store;
    }

    OpenResult result = store->openDatabase(i_Durability);
    // Another game opening the same new file can hold its lock at a moment where SQLite answers
    // busy without waiting (switching the journal); such a lock passes within moments.
    for (int attempt = 0; result.kind == OpenResult::Kind::Unavailable && attempt < 20; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        result = store->openDatabase(i_Durability);
    }
    if (result.kind == OpenResult::Kind::Unusable && anyExists(store->m_Path)) {
        store->closeDatabase();
        std::string target;
        if (!moveAside(store->m_Path, target)) {
            Log::error("SettingsStore: " + store->m_Path + " is unusable (" + result.reason +
                       ") and could not be moved aside; settings will not be saved this run");
            return store;
        }
        Log::error("SettingsStore: " + store->m_Path + " is unusable (" + result.reason + "); moved to " +
                   target + " and starting with empty settings");
        result = store->openDatabase(i_Durability);
    }
    if (result.kind != OpenResult::Kind::Ok) {
        store->closeDatabase();
        Log::error("SettingsStore: cannot open " + store->m_Path + " (" + result.reason +
                   "); settings will not be saved this run");
    }
    return store;
}

SettingsStore::OpenResult SettingsStore::openDatabase(Durability i_Durability) {
    using Kind = OpenResult::Kind;
    closeDatabase();
    m_Values.clear();

    int rc = sqlite3_open_v2(m_Path.c_str(), &m_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        return {isTransient(rc) ? Kind::Unavailable : Kind::Unusable, "open failed: " + sqliteMessage(m_Db, rc)};
    }
    sqlite3_extended_result_codes(m_Db, 1);
    // Opening happens once, before the first frame, and may wait for another opener's first
    // commit (its fsyncs can take a while on a busy disk); writes later wait less.
    sqlite3_busy_timeout(m_Db, std::max(m_BusyTimeoutMs, k_OpenBusyTimeoutMs));

    auto failure = [this](int i_Code, const std::string& i_Step) {
        return OpenResult{isTransient(i_Code) ? Kind::Unavailable : Kind::Unusable,
                          i_Step + ": " + sqliteMessage(m_Db, i_Code)};
    };

    std::string text;
    rc = querySingleText(m_Db, "PRAGMA quick_check", text);
    if (rc != SQLITE_OK) {
        // Locked, read-only or unreachable says nothing about the file's health.
        return failure(rc, isTransient(rc) ? "cannot read the file" : "integrity check failed");
    }
    if (text != "ok") {
        // The report can run to hundreds of lines; the first two say enough for the log.
        const size_t lineEnd = text.find('\n', text.find('\n') + 1);
        std::string report = lineEnd == std::string::npos ? text : text.substr(0, lineEnd) + " ...";
        std::replace(report.begin(), report.end(), '\n', ' ');
        return {Kind::Unusable, "integrity check reported: " + report};
    }

    const char* syncSql =
        i_Durability == Durability::PowerSafe ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
#if !defined(__EMSCRIPTEN__)
    // A new, empty file goes to WAL before it holds anything. The switch writes the file's first
    // page; with the journal in memory that write needs one sync instead of a journal file's four
    // (and a folder sync), and the table then goes in with the first WAL commit. Nothing is in
    // the file yet, so a journal that a crash loses costs nothing: a torn first page is a damaged
    // file and is moved aside like any other.
    rc = querySingleText(m_Db, "PRAGMA page_count", text);
    if (rc != SQLITE_OK) {
        return failure(rc, "cannot read the file");
    }
    if (text == "0") {
        for (const char* sql : {"PRAGMA journal_mode=MEMORY", syncSql}) {
            rc = sqlite3_exec(m_Db, sql, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) {
                return failure(rc, "cannot set journal mode");
            }
        }
        rc = querySingleText(m_Db, "PRAGMA journal_mode=WAL", text);
        if (rc != SQLITE_OK) {
            return failure(rc, "cannot set journal mode");
        }
    }
#endif

    // The schema is read and, for a new file, created under one write lock: a second process
    // starting on the same new file waits for the first one's table instead of finding a
    // half-made file and taking it for a damaged one.
    rc = sqlite3_exec(m_Db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return failure(rc, "cannot lock the file");
    }
    OpenResult schema = checkOrCreateSchema();
    if (schema.kind != Kind::Ok) {
        sqlite3_exec(m_Db, "ROLLBACK", nullptr, nullptr, nullptr);
        return schema;
    }
    rc = sqlite3_exec(m_Db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_exec(m_Db, "ROLLBACK", nullptr, nullptr, nullptr);
        return failure(rc, "cannot create settings table");
    }

    // For a file that was already there, journal settings (which rewrite its header) wait until it
    // is known to be ours; on a file made above they only confirm what is set.
#if defined(__EMSCRIPTEN__)
    // In the browser the file lives in memory and reaches IndexedDB whole, one file per flush, in
    // one IndexedDB transaction: that write is the commit that survives, so the journal stays in
    // memory too (a write-ahead log next to the file would be copied on every flush and grow).
    constexpr const char* k_JournalSql = "PRAGMA journal_mode=MEMORY";
    constexpr const char* k_JournalMode = "memory";
#else
    constexpr const char* k_JournalSql = "PRAGMA journal_mode=WAL";
    constexpr const char* k_JournalMode = "wal";
#endif
    rc = querySingleText(m_Db, k_JournalSql, text);
    if (rc != SQLITE_OK) {
        return failure(rc, "cannot set journal mode");
    }
    if (text != k_JournalMode) {
        Log::warn("SettingsStore: " + m_Path + " could not use " + k_JournalMode + " journaling (got '" + text + "')");
    }
    rc = sqlite3_exec(m_Db, syncSql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return failure(rc, "cannot set synchronous mode");
    }
    OpenResult result = readAll();
    sqlite3_busy_timeout(m_Db, m_BusyTimeoutMs);
    return result;
}

SettingsStore::OpenResult SettingsStore::checkOrCreateSchema() {
    using Kind = OpenResult::Kind;
    auto failure = [this](int i_Code, const std::string& i_Step) {
        return OpenResult{isTransient(i_Code) ? Kind::Unavailable : Kind::Unusable,
                          i_Step + ": " + sqliteMessage(m_Db, i_Code)};
    };
    std::string text;
    int rc = SQLITE_OK;
    // The table must be exactly ours, or the file must hold no tables at all (new file).
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(m_Db, "SELECT name, type, pk FROM pragma_table_info('settings')", -1, &statement,
                            nullptr);
    if (rc != SQLITE_OK) {
        return failure(rc, "cannot read schema");
    }
    std::string columns;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        auto col = [&](int i) {
            const unsigned char* v = sqlite3_column_text(statement, i);
            return std::string(v ? reinterpret_cast<const char*>(v) : "");
        };
        columns += col(0) + " " + col(1) + " " + col(2) + ";";
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        return failure(rc, "cannot read schema");
    }
    const bool isNewFile = columns.empty();
    if (isNewFile) {
        rc = querySingleText(m_Db, "SELECT count(*) FROM sqlite_schema", text);
        if (rc != SQLITE_OK) {
            return failure(rc, "cannot read schema");
        }
        if (text != "0") {
            return {Kind::Unusable, "wrong schema: no settings table"};
        }
    } else if (columns != "key TEXT 1;type INTEGER 0;value  0;") {
        return {Kind::Unusable, "wrong schema: settings table has columns " + columns};
    }
    if (isNewFile) {
        rc = sqlite3_exec(m_Db, k_CreateTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return failure(rc, "cannot create settings table");
        }
    }
    return {};
}

SettingsStore::OpenResult SettingsStore::readAll() {
    using Kind = OpenResult::Kind;
    auto failure = [this](int i_Code, const std::string& i_Step) {
        return OpenResult{isTransient(i_Code) ? Kind::Unavailable : Kind::Unusable,
                          i_Step + ": " + sqliteMessage(m_Db, i_Code)};
    };
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(m_Db, "SELECT key, type, value FROM settings", -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        return failure(rc, "cannot read settings");
    }
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
        const sqlite3_int64 type = sqlite3_column_int64(statement, 1);
        const int storage = sqlite3_column_type(statement, 2);
        bool valid = false;
        if (type == static_cast<int>(ValueType::Int) && storage == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(statement, 2);
            valid = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
            if (valid) {
                m_Values[key] = static_cast<int>(v);
            }
        } else if (type == static_cast<int>(ValueType::Float) &&
                   (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            // A finite double beyond a float (written by another program) has no float to read as.
            const double v = sqlite3_column_double(statement, 2);
            valid = std::isinf(v) || (std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()));
            if (valid) {
                m_Values[key] = static_cast<float>(v);
            }
        } else if (type == static_cast<int>(ValueType::Text) && storage == SQLITE_TEXT) {
            const char* v = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
            m_Values[key] = std::string(v ? v : "", static_cast<size_t>(sqlite3_column_bytes(statement, 2)));
            valid = true;
        }
        if (!valid) {
            // Left in the file untouched; the key reads as missing until the game writes it again.
            Log::warn("SettingsStore: " + m_Path + ": ignoring key '" + key + "' with unreadable value (type " +
                      std::to_string(type) + ")");
        }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        m_Values.clear();
        return failure(rc, "cannot read settings");
    }

    const struct {
        sqlite3_stmt** target;
        const char* sql;
    } statements[] = {
        {&m_Upsert, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)"},
        {&m_Delete, "DELETE FROM settings WHERE key = ?1"},
        {&m_DeleteAll, "DELETE FROM settings"},
    };
    for (const auto& s : statements) {
        rc = sqlite3_prepare_v3(m_Db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.target, nullptr);
        if (rc != SQLITE_OK) {
            return failure(rc, "cannot prepare statements");
        }
    }
    return {};
}

void SettingsStore::closeDatabase() {
    for (sqlite3_stmt** statement : {&m_Upsert, &m_Delete, &m_DeleteAll}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (m_Db) {
        sqlite3_close_v2(m_Db);
        m_Db = nullptr;
    }
}

int SettingsStore::getInt(const std::string& i_Key, int i_Default) const {
    const auto it = m_Values.find(i_Key);
    const int* v = it == m_Values.end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : i_Default;
}

float SettingsStore::getFloat(const std::string& i_Key, float i_Default) const {
    const auto it = m_Values.find(i_Key);
    const float* v = it == m_Values.end() ? nullptr : std::get_if<float>(&it->second);
    return v ? *v : i_Default;
}

std::string SettingsStore::getString(const std::string& i_Key, const std::string& i_Default) const {
    const auto it = m_Values.find(i_Key);
    const std::string* v = it == m_Values.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : i_Default;
}

void SettingsStore::setInt(const std::string& i_Key, int i_Value) { write(i_Key, Value(i_Value)); }

void SettingsStore::setFloat(const std::string& i_Key, float i_Value) {
    if (std::isnan(i_Value)) {
        Log::warn("SettingsStore: refusing to store NaN for key '" + i_Key + "'");
        return;
    }
    write(i_Key, Value(i_Value));
}

void SettingsStore::setString(const std::string& i_Key, const std::string& i_Value) {
    write(i_Key, Value(i_Value));
}

bool SettingsStore::hasKey(const std::string& i_Key) const { return m_Values.count(i_Key) != 0; }

void SettingsStore::write(const std::string& i_Key, const Value& i_Value) {
    m_Values[i_Key] = i_Value;
    if (!m_Db) {
        return;
    }
    if (m_TransactionDepth > 0 || m_WriteBehind) {
        m_Unsaved.insert(i_Key);
        return;
    }
    // While the file is refusing writes, do not stall the caller on every value: one quick try,
    // and retryUnsaved() catches up.
    const bool quick = m_WriteFailing;
    if (quick) sqlite3_busy_timeout(m_Db, 0);
    if (unsavedCount() > 0) {
        // Earlier changes are waiting (perhaps a transaction's): this one joins them, so none of
        // them reaches the file ahead of the others.
        m_Unsaved.insert(i_Key);
        if (writeUnsaved()) committed();
    } else if (writeRow(i_Key, i_Value)) {
        committed();
    } else {
        m_Unsaved.insert(i_Key);
    }
    if (quick) sqlite3_busy_timeout(m_Db, m_BusyTimeoutMs);
}

bool SettingsStore::writeRow(const std::string& i_Key, const Value& i_Value) {
    bindRow(i_Key, i_Value);
    return runWrite(m_Upsert, "save key '" + i_Key + "'");
}

void SettingsStore::bindRow(const std::string& i_Key, const Value& i_Value) {
    sqlite3_bind_text(m_Upsert, 1, i_Key.data(), static_cast<int>(i_Key.size()), SQLITE_STATIC);
    sqlite3_bind_int(m_Upsert, 2, static_cast<int>(i_Value.index()));
    if (const int* v = std::get_if<int>(&i_Value)) {
        sqlite3_bind_int64(m_Upsert, 3, *v);
    } else if (const float* f = std::get_if<float>(&i_Value)) {
        sqlite3_bind_double(m_Upsert, 3, static_cast<double>(*f));
    } else {
        const std::string& s = std::get<std::string>(i_Value);
        sqlite3_bind_text(m_Upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
}

bool SettingsStore::deleteRow(const std::string& i_Key) {
    sqlite3_bind_text(m_Delete, 1, i_Key.data(), static_cast<int>(i_Key.size()), SQLITE_STATIC);
    return runWrite(m_Delete, "delete key '" + i_Key + "'");
}

void SettingsStore::deleteKey(const std::string& i_Key) {
    m_Values.erase(i_Key);
    if (!m_Db) {
        return;
    }
    if (m_TransactionDepth > 0 || m_WriteBehind) {
        m_Unsaved.insert(i_Key);
        return;
    }
    if (unsavedCount() > 0) {
        m_Unsaved.insert(i_Key);
        if (writeUnsaved()) committed();
    } else if (deleteRow(i_Key)) {
        committed();
    } else {
        m_Unsaved.insert(i_Key);
    }
}

void SettingsStore::deleteAll() {
    m_Values.clear();
    if (!m_Db) {
        return;
    }
    // Whatever was pending is gone with the rest.
    m_Unsaved.clear();
    if (m_TransactionDepth > 0 || m_WriteBehind) {
        m_UnsavedDeleteAll = true;
        return;
    }
    m_UnsavedDeleteAll = !runWrite(m_DeleteAll, "delete all keys");
    if (!m_UnsavedDeleteAll) committed();
}

bool SettingsStore::retryUnsaved(int i_WaitMs) {
    if (!m_Db || unsavedCount() == 0 || m_TransactionDepth > 0) {
        return unsavedCount() == 0;
    }
    // Without waiting, a write the writer has under way (perhaps waiting for the same lock) is
    // left to it.
    const auto file = takeFile(i_WaitMs > 0);
    if (m_Writer && !file.owns_lock()) return false;
    if (unsavedCount() == 0) return true;
    sqlite3_busy_timeout(m_Db, i_WaitMs);
    const bool ok = writeUnsaved();
    sqlite3_busy_timeout(m_Db, m_BusyTimeoutMs);
    if (ok) committed();
    return ok;
}

bool SettingsStore::writeUnsaved() {
    // One transaction for all of it: values written together (a reward and the mark that it was
    // paid) never reach the file one without the other.
    int rc = sqlite3_exec(m_Db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        reportWriteFailure("begin a transaction: " + sqliteMessage(m_Db, rc));
        return false;
    }
    bool ok = !m_UnsavedDeleteAll || runWrite(m_DeleteAll, "delete all keys");
    if (ok && m_UnsavedDeleteAll) {
        // Keys written after the clearing are in memory; the file gets them all again.
        for (const auto& [key, value] : m_Values) m_Unsaved.insert(key);
    }
    if (ok) {
        for (const std::string& key : m_Unsaved) {
            const auto value = m_Values.find(key);
            ok = value == m_Values.end() ? deleteRow(key) : writeRow(key, value->second);
            if (!ok) break;
        }
    }
    if (ok) {
        rc = sqlite3_exec(m_Db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            reportWriteFailure("commit: " + sqliteMessage(m_Db, rc));
            ok = false;
        }
    }
    if (!ok) {
        sqlite3_exec(m_Db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    m_Unsaved.clear();
    m_UnsavedDeleteAll = false;
    return true;
}

size_t SettingsStore::unsavedCount() const {
    size_t count = m_Unsaved.size() + (m_UnsavedDeleteAll ? 1 : 0);
    if (m_Writer) {
        std::lock_guard<std::mutex> lock(m_Writer->queueLock);
        count += m_Writer->pending;
    }
    return count;
}

void SettingsStore::setWriteBehind(bool i_On) {
    m_WriteBehind = i_On;
    if (!i_On) {
        stopWriter();
        flush();
        return;
    }
#if !defined(__EMSCRIPTEN__)
    if (m_Db && !m_Writer) {
        m_Writer = std::make_unique<Writer>();
        m_Writer->thread = std::thread([this] { runWriter(); });
    }
#endif
}

void SettingsStore::stopWriter() {
    if (!m_Writer) return;
    {
        std::lock_guard<std::mutex> lock(m_Writer->queueLock);
        m_Writer->stop = true;
    }
    m_Writer->wake.notify_one();
    m_Writer->thread.join();
    absorbQueue();
    m_Writer.reset();
}

bool SettingsStore::flush() {
    if (!m_Db || m_TransactionDepth > 0) return unsavedCount() == 0;
    if (!m_Writer) {
        if (unsavedCount() == 0) return true;
        if (m_WriteFailing) return false;
        if (!writeUnsaved()) return false;
        committed();
        return true;
    }
    Writer& writer = *m_Writer;
    std::unique_lock<std::mutex> lock(writer.queueLock);
    // What the writer met is told here, on the game's thread.
    std::string failure = std::move(writer.failure);
    writer.failure.clear();
    const bool recovered = std::exchange(writer.recovered, false);
    const bool failing = writer.failing;
    if (!m_Unsaved.empty() || m_UnsavedDeleteAll) {
        Batch batch;
        batch.deleteAll = m_UnsavedDeleteAll;
        batch.changes.reserve(m_Unsaved.size());
        for (const std::string& key : m_Unsaved) {
            const auto value = m_Values.find(key);
            batch.changes.emplace_back(key, value == m_Values.end() ? std::nullopt : std::optional<Value>(value->second));
        }
        m_Unsaved.clear();
        m_UnsavedDeleteAll = false;
        // The writer only sleeps on an empty queue (or after a failure, for its own second).
        const bool wake = writer.queue.empty() && !writer.failing;
        writer.pending += batch.size();
        writer.queue.push_back(std::move(batch));
        lock.unlock();
        if (wake) writer.wake.notify_one();
    } else {
        lock.unlock();
    }
    if (recovered && m_WriteFailing) {
        m_WriteFailing = false;
        Log::info("SettingsStore: writes to " + m_Path + " succeed again");
    }
    if (!failure.empty()) reportWriteFailure(failure);
    return !failing;
}

std::unique_lock<std::mutex> SettingsStore::takeFile(bool i_Wait) {
    if (!m_Writer) return {};
    std::unique_lock<std::mutex> file(m_Writer->file, std::defer_lock);
    if (i_Wait) {
        file.lock();
    } else if (!file.try_lock()) {
        return file;
    }
    absorbQueue();
    return file;
}

void SettingsStore::absorbQueue() {
    std::lock_guard<std::mutex> lock(m_Writer->queueLock);
    // m_Values holds the newest value of every key, so the keys are all that is needed.
    for (const Batch& batch : m_Writer->queue) {
        if (batch.deleteAll) m_UnsavedDeleteAll = true;
        for (const auto& change : batch.changes) m_Unsaved.insert(change.first);
    }
    m_Writer->queue.clear();
    m_Writer->pending = 0;
}

void SettingsStore::runWriter() {
    Writer& writer = *m_Writer;
    std::unique_lock<std::mutex> lock(writer.queueLock);
    for (;;) {
        if (writer.failing) {
            // The file refused the last write (a lock another program holds, a full disk): try
            // again in a second, or sooner if the store closes.
            writer.wake.wait_for(lock, std::chrono::seconds(1), [&writer] { return writer.stop; });
        } else {
            writer.wake.wait(lock, [&writer] { return writer.stop || !writer.queue.empty(); });
        }
        if (writer.stop) return;
        if (writer.queue.empty()) continue;
        lock.unlock();
        {
            // The file first, then the queue: the game thread takes them in the same order, so
            // nothing it wrote since can be overtaken by an older batch.
            std::lock_guard<std::mutex> file(writer.file);
            lock.lock();
            Batch batch;
            for (Batch& queued : writer.queue) {
                if (queued.deleteAll) {
                    batch.changes.clear();
                    batch.deleteAll = true;
                }
                for (auto& change : queued.changes) batch.changes.push_back(std::move(change));
            }
            writer.queue.clear();
            const size_t count = writer.pending;
            lock.unlock();
            std::string error;
            const bool ok = batch.size() == 0 || writeBatch(batch, error);
            lock.lock();
            if (ok) {
                writer.pending -= std::min(writer.pending, count);
                if (writer.failing) writer.recovered = true;
                writer.failing = false;
            } else {
                writer.queue.push_front(std::move(batch));
                writer.failing = true;
                writer.failure = error;
            }
        }
    }
}

bool SettingsStore::writeBatch(const Batch& i_Batch, std::string& o_Error) {
    int rc = sqlite3_exec(m_Db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        o_Error = "begin a transaction: " + sqliteMessage(m_Db, rc);
        return false;
    }
    auto step = [this, &o_Error](sqlite3_stmt* i_Statement, const std::string& i_What) {
        const int stepRc = sqlite3_step(i_Statement);
        sqlite3_reset(i_Statement);
        sqlite3_clear_bindings(i_Statement);
        if (stepRc == SQLITE_DONE) return true;
        o_Error = i_What + ": " + sqliteMessage(m_Db, stepRc);
        return false;
    };
    bool ok = !i_Batch.deleteAll || step(m_DeleteAll, "delete all keys");
    for (size_t i = 0; ok && i < i_Batch.changes.size(); ++i) {
        const auto& [key, value] = i_Batch.changes[i];
        if (value) {
            bindRow(key, *value);
            ok = step(m_Upsert, "save key '" + key + "'");
        } else {
            sqlite3_bind_text(m_Delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            ok = step(m_Delete, "delete key '" + key + "'");
        }
    }
    if (ok) {
        rc = sqlite3_exec(m_Db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            o_Error = "commit: " + sqliteMessage(m_Db, rc);
            ok = false;
        }
    }
    if (!ok) sqlite3_exec(m_Db, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

void SettingsStore::beginTransaction() { ++m_TransactionDepth; }

bool SettingsStore::commitTransaction() {
    if (m_TransactionDepth <= 0) {
        Log::error("SettingsStore: commit without a begun transaction");
        return false;
    }
    if (--m_TransactionDepth > 0 || !m_Db) return true;
    // Whatever the writer still has goes in this commit, ahead of the transaction's own.
    const auto file = takeFile();
    if (unsavedCount() == 0) return true;
    const bool quick = m_WriteFailing;
    if (quick) sqlite3_busy_timeout(m_Db, 0);
    const bool ok = writeUnsaved();
    if (quick) sqlite3_busy_timeout(m_Db, m_BusyTimeoutMs);
    if (ok) committed();
    return ok;
}

void SettingsStore::committed() {
    if (m_CommitListener) m_CommitListener();
}

void SettingsStore::setBusyTimeoutMs(int i_Ms) {
    const auto file = takeFile();
    m_BusyTimeoutMs = i_Ms;
    if (m_Db) sqlite3_busy_timeout(m_Db, i_Ms);
}

void SettingsStore::save() {
    if (!m_Db) {
        return;
    }
    retryUnsaved(m_BusyTimeoutMs);
    const auto file = takeFile();
    const int rc = sqlite3_wal_checkpoint_v2(m_Db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::warn("SettingsStore: " + m_Path + ": cannot flush to disk: " + sqliteMessage(m_Db, rc));
    }
}

bool SettingsStore::runWrite(sqlite3_stmt* i_Statement, const std::string& i_What) {
    const int rc = sqlite3_step(i_Statement);
    const bool ok = rc == SQLITE_DONE;
    if (!ok) {
        reportWriteFailure(i_What + ": " + sqliteMessage(m_Db, rc));
    } else if (m_WriteFailing) {
        m_WriteFailing = false;
        Log::info("SettingsStore: writes to " + m_Path + " succeed again");
    }
    // Bound text points at caller memory (SQLITE_STATIC), so drop the bindings before returning.
    sqlite3_reset(i_Statement);
    sqlite3_clear_bindings(i_Statement);
    return ok;
}

void SettingsStore::reportWriteFailure(const std::string& i_What) {
    if (m_WriteFailing) {
        return;
    }
    m_WriteFailing = true;
    Log::error("SettingsStore: " + m_Path + ": cannot " + i_What +
               "; the value is kept and written again later (further failures not logged until a write succeeds)");
}

std::string SettingsStore::defaultDataDir(const std::string& i_AppName) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        return (fs::path(xdg) / i_AppName).string();
    }
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') {
        return (fs::path(home) / ".local" / "share" / i_AppName).string();
    }
    Log::warn("SettingsStore: neither XDG_DATA_HOME nor HOME is set; using the current folder for data");
    return (fs::path(".") / i_AppName).string();
}

} // namespace engine
