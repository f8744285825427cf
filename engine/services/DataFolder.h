#pragma once
// The app's writable data folder. File names given to it come from game code or outside
// input, so anything that could leave the folder (separators, "..") is refused.
#include <optional>
#include <string>

namespace engine {

class DataFolder {
public:
    explicit DataFolder(std::string i_Root);

    const std::string& root() const { return m_Root; }

    // Full path of i_FileName inside the folder; empty (and logged) for names that are empty,
    // ".", or contain '/', '\\', "..", or a NUL byte.
    std::optional<std::string> path(const std::string& i_FileName) const;

    // Whole file as text; empty when the name is refused or the file is missing (not logged)
    // or unreadable (logged).
    std::optional<std::string> readText(const std::string& i_FileName) const;

    // Replaces the file so that it holds either the old or the new text even if the process or
    // device dies midway (temp file + fsync + rename). Creates the folder if missing.
    // Returns false (logged) on any failure; the old file is then left as it was.
    bool writeTextAtomic(const std::string& i_FileName, const std::string& i_Text) const;

private:
    std::string m_Root;
};

} // namespace engine
