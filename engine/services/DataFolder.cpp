/*
 * Reads and replaces whole files inside one folder. Both directions first pass the name through
 * path(), which refuses names that could lead outside. Reading opens the file, examines the open
 * descriptor and collects the bytes under a size cap. Writing goes to a temporary file that is
 * flushed, closed and renamed over the target, in that order, so the old file stays untouched
 * until the new one is complete. Failures come back as results, with errno's text where a system
 * call failed.
 */
#include "engine/services/DataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

std::string errnoText() { return std::strerror(errno); }

std::string printable(const std::string& i_Text) { return Log::printable(i_Text); }

// write may take only part of the data: if it takes 6 of 10 bytes, the loop goes on with the last
// 4. A call interrupted by a signal before writing anything is simply repeated.
bool writeAll(int i_Fd, const std::string& i_Text) {
    const char* data = i_Text.data();
    size_t left = i_Text.size();
    while (left > 0) {
        const ssize_t n = ::write(i_Fd, data, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool fsyncFolder(const std::string& i_Folder) {
    const int fd = ::open(i_Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

// An empty root becomes the current folder, since fsyncFolder could not open an empty path.
DataFolder::DataFolder(std::string i_Root) : m_Root(i_Root.empty() ? std::string(".") : std::move(i_Root)) {}

std::optional<std::string> DataFolder::path(const std::string& i_FileName) const {
    // The length 3 is given because the set ends in a NUL, which a string built from the bare
    // literal would lose. ".." is refused anywhere in the name, so "a..b" is refused too.
    const bool refused = i_FileName.empty() || i_FileName == "." ||
                         i_FileName.find_first_of(std::string("/\\\0", 3)) != std::string::npos ||
                         i_FileName.find("..") != std::string::npos;
    if (refused) {
        Log::error("DataFolder: refusing file name '" + printable(i_FileName) + "' (must be a plain name inside " + m_Root +
                   ")");
        return std::nullopt;
    }
    // This operator drops m_Root when the right side is absolute, so it depends on names with '/'
    // having been refused above.
    return (fs::path(m_Root) / i_FileName).string();
}

FileRead readRegularFile(const std::string& i_Path, size_t i_MaxBytes) {
    FileRead out;
    // Non-blocking, so that opening a FIFO with no writer returns at once.
    const int fd = ::open(i_Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist;
        // result is still Missing here.
        if (errno == ENOENT || errno == ENOTDIR) return out;
        out.result = FileRead::eResult::Refused;
        out.why = std::string("cannot be opened: ") + errnoText();
        return out;
    }
    struct stat info {};
    // Refused is the answer from here on unless the read loop reaches the end of the file within
    // the cap.
    out.result = FileRead::eResult::Refused;
    // Examines the open descriptor and not the path, so the file checked is the file read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        out.why = std::string("cannot be examined: ") + errnoText();
    } else if (!S_ISREG(info.st_mode)) {
        out.why = S_ISFIFO(info.st_mode)  ? "is a FIFO, not a regular file"
                  : S_ISDIR(info.st_mode) ? "is a folder, not a regular file"
                  : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "is a device, not a regular file"
                                                                    : "is not a regular file";
    } else if (static_cast<uint64_t>(info.st_size) > i_MaxBytes) {
        out.why = "is " + std::to_string(static_cast<uint64_t>(info.st_size)) + " bytes, more than the " + std::to_string(i_MaxBytes) +
                  " this file may hold";
    } else {
        std::string text;
        char chunk[1 << 16];
        bool failed = false;
        // The size may change while it is read; the cap holds whatever happens.
        while (text.size() <= i_MaxBytes) {
            // A file of exactly i_MaxBytes keeps the loop going until read returns 0. One byte
            // more ends the loop with text above the cap, which the test below refuses. text never
            // exceeds the cap by more than one chunk, 65536 bytes.
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                failed = true;
                out.why = std::string("cannot be read: ") + errnoText();
                break;
            }
            if (n == 0) break;
            text.append(chunk, static_cast<size_t>(n));
        }
        if (!failed && text.size() > i_MaxBytes) {
            out.why = "grew beyond the " + std::to_string(i_MaxBytes) + " bytes this file may hold while it was read";
        } else if (!failed) {
            out.result = FileRead::eResult::Ok;
            out.text = std::move(text);
        }
    }
    ::close(fd);
    return out;
}

std::optional<std::string> DataFolder::readText(const std::string& i_FileName, size_t i_MaxBytes, std::string* o_Why) const {
    const std::optional<std::string> full = path(i_FileName);
    if (!full) {
        if (o_Why) *o_Why = "is not a plain file name";
        return std::nullopt;
    }
    FileRead read = readRegularFile(*full, i_MaxBytes);
    if (read.result == FileRead::eResult::Missing) {
        if (o_Why) *o_Why = "is missing";
        return std::nullopt;
    }
    if (read.result == FileRead::eResult::Refused) {
        Log::error("DataFolder: " + *full + " " + read.why + "; it is not read");
        if (o_Why) *o_Why = read.why;
        return std::nullopt;
    }
    // An empty file gives an empty string, not none. The explicit move avoids a copy, as a member
    // is not moved implicitly on return.
    return std::move(read.text);
}

bool DataFolder::writeTextAtomic(const std::string& i_FileName, const std::string& i_Text) const {
    const std::optional<std::string> full = path(i_FileName);
    if (!full) {
        return false;
    }
    std::error_code ec;
    // The return value is also false when the folder already exists, so only ec tells a failure.
    fs::create_directories(m_Root, ec);
    if (ec) {
        Log::error("DataFolder: cannot create folder " + m_Root + ": " + ec.message());
        return false;
    }
    // The temporary file sits beside the target because rename is atomic only within one file
    // system. The process id keeps processes apart; calls for the same file within one process
    // share the name and must not overlap.
    const std::string temp = *full + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::error("DataFolder: cannot create " + temp + ": " + errnoText());
        return false;
    }
    bool ok = writeAll(fd, i_Text);
    std::string failedStep = "write";
    // Must come before the rename: otherwise the new name could reach disk ahead of the data, and
    // a power cut would leave a partial file.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        failedStep = "flush";
    }
    // close stands first in the condition so that it runs even after a failed step; failedStep
    // keeps naming the first failure.
    if (::close(fd) != 0 && ok) {
        ok = false;
        failedStep = "close";
    }
    if (ok && ::rename(temp.c_str(), full->c_str()) != 0) {
        ok = false;
        failedStep = "replace";
    }
    if (!ok) {
        Log::error("DataFolder: cannot " + failedStep + " " + *full + ": " + errnoText());
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is only durable once the folder entry itself reaches disk.
    if (!fsyncFolder(m_Root)) {
        // Only a warning, and the result stays true: the new text is already in place under its
        // final name.
        Log::warn("DataFolder: cannot flush folder " + m_Root + " after writing " + i_FileName);
    }
    return true;
}

} // namespace engine
