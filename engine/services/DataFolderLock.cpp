/*
 * Claims a data folder by taking an exclusive flock on a file inside it and keeping that
 * descriptor open until the returned object is destroyed. acquire() creates the folder, opens and
 * locks the file, then writes its own process id there, which a later, refused start reads for its
 * message. If the file cannot be opened, or cannot be locked for another reason, it logs a warning
 * and returns an object without a descriptor.
 */
#include "engine/services/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

// The holder's process id as it wrote it, or empty.
std::string readHolder(int i_Fd) {
    char text[32] = {};
    const ssize_t n = ::pread(i_Fd, text, sizeof text - 1, 0);
    if (n <= 0) return {};
    std::string holder(text, static_cast<size_t>(n));
    // Text with a non-digit is dropped whole, so the message never shows stray file contents.
    for (char c : holder)
        if (c < '0' || c > '9') return {};
    return holder;
}

}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::acquire(const std::string& i_DataDir) {
    namespace fs = std::filesystem;
    const fs::path dir = i_DataDir.empty() ? fs::path(".") : fs::path(i_DataDir);
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string path = (dir / k_FileName).string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::warn("DataFolderLock: cannot open " + path + ": " + std::strerror(errno) + "; running without the folder lock");
        return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
    }
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, because readHolder() and close() may overwrite errno before it is tested.
        const int error = errno;
        const std::string holder = readHolder(fd);
        ::close(fd);
        if (error == EWOULDBLOCK) {
            throw DataFolderInUse("merge-game: the data folder " + dir.string() + " is in use by another running game" +
                                  (holder.empty() ? std::string() : " (process " + holder + ")") +
                                  "; close that game first, or pass another folder with --data-dir");
        }
        Log::warn("DataFolderLock: cannot lock " + path + ": " + std::strerror(error) + "; running without the folder lock");
        return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
    }
    const std::string pid = std::to_string(::getpid());
    // Emptied before writing: 982 written over 12345 would otherwise read as 98245.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
        Log::warn("DataFolderLock: cannot note the process in " + path);
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
    // Closing drops the flock; -1 means none was taken.
    if (m_Fd >= 0) ::close(m_Fd);
}

}  // namespace engine
