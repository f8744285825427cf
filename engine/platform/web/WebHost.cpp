#include "engine/platform/web/WebHost.h"

#include <emscripten.h>

#include <cstdlib>

#include "engine/core/Log.h"

namespace {

// clang-format off
EM_JS(char*, webQueryParameter, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (value === null) return 0;
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});
EM_JS(int, webViewportWidth, (), { return Math.max(1, Math.round(window.innerWidth)); });
EM_JS(int, webViewportHeight, (), { return Math.max(1, Math.round(window.innerHeight)); });
EM_JS(void, webFlushDataFolder, (), { if (Module.mergeData) Module.mergeData.flushIfChanged(); });
// With "noopener" window.open always answers null, opened or not; the new tab is cut loose from
// this page by hand instead, so a blocked pop-up still reads as not opened.
EM_JS(int, webOpenInNewTab, (const char* url), {
    const opened = window.open(UTF8ToString(url), "_blank");
    if (!opened) return 0;
    try { opened.opener = null; } catch (e) {}
    return 1;
});
EM_JS(void, webConsole, (int level, const char* text), {
    const line = UTF8ToString(text);
    if (level === 2) console.error(line);
    else if (level === 1) console.warn(line);
    else console.log(line);
});
// clang-format on

}  // namespace

namespace engine::web {

std::string queryParameter(const std::string& i_Name) {
    char* value = webQueryParameter(i_Name.c_str());
    if (!value) return {};
    std::string out(value);
    std::free(value);
    return out;
}

Vec2i viewportSize() { return {webViewportWidth(), webViewportHeight()}; }

std::string dataFolder() { return "/data/merge-game"; }

void flushDataFolder() { webFlushDataFolder(); }

bool openInNewTab(const std::string& i_Url) {
    if (i_Url.rfind("https://", 0) != 0) {
        Log::warn("Only https addresses are opened in a new tab; refused one");
        return false;
    }
    // With noopener the browser hands back no window, so a blocked pop-up cannot be told apart.
    webOpenInNewTab(i_Url.c_str());
    return true;
}

void logToConsole() {
    Log::setSink([](Log::eLevel i_Level, const std::string& i_Message) {
        webConsole(i_Level == Log::eLevel::Error ? 2 : (i_Level == Log::eLevel::Warn ? 1 : 0), i_Message.c_str());
    });
}

}  // namespace engine::web
