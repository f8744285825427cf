/*
 * Queues web requests and answers them from memory: send stores a request with its callback, and
 * poll takes the whole queue, has answer build a response from the URL's path, and hands it to the
 * callback. No callback runs inside send, so requests stay in flight until poll is called.
 */
#include "app/SimulatedService.h"

#include "engine/services/Json.h"
#include "game/frame/PackedDateTime.h"

namespace app {

namespace {
constexpr const char* k_BaseUrl = "https://cash-service.simulation.invalid";
}

std::string SimulatedCashService::SettingsFileText() {
    return engine::Json{{"baseUrl", k_BaseUrl}, {"secret", "simulationsecretab"}}.dump(2) + "\n";
}

uint64_t SimulatedCashService::send(engine::WebRequest i_Request, engine::WebCallback i_Callback) {
    m_Queue.push_back({std::move(i_Request), std::move(i_Callback)});
    return m_NextId++;
}

void SimulatedCashService::poll() {
    // Answers arrive on the frame after the request, as a fast network's would; a callback that
    // sends again is answered on the next poll.
    std::deque<Pending> ready;
    // Callbacks may call send, which would invalidate the loop's iterators if it walked m_Queue
    // itself.
    ready.swap(m_Queue);
    for (Pending& p : ready) {
        const engine::WebResponse response = answer(p.request);
        if (p.callback) p.callback(response);
    }
}

engine::WebResponse SimulatedCashService::answer(const engine::WebRequest& i_Request) {
    engine::WebResponse r;
    const std::string base = std::string(k_BaseUrl) + "/";
    if (i_Request.url.rfind(base, 0) != 0) {
        r.error = "no network in a simulation";
        return r;
    }
    // Keeps the base's final slash, so the base followed by "timestamp" gives "/timestamp".
    const std::string path = i_Request.url.substr(base.size() - 1);
    r.code = 200;
    if (path == "/timestamp") {
        // Seconds to milliseconds: 5 becomes 5000.
        r.body = engine::Json{{"timestamp", VarnokSDKSlim::Clock::Now().UtcSeconds * 1000}}.dump();
    } else if (path == "/v1/rule/get") {
        ++m_ConfigRequests;
        // The configuration is spliced in as raw text, so it must be valid JSON by itself.
        r.body = std::string(R"({"state":{"code":0,"msg":"ok"},"data":)") + m_ConfigData + "}";
    } else if (path == "/v1/cash/review") {
        ++m_Reviews;
        // Counted first, so the first id is "S1".
        r.body = engine::Json{{"state", {{"code", 0}, {"msg", "ok"}}}, {"data", {{"review_id", "S" + std::to_string(m_Reviews)}}}}.dump();
    } else {
        r.code = 404;
        r.error = "HTTP 404";
        r.body = R"({"state":{"code":404,"msg":"not found"}})";
    }
    return r;
}

}  // namespace app
