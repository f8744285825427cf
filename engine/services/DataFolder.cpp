#include "engine/services/DataFolder.h"

#include <fcntl.h>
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

DataFolder::DataFolder(std::string i_Root) : m_Root(i_Root.empty() ? std::string(".") : std::move(i_Root)) {}

std::optional<std::string> DataFolder::path(const std::string& i_FileName) const {
    const bool refused = i_FileName.empty() || i_FileName == "." ||
                         i_FileName.find_first_of(std::string("/\\\0", 3)) != std::string::npos ||
                         i_FileName.find("..") != std::string::npos;
    if (refused) {
        Log::error("DataFolder: refusing file name '" + printable(i_FileName) + "' (must be a plain name inside " + m_Root +
                   ")");
        return std::nullopt;
    }
    return (fs::path(m_Root) / i_FileName).string();
}

std::optional<std::string> DataFolder::readText(const std::string& i_FileName) const {
    const std::optional<std::string> full = path(i_FileName);
    if (!full) {
        return std::nullopt;
    }
    std::error_code ec;
    if (!fs::exists(*full, ec)) {
        return std::nullopt;
    }
    std::ifstream in(*full, std::ios::binary);
    if (!in.is_open()) {
        Log::error("DataFolder: cannot open " + *full + ": " + errnoText());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        Log::error("DataFolder: cannot read " + *full);
        return std::nullopt;
    }
    return text.str();
}

bool DataFolder::writeTextAtomic(const std::string& i_FileName, const std::string& i_Text) const {
    const std::optional<std::string> full = path(i_FileName);
    if (!full) {
        return false;
    }
    std::error_code ec;
    fs::create_directories(m_Root, ec);
    if (ec) {
        Log::error("DataFolder: cannot create folder " + m_Root + ": " + ec.message());
        return false;
    }
    const std::string temp = *full + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::error("DataFolder: cannot create " + temp + ": " + errnoText());
        return false;
    }
    bool ok = writeAll(fd, i_Text);
    std::string failedStep = "write";
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        failedStep = "flush";
    }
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
        Log::warn("DataFolder: cannot flush folder " + m_Root + " after writing " + i_FileName);
    }
    return true;
}

} // namespace engine
