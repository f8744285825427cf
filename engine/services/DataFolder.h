#pragma once
// The app's writable data folder. File names given to it come from game code or outside
// input, so anything that could leave the folder (separators, "..") is refused.
#include <optional>
#include <string>

namespace engine {

// Reads a whole file that must be a regular file of at most i_MaxBytes: a FIFO, a device, a
// folder or a bigger file is refused unread (never blocks, never grows without bound).
struct FileRead {
    enum class eResult { Ok, Missing, Refused };
    eResult result = eResult::Missing;
    std::string text;  // the contents when Ok
    std::string why;   // what was wrong when Refused ("is a FIFO, not a regular file", ...)
};
FileRead readRegularFile(const std::string& i_Path, size_t i_MaxBytes);

class DataFolder {
public:
    explicit DataFolder(std::string i_Root);

    const std::string& root() const { return m_Root; }

    // Full path of i_FileName inside the folder; empty (and logged) for names that are empty,
    // ".", or contain '/', '\\', "..", or a NUL byte.
    std::optional<std::string> path(const std::string& i_FileName) const;

    static constexpr size_t k_DefaultMaxBytes = 1 << 20;
    // Whole file as text; empty when the name is refused or the file is missing (not logged)
    // or unreadable, not a regular file or larger than i_MaxBytes (logged, and said in o_Why).
    std::optional<std::string> readText(const std::string& i_FileName, size_t i_MaxBytes = k_DefaultMaxBytes,
                                        std::string* o_Why = nullptr) const;

    // Replaces the file so that it holds either the old or the new text even if the process or
    // device dies midway (temp file + fsync + rename). Creates the folder if missing.
    // Returns false (logged) on any failure; the old file is then left as it was.
    bool writeTextAtomic(const std::string& i_FileName, const std::string& i_Text) const;

private:
    std::string m_Root;
};

} // namespace engine
