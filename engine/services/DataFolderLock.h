#pragma once
// One running game per data folder. Two games on one folder would each write their own copy of
// the player's values over the other's, so the second start is refused. The lock is an operating
// system file lock on "game.lock" in the folder: the kernel drops it when the process ends in any
// way, a kill included, so no stale lock is ever left behind.
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

// The data folder is held by another running game; the message says which folder and, when
// known, which process.
class DataFolderInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataFolderLock {
public:
    static constexpr const char* k_FileName = "game.lock";

    // Takes the folder's lock without waiting, creating the folder if needed. Throws
    // DataFolderInUse when another process (or another lock in this one) holds it. When the lock
    // file cannot be made at all (read-only folder), returns an empty lock and logs it: the store
    // then runs from memory anyway.
    static std::unique_ptr<DataFolderLock> acquire(const std::string& i_DataDir);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool held() const { return m_Fd >= 0; }

private:
    explicit DataFolderLock(int i_Fd) : m_Fd(i_Fd) {}
    int m_Fd = -1;
};

}  // namespace engine
