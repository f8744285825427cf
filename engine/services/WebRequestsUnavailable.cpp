// The web requests of a build without a backend of its own yet (the web page until its browser
// fetch backend lands): every request fails, through poll(), with a clear error.
#include <deque>

#include "engine/services/Md5.h"
#include "engine/services/WebRequests.h"

namespace engine {

namespace {

class UnavailableWebRequests final : public WebRequests {
public:
    uint64_t send(WebRequest, WebCallback i_Callback) override {
        m_Pending.push_back(std::move(i_Callback));
        return ++m_NextId;
    }
    void poll() override {
        std::deque<WebCallback> due;
        due.swap(m_Pending);
        WebResponse response;
        response.error = "web requests are not available in this build";
        for (auto& callback : due)
            if (callback) callback(response);
    }
    size_t inFlight() const override { return m_Pending.size(); }
    void cancelAll() override { m_Pending.clear(); }

private:
    std::deque<WebCallback> m_Pending;
    uint64_t m_NextId = 0;
};

}  // namespace

std::unique_ptr<WebRequests> WebRequests::createPlatform() { return std::make_unique<UnavailableWebRequests>(); }

// Nothing is sent in this build, so nothing is signed: the digest is empty.
std::string Md5Hex(std::string_view) { return {}; }

}  // namespace engine
