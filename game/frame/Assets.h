#pragma once
// Where the game's resources are, and whether it runs as a development build.
#include <string>

namespace VarnokSDKSlim {

class Assets {
public:
    // The assets folder: the one set, else the first "assets" folder found next to the
    // executable or above it, else in or above the current directory, else "assets".
    static const std::string& Root();
    static void SetRoot(const std::string& i_Root);
    // Root() + "/" + i_Relative.
    static std::string Path(const std::string& i_Relative);
    // A file installed next to the assets folder (not inside it), such as the shipped cash-out
    // settings: the folder that holds Root(), + "/" + i_Name.
    static std::string Beside(const std::string& i_Name);
};

class BuildEnvironment {
public:
    // True in development builds (and the desktop tools); set by the app or by tests.
    static bool IsDevelopment();
    static void SetDevelopment(bool i_IsDevelopment);
};

}  // namespace VarnokSDKSlim
