/*
 * Finds the assets folder on first use, remembers it and builds resource paths from it. SetRoot
 * replaces the remembered folder at once, so paths asked for earlier keep the old one.
 */
#include "game/frame/Assets.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace VarnokSDKSlim {

namespace {

namespace fs = std::filesystem;

constexpr int k_LevelsUp = 4;

std::optional<std::string>& chosenRoot() {
    static std::optional<std::string> s_Root;
    return s_Root;
}

// Tests the start folder and up to four parents. The folder must hold assets/config, so an
// unrelated "assets" folder is passed over.
std::optional<std::string> searchUp(fs::path i_Start) {
    std::error_code ec;
    for (int i = 0; i <= k_LevelsUp && !i_Start.empty(); ++i) {
        const fs::path candidate = i_Start / "assets";
        if (fs::is_directory(candidate / "config", ec)) return candidate.string();
        // The parent of "/" is "/" itself, so the climb has to stop there.
        if (!i_Start.has_parent_path() || i_Start.parent_path() == i_Start) break;
        i_Start = i_Start.parent_path();
    }
    return std::nullopt;
}

std::string findRoot() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        if (auto found = searchUp(exe.parent_path())) return *found;
    }
    const fs::path cwd = fs::current_path(ec);
    if (!ec) {
        if (auto found = searchUp(cwd)) return *found;
    }
    return "assets";
}

#ifdef NDEBUG
bool s_IsDevelopment = false;
#else
bool s_IsDevelopment = true;
#endif

}  // namespace

const std::string& Assets::Root() {
    if (!chosenRoot()) chosenRoot() = findRoot();
    return *chosenRoot();
}

void Assets::SetRoot(const std::string& i_Root) { chosenRoot() = i_Root; }

std::string Assets::Path(const std::string& i_Relative) { return Root() + "/" + i_Relative; }

std::string Assets::Beside(const std::string& i_Name) {
    fs::path root = fs::path(Root()).lexically_normal();
    // A trailing slash leaves an empty file name; without this step the parent would be the assets
    // folder itself.
    if (!root.has_filename()) root = root.parent_path();  // "assets/"
    const fs::path folder = root.parent_path();
    // A bare "assets" has an empty parent, which stands for the current directory.
    return ((folder.empty() ? fs::path(".") : folder) / i_Name).string();
}

bool BuildEnvironment::IsDevelopment() { return s_IsDevelopment; }
void BuildEnvironment::SetDevelopment(bool i_IsDevelopment) { s_IsDevelopment = i_IsDevelopment; }

}  // namespace VarnokSDKSlim
