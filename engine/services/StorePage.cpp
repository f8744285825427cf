/*
 * Builds store addresses from app ids and opens web addresses, refusing malformed input before it
 * reaches the platform. An app page request runs through appPageUrl(), which checks the id, then
 * openUrl(), which checks the address, raises the listeners and calls the opener held in s_Opener.
 * appIdOfUrl() goes the other way and works on the text alone.
 */
#include "engine/services/StorePage.h"

#include <cctype>

#include "engine/core/Log.h"

namespace engine {

namespace {
UrlOpener* s_Opener = nullptr;
constexpr const char* k_StoreBase = "https://play.google.com/store/apps/details?id=";
}  // namespace

void StorePage::setOpener(UrlOpener* i_Opener) { s_Opener = i_Opener; }
UrlOpener* StorePage::opener() { return s_Opener; }

bool StorePage::isValidAppId(const std::string& i_AppId) {
    if (i_AppId.empty() || i_AppId.size() > 150) return false;
    int parts = 0;
    bool atPartStart = true;
    for (char c : i_AppId) {
        const unsigned char u = static_cast<unsigned char>(c);
        // A dot ends a part, so the next character must be an ASCII letter: "com..app" fails here
        // on its second dot, and "com.1app" on the digit.
        if (atPartStart) {
            if (!std::isalpha(u) || u > 0x7F) return false;
            atPartStart = false;
            ++parts;
        } else if (c == '.') {
            atPartStart = true;
        } else if (!(std::isalnum(u) && u <= 0x7F) && c != '_') {
            return false;
        }
    }
    // A trailing dot leaves atPartStart set, so "com.app." fails, and "app" fails with one part.
    return !atPartStart && parts >= 2;
}

std::string StorePage::appPageUrl(const std::string& i_AppId) {
    if (!isValidAppId(i_AppId)) {
        Log::warn("store page: refused an app id that is not an application identifier");
        return {};
    }
    return k_StoreBase + i_AppId;
}

bool StorePage::openUrl(const std::string& i_Url) {
    bool ok = i_Url.rfind("https://", 0) == 0 && i_Url.size() > 8 && i_Url.size() <= 2048;
    for (char c : i_Url)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) ok = false;
    if (!ok) {
        Log::warn("store page: refused an address that is not a plain https address");
        return false;
    }
    // Listeners hear of the address before the opener is looked up, so they are told even when
    // nothing opens it.
    OpenUrlListeners.raise(i_Url);
    if (!s_Opener) return true;
    return s_Opener->openUrl(i_Url);
}

bool StorePage::openAppPage(const std::string& i_AppId) {
    const std::string url = appPageUrl(i_AppId);
    return !url.empty() && openUrl(url);
}

std::string StorePage::appIdOfUrl(const std::string& i_Url) {
    const auto query = i_Url.find('?');
    if (query == std::string::npos) return {};
    size_t at = query + 1;
    while (at < i_Url.size()) {
        // The last parameter has no '&' after it; taking the smaller value turns npos into the end
        // of the text.
        const size_t end = std::min(i_Url.find('&', at), i_Url.size());
        if (i_Url.compare(at, 3, "id=") == 0) return i_Url.substr(at + 3, end - at - 3);
        at = end + 1;
    }
    return {};
}

}  // namespace engine
