#pragma once
// Opening a web address in the platform's browser: store pages of apps. A backend (SDL on the
// desktop, the page's window on the web) opens it; without one (tests, headless runs) the
// request is only reported, so no browser ever starts there.
#include <string>

#include "engine/core/Event.h"

namespace engine {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands the address to the platform; false when it refused.
    virtual bool openUrl(const std::string& i_Url) = 0;
};

class StorePage {
public:
    // Raised with every address handed on (or that would be, without a backend).
    static inline Event<std::string> OpenUrlListeners;

    // The backend; nullptr: report only. Not owned, must outlive its use.
    static void setOpener(UrlOpener* i_Opener);
    static UrlOpener* opener();

    // The form of an application identifier: two or more dot-separated parts, each a letter
    // followed by letters, digits or underscores, at most 150 characters.
    static bool isValidAppId(const std::string& i_AppId);
    // The store page address of an app; empty (and logged) for an id not of that form.
    static std::string appPageUrl(const std::string& i_AppId);
    // Opens an https address of printable characters without spaces; anything else is logged
    // and refused.
    static bool openUrl(const std::string& i_Url);
    // openUrl(appPageUrl(i_AppId)); false for a bad id.
    static bool openAppPage(const std::string& i_AppId);
    // The app id carried by a store address ("...?id=com.example.app"); empty when there is none.
    static std::string appIdOfUrl(const std::string& i_Url);
};

}  // namespace engine
