/*
 * Opens shared libraries at run time, once per file name, and finds functions in them. entry()
 * keeps a table of handles and failures behind one lock, so callers on several threads share a
 * single load and a failed one is not tried again. Handles are never closed, which keeps the
 * function pointers handed out valid for the rest of the run.
 */
#include "engine/platform/modules/LoadableModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {

namespace {
struct Opened {
    void* handle = nullptr;
    std::string why;
};
}  // namespace

std::string LoadableModule::executableFolder() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    // readlink() writes no terminating zero, so the returned length marks the end.
    const std::string exe(path, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string{} : exe.substr(0, slash);
}

void* LoadableModule::entry(const std::string& i_FileName, const char* i_Entry, std::string& o_Why, bool& o_FirstLook) {
    static std::mutex s_Lock;
    static std::map<std::string, Opened> s_Opened;
    std::lock_guard lock(s_Lock);
    auto found = s_Opened.find(i_FileName);
    o_FirstLook = found == s_Opened.end();
    if (found == s_Opened.end()) {
        Opened opened;
        const std::string folder = executableFolder();
        std::string besideWhy;
        if (!folder.empty()) {
            const std::string beside = folder + "/" + i_FileName;
            if (access(beside.c_str(), F_OK) == 0) {
                opened.handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
                if (!opened.handle) besideWhy = dlerror();
            }
        }
        // A file that lies beside the executable but does not load ends the search, so its own
        // error is the one reported.
        if (!opened.handle && besideWhy.empty()) {
            opened.handle = dlopen(i_FileName.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!opened.handle) besideWhy = dlerror();
        }
        if (!opened.handle) opened.why = i_FileName + " could not be loaded (" + besideWhy + ")";
        found = s_Opened.emplace(i_FileName, std::move(opened)).first;
    }
    if (!found->second.handle) {
        o_Why = found->second.why;
        return nullptr;
    }
    // Only the handle is remembered; the entry is looked up anew on each call.
    void* symbol = dlsym(found->second.handle, i_Entry);
    if (!symbol) o_Why = i_FileName + " has no " + i_Entry;
    return symbol;
}

void LoadableModule::logOutcome(const char* i_What, const std::string& i_FileName, bool i_Loaded, const std::string& i_Why) {
    if (i_Loaded)
        Log::info(std::string(i_What) + ": loaded " + i_FileName);
    else
        Log::warn(std::string(i_What) + ": " + i_Why + "; the game plays on without it");
}

}  // namespace engine
