#pragma once
// The app's persistent data folder as the game's files see it (set by the front end at start).
#include <string>

#include "engine/services/DataFolder.h"

namespace VarnokSDKSlim {

class PersistentData {
public:
    static void SetRoot(const std::string& i_Root) { s_Root = i_Root; }
    static const std::string& Root() { return s_Root; }
    static engine::DataFolder Folder() { return engine::DataFolder(s_Root); }

private:
    static inline std::string s_Root;
};

}  // namespace VarnokSDKSlim
