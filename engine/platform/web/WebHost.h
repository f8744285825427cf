#pragma once
// What the web page offers the game besides SDL: the page's address, its visibility, the
// browser-backed data folder and new tabs. Only the web build has these; the page's script
// (web/pre.js) provides the JavaScript side.
#include <string>

#include "engine/core/Math.h"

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

}  // namespace engine::web
