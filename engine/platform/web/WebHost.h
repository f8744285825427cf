#pragma once
// What the web page offers the game besides SDL: the page's address, its visibility, the
// browser-backed data folder and new tabs. Only the web build has these; the page's script
// (web/pre.js) provides the JavaScript side.
#include <string>

#include "engine/core/Math.h"
#include "engine/services/StorePage.h"

namespace engine::web {

// Value of a query parameter of the page's address ("?seed=4"); empty when absent.
std::string queryParameter(const std::string& i_Name);
// The page's viewport in CSS pixels.
Vec2i viewportSize();
// Folder of the game's files inside the browser's storage (IndexedDB behind emscripten's file system).
std::string dataFolder();
// Starts writing the data folder through to the browser's storage when something in it changed
// since the last flush. Cheap when nothing did; the page also flushes when it is hidden or closed.
void flushDataFolder();
// Opens an https address in a new tab; anything else is refused with a log line.
bool openInNewTab(const std::string& i_Url);
// Sends the game's log to the browser's console by level: info to console.log, warnings to
// console.warn, errors to console.error.
void logToConsole();

// The store page service of the page: every address opens in a new tab.
class WebUrlOpener final : public UrlOpener {
public:
    bool openUrl(const std::string& i_Url) override { return openInNewTab(i_Url); }
};

}  // namespace engine::web
