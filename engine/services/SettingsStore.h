#pragma once
// Persistent player-preferences store: int, float and text values by key, kept in
// <dataDir>/settings.db (SQLite, WAL). Every write commits before it returns, unless the owner
// holds plain writes until its frame ends (setWriteBehind); reads are served from an in-memory
// copy loaded at open. Not thread-safe: use from one thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
public:
    // How far a committed write survives.
    // CrashSafe (WAL, synchronous=NORMAL): survives the process being killed at any point; after
    // power loss or an OS crash the file is intact but the newest writes since the last save()
    // may be gone. PowerSafe (WAL, synchronous=FULL): also survives power loss, at one fsync
    // per write.
    enum class Durability { CrashSafe, PowerSafe };
    // CrashSafe: writes happen on the game thread, and bench_settings measured ~28 us per
    // setInt for CrashSafe against ~165 us for PowerSafe on a desktop SSD; on phone flash an
    // fsync costs milliseconds, enough to drop frames. Calling save() when the app pauses or
    // goes to the background gives the power-loss guarantee at the moments that matter.
    static constexpr Durability k_DefaultDurability = Durability::CrashSafe;

    // Opens or creates <i_DataDir>/settings.db, creating the folder if needed. A corrupt or
    // foreign database is moved aside to settings.db.corrupt-<n> and a fresh one is made.
    // Never returns null: if no database can be used, the store keeps values in memory only.
    static std::unique_ptr<SettingsStore> open(const std::string& i_DataDir,
                                               Durability i_Durability = k_DefaultDurability);

    // $XDG_DATA_HOME/<app>, else ~/.local/share/<app>.
    static std::string defaultDataDir(const std::string& i_AppName);

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Stored value, or i_Default when the key is missing or holds another type.
    int getInt(const std::string& i_Key, int i_Default = 0) const;
    float getFloat(const std::string& i_Key, float i_Default = 0.f) const;
    std::string getString(const std::string& i_Key, const std::string& i_Default = "") const;

    // Store and commit. A failed commit (file locked by another program, disk full) is logged
    // once; the value is kept for this run and written again by retryUnsaved() and when the
    // store closes.
    void setInt(const std::string& i_Key, int i_Value);
    // NaN is refused (logged) and the previous value kept.
    void setFloat(const std::string& i_Key, float i_Value);
    void setString(const std::string& i_Key, const std::string& i_Value);

    // Groups writes into one transaction: between begin and the matching commit every write,
    // delete and deleteAll is kept in memory (reads see it at once) and reaches the file in one
    // SQLite transaction at the outermost commit, so a kill leaves either none or all of them.
    // Nested begins join the outer transaction. A failed commit keeps the values for this run
    // and retryUnsaved() writes them again, still as one transaction.
    void beginTransaction();
    // Ends the innermost begin; the outermost one writes. Returns false when that write failed.
    bool commitTransaction();
    bool inTransaction() const { return m_TransactionDepth > 0; }
    // Scoped begin/commit; commits when it goes out of scope.
    class Transaction {
    public:
        explicit Transaction(SettingsStore* i_Store) : m_Store(i_Store) {
            if (m_Store) m_Store->beginTransaction();
        }
        ~Transaction() { commit(); }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        bool commit() {
            SettingsStore* store = m_Store;
            m_Store = nullptr;
            return store ? store->commitTransaction() : true;
        }

    private:
        SettingsStore* m_Store;
    };
    // Called after every commit that reached the file (a single write outside a transaction is
    // one commit too). The one point where a backend that mirrors the file elsewhere (the web
    // build's IndexedDB) flushes. Not called for writes that failed or stay in memory.
    void setCommitListener(std::function<void()> i_Listener) { m_CommitListener = std::move(i_Listener); }

    // Write-behind: a write, delete or deleteAll outside a transaction is kept in memory (reads
    // see it at once) until flush(), which the game calls once at the end of each frame. A
    // frame's values then reach the file in one commit, made on a writer thread of the store's
    // own (in the browser, at once), in the order they were made. A transaction's commit still
    // writes on the calling thread before it returns, together with every value held or queued
    // before it, and save(), retryUnsaved() and closing write them too. A kill can lose the
    // values of the last frame or so, never a committed transaction. The commit listener hears
    // only commits made on the calling thread.
    void setWriteBehind(bool i_On);
    // Hands the held values to the writer (or, without one, writes them in one transaction).
    // False when the file is refusing writes: the values are kept and written again later.
    bool flush();

    bool hasKey(const std::string& i_Key) const;
    void deleteKey(const std::string& i_Key);
    void deleteAll();
    // Every write has already committed; this also forces committed writes to the disk
    // itself (fsync via a WAL checkpoint). Call when the app pauses or goes to the background.
    void save();

    // Writes again every value whose write failed (after at most i_WaitMs for a lock held by
    // another program). Returns true when nothing is left unsaved.
    bool retryUnsaved(int i_WaitMs = 0);
    // Keys whose newest value (or deletion) has not reached the file yet.
    size_t unsavedCount() const;
    // How long a write waits for a lock another program holds (tests shorten it).
    void setBusyTimeoutMs(int i_Ms);

    // True when values reach disk; false when running from memory only after an open failure.
    bool isPersistent() const { return m_Db != nullptr; }
    // Full path of the database file.
    const std::string& filePath() const { return m_Path; }

private:
    enum class ValueType : int { Int = 0, Float = 1, Text = 2 };
    using Value = std::variant<int, float, std::string>;

    struct Batch;
    struct Writer;

    explicit SettingsStore(std::string i_Path);
    struct OpenResult;
    OpenResult openDatabase(Durability i_Durability);
    OpenResult checkOrCreateSchema();
    OpenResult readAll();
    void closeDatabase();
    void write(const std::string& i_Key, const Value& i_Value);
    bool writeRow(const std::string& i_Key, const Value& i_Value);
    bool deleteRow(const std::string& i_Key);
    bool runWrite(sqlite3_stmt* i_Statement, const std::string& i_What);
    void bindRow(const std::string& i_Key, const Value& i_Value);
    // The writer thread's loop, and what it writes (the file's lock held, nothing logged).
    void runWriter();
    bool writeBatch(const Batch& i_Batch, std::string& o_Error);
    void stopWriter();
    // Takes the file from the writer: waits for a write under way (or, with i_Wait false, gives
    // up when one is) and moves every queued change back among the unsaved ones.
    std::unique_lock<std::mutex> takeFile(bool i_Wait = true);
    void absorbQueue();
    void reportWriteFailure(const std::string& i_What);
    // Writes every unsaved change in one transaction; false (rolled back) when any failed.
    bool writeUnsaved();
    void committed();

    std::string m_Path;
    sqlite3* m_Db = nullptr;
    sqlite3_stmt* m_Upsert = nullptr;
    sqlite3_stmt* m_Delete = nullptr;
    sqlite3_stmt* m_DeleteAll = nullptr;
    bool m_WriteFailing = false;
    int m_BusyTimeoutMs = 1000;
    std::set<std::string> m_Unsaved;
    bool m_UnsavedDeleteAll = false;
    int m_TransactionDepth = 0;
    bool m_WriteBehind = false;
    std::unique_ptr<Writer> m_Writer;
    std::function<void()> m_CommitListener;
    std::unordered_map<std::string, Value> m_Values;
};

} // namespace engine
