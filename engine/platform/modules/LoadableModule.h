#pragma once
// Parts of the desktop build that only some runs need (the video decoder, the web-request stack)
// live in loadable modules of their own, so that a start loads only what every run uses. A
// module is looked for beside the executable first, then where the system looks for libraries.
//
// Only the desktop build has them: the web page links its backends in.
#include <string>

namespace engine {

class LoadableModule {
public:
    // Opens the module file i_FileName (e.g. "libmerge_web.so") once and looks up i_Entry in it.
    // On failure returns nullptr and writes why into o_Why; the outcome is remembered, so a
    // missing module is looked for once per run. o_FirstLook is true on the call that opened (or
    // failed to open) the file, so the caller logs the outcome once. Any thread; writes no log.
    static void* entry(const std::string& i_FileName, const char* i_Entry, std::string& o_Why, bool& o_FirstLook);
    // The log line for the first look: i_What names the feature ("web requests", "video").
    static void logOutcome(const char* i_What, const std::string& i_FileName, bool i_Loaded, const std::string& i_Why);

    // The folder of the running executable ("" when it cannot be told).
    static std::string executableFolder();
};

}  // namespace engine
