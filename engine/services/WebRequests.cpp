/*
 * Holds the process's one WebRequests object, made on first use and replaceable, and checks
 * addresses by scheme and characters.
 */
#include "engine/services/WebRequests.h"

#include <cctype>

namespace engine {

namespace {
std::unique_ptr<WebRequests>& slot() {
    static std::unique_ptr<WebRequests> s_Requests;
    return s_Requests;
}
}  // namespace

WebRequests& WebRequests::instance() {
    auto& s = slot();
    // An emptied slot is filled again here, which is how setInstance(nullptr) leads back to the
    // platform's backend on the next call.
    if (!s) s = createPlatform();
    return *s;
}

void WebRequests::setInstance(std::unique_ptr<WebRequests> i_Requests) { slot() = std::move(i_Requests); }

std::optional<std::string> WebRequests::refuseUrl(const std::string& i_Url) {
    static const std::string k_Scheme = "https://";
    bool https = i_Url.size() > k_Scheme.size();
    for (size_t i = 0; https && i < k_Scheme.size(); ++i)
        https = std::tolower(static_cast<unsigned char>(i_Url[i])) == k_Scheme[i];
    if (!https) return std::string("only https addresses are allowed");
    for (unsigned char c : i_Url)
        if (c <= 0x20 || c == 0x7f) return std::string("the address holds a space or a control character");
    return std::nullopt;
}

}  // namespace engine
