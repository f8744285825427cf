// The game's web requests in the browser: the same contract as the desktop's (https only, a
// time-out and an answer cap per request, callbacks from poll() on the main thread) over the
// browser's fetch. The browser's own certificate store checks the peer; a CA file setting has no
// meaning here and is ignored.
#include <md5.h>

#include <map>

#include "engine/platform/web/WebFetch.h"
#include "engine/services/Md5.h"
#include "engine/services/WebRequests.h"

namespace engine {

namespace {

// Keeps its own 64-bit ids and maps each one to the id web::Fetch gave. A request sits in exactly
// one of two maps: m_Refused when its address was turned down, m_InFlight when the browser has it.
class FetchWebRequests final : public WebRequests {
public:
    uint64_t send(WebRequest i_Request, WebCallback i_Callback) override {
        const uint64_t id = ++m_NextId;
        if (auto refusal = refuseUrl(i_Request.url)) {
            // Refused before anything leaves the page; the answer still comes from poll().
            m_Refused[id] = {std::move(i_Callback), *refusal};
            return id;
        }
        web::FetchRequest request;
        request.method = i_Request.method == WebRequest::eMethod::Post ? "POST" : "GET";
        request.url = std::move(i_Request.url);
        request.headers = std::move(i_Request.headers);
        request.body = std::move(i_Request.body);
        request.timeoutSeconds = i_Request.timeoutSeconds;
        // Kept by value for the lambda, because i_Request is gone by the time the answer comes.
        const size_t cap = i_Request.maxResponseBytes;
        // No answer is delivered inside start(), so the entry made on the next line is in place
        // before finished() looks for it.
        const int fetchId = web::Fetch::start(request, [this, id, cap](const web::FetchResult& i_Result) { finished(id, cap, i_Result); });
        m_InFlight[id] = {fetchId, std::move(i_Callback)};
        return id;
    }

    void poll() override {
        // The refusals are moved to a local map, so a callback that sends another refused address
        // adds to m_Refused without disturbing this loop; that one is answered by the next poll().
        auto refused = std::move(m_Refused);
        m_Refused.clear();
        for (auto& [id, entry] : refused) {
            WebResponse response;
            response.error = entry.second;
            if (entry.first) entry.first(response);
        }
        web::Fetch::poll();
    }

    size_t inFlight() const override { return m_InFlight.size() + m_Refused.size(); }

    // Withdrawn requests get no callback at all, not even one with an error.
    void cancelAll() override {
        for (auto& [id, entry] : m_InFlight) web::Fetch::cancel(entry.fetchId);
        m_InFlight.clear();
        m_Refused.clear();
    }

private:
    struct InFlight {
        int fetchId = 0;
        WebCallback callback;
    };

    // Turns a fetch result into a WebResponse, with the first failure that applies as its error.
    // The time-out is tested first because the fetch layer fills in an error text for it too. The
    // body is handed on only on success, while the code is set either way. With a cap of 1000
    // bytes, a body of 1000 passes and one of 1001 becomes an error.
    void finished(uint64_t i_Id, size_t i_Cap, const web::FetchResult& i_Result) {
        auto it = m_InFlight.find(i_Id);
        if (it == m_InFlight.end()) return;
        WebCallback callback = std::move(it->second.callback);
        // Erased before the callback runs, so inFlight() no longer counts this request there.
        m_InFlight.erase(it);
        WebResponse response;
        response.code = i_Result.status;
        if (i_Result.timedOut) {
            response.error = "the request timed out";
        } else if (!i_Result.error.empty()) {
            response.error = i_Result.error;
        } else if (i_Result.body.size() > i_Cap) {
            response.error = "the answer is larger than " + std::to_string(i_Cap) + " bytes";
        } else if (i_Result.status < 200 || i_Result.status >= 300) {
            response.error = "HTTP status " + std::to_string(i_Result.status);
        } else {
            response.body = i_Result.body;
        }
        if (callback) callback(response);
    }

    std::map<uint64_t, InFlight> m_InFlight;
    std::map<uint64_t, std::pair<WebCallback, std::string>> m_Refused;
    // Raised before use, so the first id is 1.
    uint64_t m_NextId = 0;
};

}  // namespace

std::unique_ptr<WebRequests> WebRequests::createPlatform() { return std::make_unique<FetchWebRequests>(); }

std::string Md5Hex(std::string_view i_Data) {
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const uint8_t*>(i_Data.data()), i_Data.size());
    uint8_t digest[MD5_DIGEST_LENGTH];
    MD5Final(digest, &context);
    static const char* k_Hex = "0123456789abcdef";
    std::string text;
    text.reserve(2 * MD5_DIGEST_LENGTH);
    for (uint8_t b : digest) {
        // The high half of the byte comes first: 0xAF gives "af". The 16 digest bytes make 32
        // lower-case digits.
        text += k_Hex[b >> 4];
        text += k_Hex[b & 15];
    }
    return text;
}

}  // namespace engine
