// The desktop's web requests: the libcurl backend lives in a module of its own that is loaded on
// the first request, so runs that never ask the network never load libcurl and OpenSSL.
#include <deque>

#include "engine/platform/modules/LoadableModule.h"
#include "engine/platform/modules/ModuleEntries.h"
#include "engine/services/WebRequests.h"

namespace engine {

namespace {

class ModuleWebRequests final : public WebRequests {
public:
    uint64_t send(WebRequest i_Request, WebCallback i_Callback) override {
        // A refused address needs no network stack: it fails here as it would in the backend.
        if (!m_Backend) {
            auto refusal = refuseUrl(i_Request.url);
            if (!refusal && load()) return m_Backend->send(std::move(i_Request), std::move(i_Callback));
            const uint64_t id = ++m_NextId;
            m_Failed.push_back({std::move(i_Callback), refusal ? *refusal : "web requests are not available: " + m_Why});
            return id;
        }
        return m_Backend->send(std::move(i_Request), std::move(i_Callback));
    }

    void poll() override {
        if (m_Backend) m_Backend->poll();
        // Callbacks may send again; those failures wait for the next poll.
        auto failed = std::move(m_Failed);
        m_Failed.clear();
        for (auto& f : failed) {
            WebResponse response;
            response.error = f.why;
            if (f.callback) f.callback(response);
        }
    }

    size_t inFlight() const override { return m_Failed.size() + (m_Backend ? m_Backend->inFlight() : 0); }

    void cancelAll() override {
        m_Failed.clear();
        if (m_Backend) m_Backend->cancelAll();
    }

private:
    struct Failed {
        WebCallback callback;
        std::string why;
    };

    bool load() {
        if (m_Backend) return true;
        if (m_Tried) return false;
        m_Tried = true;
        using Create = WebRequests* (*)();
        bool first = false;
        if (auto create = reinterpret_cast<Create>(LoadableModule::entry(MERGE_WEB_MODULE, MERGE_WEB_ENTRY, m_Why, first)))
            m_Backend.reset(create());
        if (!m_Backend && m_Why.empty()) m_Why = MERGE_WEB_MODULE " made no backend";
        if (first) LoadableModule::logOutcome("web requests", MERGE_WEB_MODULE, m_Backend != nullptr, m_Why);
        return m_Backend != nullptr;
    }

    std::unique_ptr<WebRequests> m_Backend;
    bool m_Tried = false;
    std::string m_Why;
    uint64_t m_NextId = 0;
    std::deque<Failed> m_Failed;
};

}  // namespace

std::unique_ptr<WebRequests> WebRequests::createPlatform() { return std::make_unique<ModuleWebRequests>(); }

}  // namespace engine
